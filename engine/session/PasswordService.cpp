/*
 * Changes a password by operator name in one transaction. The new password and its confirmation
 * are checked first, without touching the database. Then the stored hash is read and verified, and
 * only after that is the new hash written and committed; any early return leaves the guard to roll
 * back.
 */
#include "engine/session/PasswordService.h"

#include "platform/crypto/PasswordHash.h"
#include "platform/crypto/PasswordRule.h"
#include "platform/db/DbError.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlQuery>

using schema::ColumnType;

namespace PasswordService {

namespace {
PasswordChange refused(const QString &text) { return {PasswordChange::Outcome::Refused, text}; }
PasswordChange failed(const db::Result &result) { return {PasswordChange::Outcome::Failed, result.message()}; }
PasswordChange failed(const QSqlError &error) { return failed(db::Result::fromSqlError(error)); }
}  // namespace

QString changedText() { return QStringLiteral("密码修改成功！"); }

PasswordChange change(const QSqlDatabase &database, const QString &operatorName, const QString &oldPassword,
                      const QString &newPassword, const QString &confirmation)
{
    // The trimmed name is used both to find the rows and to update them.
    const QString name = operatorName.trimmed();
    // Passwords are compared as typed, as the login does.
    if (!PasswordRule::acceptable(newPassword) || !PasswordRule::acceptable(confirmation))
        return refused(PasswordRule::lengthText());
    if (newPassword != confirmation)
        return refused(QStringLiteral("确认密码不相同，请确认！！"));

    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    // Declared before the guard: PostgreSQL cannot free a statement inside an aborted transaction.
    QSqlQuery q(database);
    db::TransactionGuard tx(database);
    if (db::Result r = tx.started(); !r)
        return failed(r);
    q.prepare(QStringLiteral("SELECT \"password\" FROM \"clientright\" WHERE \"clientname\" = ?"));
    q.addBindValue(dialect.toDb(name, ColumnType::Text));
    if (!q.exec())
        return failed(q.lastError());
    bool matches = false;
    // Several rows may share the name. The old password needs to match any one of them, and the
    // update then rewrites the hash of every row with that name.
    while (q.next() && !matches)
        matches = PasswordHash::verify(oldPassword, dialect.fromDb(q.value(0), ColumnType::Text).toString());
    q.finish();
    if (!matches)
        return refused(QStringLiteral("原密码错误，你不能修改%1用户的密码！").arg(name));

    const QString hash = PasswordHash::hash(newPassword);
    // An empty hash means hashing failed; nothing has been written at this point.
    if (hash.isEmpty())
        return {PasswordChange::Outcome::Failed, QStringLiteral("无法生成密码的散列值！")};
    if (db::Result r = db::RowGateway(database, QStringLiteral("clientright"))
                           .updateWhere({{QStringLiteral("password"), hash}}, {{QStringLiteral("clientname"), name}});
        !r)
        return failed(r);
    if (db::Result r = tx.commit(); !r)
        return failed(r);
    return {PasswordChange::Outcome::Changed, changedText()};
}

}  // namespace PasswordService
