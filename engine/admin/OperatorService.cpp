/*
 * Implements the operator maintenance writes over clientright (operators) and menu1right (one
 * rights row per operator and menu item). Each write opens a TransactionGuard, locks clientright
 * where numbers are taken or rows removed, and checks through checkActing that the logged-in
 * operator may administer before reading or changing rows; an early return skips the commit. save
 * validates and hashes first, numbers a new operator MAX(clientid)+1 inside the lock, and on an
 * operator's first save creates its rights rows through addMissingRights in the same transaction.
 */
#include "engine/admin/OperatorService.h"

#include "engine/session/SessionRights.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/crypto/PasswordRule.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"

#include <QSqlQuery>

using db::Result;
using db::SqlDialect;
using schema::ColumnType;

namespace {

const schema::Table &operators() { return *schema::accountSet().table(QStringLiteral("clientright")); }
const schema::Table &rights() { return *schema::accountSet().table(QStringLiteral("menu1right")); }


// Position of a named column in the schema's column order, which is the layout of every row the
// gateways read and write.
int col(const schema::Table &table, const char *name) { return table.columnIndex(QLatin1String(name)); }

// The highest clientid, 0 for an empty table.
Result highestId(QSqlQuery &q, int *id)
{
    // An empty table still returns one row holding NULL, which toInt turns into 0, so ids 1, 2 and
    // 5 give 5 and no rows give 0; finish releases the result so the query can be reused.
    if (!q.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(SqlDialect::quote(QStringLiteral("clientid")),
                                                              SqlDialect::quote(QStringLiteral("clientright")))))
        return Result::fromSqlError(q.lastError());
    *id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return {};
}

}  // namespace

QString OperatorService::codeRequiredText() { return QStringLiteral("用户编码不能为空！"); }
QString OperatorService::nameRequiredText() { return QStringLiteral("用户名称不能为空！"); }
QString OperatorService::passwordRequiredText() { return QStringLiteral("密码不能为空！"); }
QString OperatorService::administratorText() { return QStringLiteral("系统管理员不能删除！"); }
QString OperatorService::nothingToDeleteText() { return QStringLiteral("无记录可删除！"); }
QString OperatorService::notAllowedText() { return SessionRights::administratorOnlyText(); }

Result OperatorService::checkActing() const
{
    // The navigation item is given to operator 1 only; the service holds to
    // the same rule, for the operator the login proved, inside its transaction.
    return SessionRights::mayAdminister(m_db, m_by);
}

// Reads the highest id without a transaction or lock, so with ids 1, 2 and 5 it proposes 6, which
// another save may take first.
Result OperatorService::proposeId(int *id)
{
    QSqlQuery q(m_db);
    int highest = 0;
    if (Result r = highestId(q, &highest); !r)
        return r;
    *id = highest + 1;
    return {};
}

Result OperatorService::save(OperatorEntry &entry, int *rightsCreated)
{
    // Zeroed first so a caller sees 0 after any early return, not only after a save that created
    // nothing.
    if (rightsCreated)
        *rightsCreated = 0;
    const QString code = entry.code.trimmed();
    const QString name = entry.name.trimmed();
    if (code.isEmpty())
        return Result::refused(codeRequiredText());
    if (name.isEmpty())
        return Result::refused(nameRequiredText());
    // An existing operator with an empty password keeps the stored hash: hash stays empty, and the
    // password column is then left as read.
    if (entry.isNew && entry.password.isEmpty())
        return Result::refused(passwordRequiredText());
    QString hash;
    if (!entry.password.isEmpty()) {
        // Every check that needs no database runs before the transaction opens, so a refused entry
        // never takes the lock.
        if (!PasswordRule::acceptable(entry.password))
            return Result::refused(PasswordRule::lengthText());
        hash = PasswordHash::hash(entry.password);
        if (hash.isEmpty())
            return Result::failure(QStringLiteral("无法生成密码的散列值！"));
    }

    const schema::Table &table = operators();
    db::RowGateway gateway(m_db, table);
    // Outlives the guard: PostgreSQL cannot free a statement inside an aborted transaction.
    QSqlQuery q(m_db);
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    // The table lock keeps two saves from reading the same MAX and giving both operators the same
    // number.
    if (db::Result r = guard.lockTable(table.name); !r)
        return r;
    if (Result r = checkActing(); !r)
        return r;

    QVariantList row;
    QVariantList original;
    int id = entry.clientId;
    if (entry.isNew) {
        int highest = 0;
        if (Result r = highestId(q, &highest); !r)
            return r;
        id = highest + 1;
        // A new row starts with every Bool column false and every other column NULL, so usedflag
        // reads false below and rights rows get created.
        for (const schema::Column &c : table.columns)
            row << (c.type == ColumnType::Bool ? QVariant(false) : QVariant());
        row[col(table, "clientid")] = id;
    } else {
        QList<QVariantList> rows;
        if (Result r = gateway.select(&rows, QStringLiteral("clientid"), id); !r)
            return r;
        if (rows.isEmpty())
            return Result::refused(QStringLiteral("该用户已被删除！"));
        original = rows.first();
        row = original;
    }
    // A code left at the proposed number follows the number actually taken.
    const bool codeFollows = entry.isNew && entry.clientId > 0 && code == QString::number(entry.clientId);
    // If the proposed number 7 was left as the code and another operator took 7 meanwhile, the id
    // becomes 8 and so does the code; a code typed as 07 does not match 7 and is kept.
    row[col(table, "no")] = codeFollows ? QString::number(id) : code;
    row[col(table, "clientname")] = name;
    row[col(table, "unauditflag")] = entry.canUnaudit;
    row[col(table, "oversellflag")] = entry.canOversell;
    row[col(table, "department")] = entry.department.trimmed().isEmpty() ? QVariant() : QVariant(entry.department.trimmed());
    if (!hash.isEmpty())
        row[col(table, "password")] = hash;
    // usedflag is set in the same row write, so rights rows are created once per operator and a
    // later save skips them.
    const bool createRows = !row.value(col(table, "usedflag")).toBool();
    if (createRows)
        row[col(table, "usedflag")] = true;

    if (Result r = entry.isNew ? gateway.insert(row) : gateway.update(original, row); !r)
        return r;
    int created = 0;
    if (createRows)
        if (Result r = addMissingRights(id, &created); !r)
            return r;
    if (db::Result r = guard.commit(); !r)
        return r;

    // entry is written back only after the commit, so on any failure it keeps what was typed,
    // password included.
    entry.clientId = id;
    entry.isNew = false;
    entry.code = row.value(col(table, "no")).toString();
    entry.name = name;
    entry.password.clear();
    if (rightsCreated)
        *rightsCreated = created;
    return {};
}

