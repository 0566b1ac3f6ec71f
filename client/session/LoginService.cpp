/*
 * Looks an operator up in clientright and verifies the password, returning a LoginResult that the
 * login windows turn into prompts; it shows nothing itself. The whole table is read in clientid
 * order and matched in C++.
 */
#include "client/session/LoginService.h"

#include "platform/crypto/PasswordHash.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

using schema::ColumnType;

namespace LoginService {

QString unknownNameText() { return QStringLiteral("请确认登录的用户名是否正确！"); }
QString wrongPasswordText() { return QStringLiteral("请确认登录的密码是否正确！"); }

LoginResult check(const QSqlDatabase &database, const QString &name, const QString &password)
{
    LoginResult result;
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    // Letter case is compared here, not in SQL: SQLite's lower() knows ASCII only.
    if (!q.exec(QStringLiteral("SELECT \"clientid\", \"clientname\", \"password\", \"unauditflag\" FROM \"clientright\" ORDER BY \"clientid\""))) {
        // A failed query leaves outcome at its default, Failed, with the database's error text as
        // the message.
        result.message = db::Result::fromSqlError(q.lastError()).message();
        return result;
    }
    bool found = false;
    QString stored;
    while (q.next()) {
        const QString rowName = dialect.fromDb(q.value(1), ColumnType::Text).toString();
        if (rowName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Among names equal apart from letter case, the first in clientid order is kept unless an
        // exact match turns up, which replaces it and stops the scan; e.g. with rows 1 "Admin" and
        // 2 "admin", the input "admin" picks id 2 and "ADMIN" picks id 1.
        const bool exact = rowName == name;
        if (found && !exact)
            continue;
        found = true;
        result.operatorId = dialect.fromDb(q.value(0), ColumnType::Integer).toInt();
        result.operatorName = rowName;
        stored = dialect.fromDb(q.value(2), ColumnType::Text).toString();
        result.canUnaudit = dialect.fromDb(q.value(3), ColumnType::Bool).toBool();
        if (exact)
            break;
    }
    if (!found) {
        result.outcome = LoginResult::Outcome::UnknownName;
        result.message = unknownNameText();
        return result;
    }
    // The password is checked only for the chosen row, so a wrong name and a wrong password give
    // different outcomes and messages.
    if (!PasswordHash::verify(password, stored)) {
        result.outcome = LoginResult::Outcome::WrongPassword;
        result.message = wrongPasswordText();
        return result;
    }
    result.outcome = LoginResult::Outcome::LoggedIn;
    return result;
}

}  // namespace LoginService
