/*
 * Keeps the catalogue database of account sets on the server: it creates the database from a
 * shipped backup file when missing, reads its account rows, and adds or removes one row per set.
 * Each method opens its own ServerConnection to the catalogue by name, so no connection is held
 * between calls. Codes are compared trimmed and regardless of letter case, both in find and in
 * insert's duplicate check. insert locks the account table inside a transaction before reading it,
 * so the duplicate check, the new number and the insert all happen under one lock.
 */
#include "setmanager/Catalogue.h"

#include "platform/db/BackupFile.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "setmanager/Messages.h"
#include "setmanager/ServerConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace setmanager {

using schema::ColumnType;

bool Catalogue::exists()
{
    return m_server.exists(databaseName());
}

db::Result Catalogue::ensure(const QString &catalogueFile)
{
    if (exists())
        return {};
    // An empty path and a path that is not a regular file get the same message as a file of the
    // wrong kind.
    if (catalogueFile.isEmpty() || !QFileInfo(catalogueFile).isFile())
        return db::Result::failure(msg::catalogueFileMissing());
    const schema::Database *layout = nullptr;
    // checkBackupFile reports which schema the file holds. The address comparison below refuses a
    // valid backup of any other database, such as an account set.
    if (db::Result r = db::checkBackupFile(catalogueFile, &layout); !r)
        return r;
    if (layout != &schema::catalogue())
        return db::Result::failure(msg::catalogueFileMissing());
    // Another program may be making it at this moment; theirs is as good.
    const db::Result r = m_server.createFrom(databaseName(), catalogueFile);
    // Any other failure is returned unchanged, and so is a key violation when the database still
    // does not exist afterwards.
    if (!r && r.kind() == db::ErrorKind::KeyViolation && exists())
        return {};
    return r;
}

db::Expected<QList<AccountRow>> Catalogue::rows()
{
    QList<AccountRow> out;
    if (!exists())
        return out;
    ServerConnection c(m_server, databaseName());
    if (!c.isOpen())
        return c.result();
    // Columns are read by position in the SELECT list (0 accountid, 1 accountno, 2 accountname, 3
    // begindate), and the dialect turns the driver's begindate value into a QDateTime.
    const auto &dialect = db::SqlDialect::of(c.db());
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("SELECT \"accountid\", \"accountno\", \"accountname\", \"begindate\" FROM \"account\" ORDER BY \"accountid\"")))
        return db::Result::fromSqlError(q.lastError());
    while (q.next()) {
        AccountRow row;
        row.id = q.value(0).toLongLong();
        row.code = q.value(1).toString();
        row.name = q.value(2).toString();
        row.created = dialect.fromDb(q.value(3), ColumnType::DateTime).toDateTime();
        out << row;
    }
    return out;
}

db::Expected<std::optional<AccountRow>> Catalogue::find(const QString &code)
{
    const db::Expected<QList<AccountRow>> all = rows();
    if (!all)
        return all.result();
    // A linear scan over every row, where the first case-insensitive match wins. An error from
    // rows() is passed on as this method's result.
    for (const AccountRow &row : *all)
        if (row.code.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return std::optional<AccountRow>(row);
    return std::optional<AccountRow>();
}

static const schema::Table &accounts() { return *schema::catalogue().table(QStringLiteral("account")); }

db::Result Catalogue::insert(const QString &code, const QString &name)
{
    ServerConnection c(m_server, databaseName());
    if (!c.isOpen())
        return c.result();
    QSqlDatabase d = c.db();
    // Outlives the transaction: PostgreSQL cannot free a statement inside an aborted one.
    QSqlQuery q(d);
    db::TransactionGuard tx(d);
    if (db::Result r = tx.lockTable(QStringLiteral("account")); !r)
        return r;
    // Read under the lock, so two workstations never take the same number or code.
    if (!q.exec(QStringLiteral("SELECT \"accountno\", \"accountid\" FROM \"account\"")))
        return db::Result::fromSqlError(q.lastError());
    // Starting at 1 makes the first set in an empty table number 1. With accountids 1, 2 and 5,
    // next ends as 6, so gaps are never refilled.
    qint64 next = 1;
    while (q.next()) {
        // Both sides are trimmed and compared without case, so "abc " collides with "ABC". The
        // failure is tagged KeyViolation, like a duplicate rejected by the server.
        if (q.value(0).toString().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return db::Result::failure(msg::codeDuplicate(), db::ErrorKind::KeyViolation);
        next = std::max(next, q.value(1).toLongLong() + 1);
    }
    db::RowGateway table(d, accounts());
    // The row has one slot per schema column. Slots not set below stay invalid QVariants.
    QVariantList row(table.table().columns.size());
    row[table.position(QStringLiteral("accountid"))] = next;
    row[table.position(QStringLiteral("accountno"))] = code;
    row[table.position(QStringLiteral("accountname"))] = name;
    if (db::Result r = table.insert(row); !r)
        return r;
    // The lock taken above lasts until this commit, and the commit's result is the method's
    // result.
    return tx.commit();
}

db::Result Catalogue::remove(const QString &code)
{
    // The lookup goes through find, so the code may be given in any case. The deletion then uses
    // the row's accountid, not the text.
    const db::Expected<std::optional<AccountRow>> row = find(code);
    if (!row)
        return row.result();
    if (!*row)
        return db::Result::failure(msg::noSuchAccountSet());
    ServerConnection c(m_server, databaseName());
    if (!c.isOpen())
        return c.result();
    // Only the catalogue row is deleted, with no table lock or transaction.
    return db::RowGateway(c.db(), accounts()).removeWhere({{QStringLiteral("accountid"), (*row)->id}});
}

QString Catalogue::codeProblem(const QString &code)
{
    // A code of only spaces counts as empty; the rule check below uses the untrimmed text.
    if (code.trimmed().isEmpty())
        return msg::codeEmpty();
    // ASCII only: the code is also the database's name.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z][A-Za-z]*[0-9]*\\z"));
    // Length counts every character. "Ab12" passes, "A1b" fails because digits must come last, and
    // "ab" is too short. \z anchors at the very end, so a trailing newline is not accepted.
    if (code.size() < 3 || code.size() > 10 || !rule.match(code).hasMatch())
        return msg::codeRule();
    return {};
}

}  // namespace setmanager