// Runs inside the caller's transaction. It reads the operator's existing menuids into a set, then
// inserts a row for each menu item not yet present, with column 0 as the item's id and column 1 as
// its name. With three menu items and one existing row, created grows by two. created must point
// to a counter, which both callers pass.
Result OperatorService::addMissingRights(int clientId, int *created)
{
    const schema::Table &table = rights();
    db::RowGateway gateway(m_db, table);
    QList<QVariantList> existing;
    if (Result r = gateway.select(&existing, QStringLiteral("userid"), clientId); !r)
        return r;
    QSet<QString> present;
    for (const QVariantList &row : std::as_const(existing))
        present.insert(row.value(col(table, "menuid")).toString());

    QList<QVariantList> menu;
    if (Result r = db::RowGateway(m_db, *schema::accountSet().table(QStringLiteral("menu"))).select(&menu); !r)
        return r;
    for (const QVariantList &item : std::as_const(menu)) {
        if (present.contains(item.value(0).toString()))
            continue;
        // Withheld until the administrator ticks it: a NULL right reads as false.
        QVariantList row(table.columns.size());
        row[col(table, "userid")] = clientId;
        row[col(table, "menuid")] = item.value(0);
        row[col(table, "menuname")] = item.value(1);
        if (Result r = gateway.insert(row); !r)
            return r;
        ++*created;
    }
    return {};
}

// Uses the same lock and acting check as save, then confirms that the operator still exists;
// unlike save it leaves usedflag alone, and created is written only after the commit.
Result OperatorService::createRights(int clientId, int *created)
{
    int added = 0;
    if (created)
        *created = 0;
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = guard.lockTable(operators().name); !r)
        return r;
    if (Result r = checkActing(); !r)
        return r;
    QList<QVariantList> rows;
    if (Result r = db::RowGateway(m_db, operators()).select(&rows, QStringLiteral("clientid"), clientId); !r)
        return r;
    if (rows.isEmpty())
        return Result::refused(QStringLiteral("该用户已被删除！"));
    if (Result r = addMissingRights(clientId, &added); !r)
        return r;
    if (db::Result r = guard.commit(); !r)
        return r;
    if (created)
        *created = added;
    return {};
}

Result OperatorService::remove(int clientId)
{
    const schema::Table &table = operators();
    db::RowGateway gateway(m_db, table);
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = guard.lockTable(table.name); !r)
        return r;
    if (Result r = checkActing(); !r)
        return r;
    QList<QVariantList> rows;
    if (Result r = gateway.select(&rows, QStringLiteral("clientid"), clientId); !r)
        return r;
    if (rows.isEmpty())
        return Result::refused(nothingToDeleteText());
    // Checked here, under the lock: another window may have shown an older row.
    if (rows.first().value(col(table, "superflag")).toBool())
        return Result::refused(administratorText());
    // Rights rows go first and then the operator row, in the same transaction, so a failure
    // between them never reaches the commit.
    if (Result r = db::RowGateway(m_db, rights()).removeWhere({{QStringLiteral("userid"), clientId}}); !r)
        return r;
    if (Result r = gateway.remove(rows.first()); !r)
        return r;
    if (db::Result r = guard.commit(); !r)
        return r;
    return {};
}

// Takes no table lock; each row sets right for its (userid, menuid) pair, and an empty list
// commits with only the acting check done.
Result OperatorService::saveRights(int clientId, const QList<RightRow> &rows)
{
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (Result r = checkActing(); !r)
        return r;
    db::RowGateway gateway(m_db, rights());
    for (const RightRow &row : rows)
        if (Result r = gateway.updateWhere({{QStringLiteral("right"), row.allowed}},
                                           {{QStringLiteral("userid"), clientId}, {QStringLiteral("menuid"), row.menuId}});
            !r)
            return r;
    return guard.commit();
}

// The acting check here runs outside any transaction of this service, before the policy is handed
// to OversellGuard.
Result OperatorService::setOversellPolicy(OversellGuard::Policy policy)
{
    if (Result r = checkActing(); !r)
        return r;
    return OversellGuard::setPolicy(m_db, policy);
}
