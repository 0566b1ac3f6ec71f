/*
 * Checks a login in three steps: it finds the operator by name in clientright, takes a try under
 * the loginfailure lock, and then verifies the password hash. Each try is committed as a failure
 * before the password is looked at, and the operator's row is removed only after a match, so a run
 * that stops between these steps still counts the try. waitAfter turns the stored count into the
 * wait that takeTry enforces from the last failure's time.
 */
#include "engine/session/LoginService.h"

#include "platform/crypto/PasswordHash.h"
#include "platform/db/DbError.h"
#include "platform/db/DbServer.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/log/ErrorLog.h"

#include <QSqlQuery>

using schema::ColumnType;

namespace LoginService {

namespace {

// Failures up to this count carry no wait.
constexpr int kFreeTries = 2;
constexpr int kLongestWait = 600;

// One operator's loginfailure row; recorded tells takeTry whether to update that row or insert a
// new one.
struct Failures {
    bool recorded = false;
    int count = 0;
    QDateTime last;
};

db::Result failed(const QSqlError &error) { return db::Result::fromSqlError(error); }

const QString kFailures = QStringLiteral("loginfailure");

// The operator's failures; nothing recorded reads as none.
db::Result readFailures(const QSqlDatabase &database, int operatorId, Failures *out)
{
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"failures\", \"lastfailure\" FROM \"loginfailure\" WHERE \"clientid\" = ?"));
    q.addBindValue(dialect.toDb(operatorId, ColumnType::Integer));
    if (!q.exec())
        return failed(q.lastError());
    // With no row, out keeps its defaults, so the operator reads as having no failures.
    if (q.next()) {
        out->recorded = true;
        out->count = dialect.fromDb(q.value(0), ColumnType::Integer).toInt();
        out->last = dialect.fromDb(q.value(1), ColumnType::DateTime).toDateTime();
    }
    return {};
}

// Takes one try for the operator in one transaction under the failures'
// lock: refused (*waitLeft > 0) while the operator must still wait, otherwise
// counted as a failure at once, before the password is looked at. Tries made
// at the same moment thus queue here, and each sees the ones before it.
db::Result takeTry(const QSqlDatabase &database, int operatorId, const QDateTime &now, Failures *before, qint64 *waitLeft)
{
    *waitLeft = 0;
    db::TransactionGuard tx(database);
    if (db::Result r = tx.lockTable(kFailures); !r)
        return r;
    if (db::Result r = readFailures(database, operatorId, before); !r)
        return r;
    const int wait = waitAfter(before->count);
    // Example: 3 failures, the last at 10:00:00, give a 5 s wait, so a try at 10:00:02 has 3000 ms
    // left and is refused. If either time is invalid, the wait check is skipped.
    if (wait > 0 && before->last.isValid() && now.isValid()) {
        const qint64 left = now.msecsTo(before->last.addSecs(wait));
        if (left > 0) {
            *waitLeft = left;
            return {};  // nothing written; the guard rolls back
        }
    }
    db::RowGateway failures(database, kFailures);
    const QVariantMap values{{QStringLiteral("failures"), before->count + 1}, {QStringLiteral("lastfailure"), now}};
    if (before->recorded) {
        if (db::Result r = failures.updateWhere(values, {{QStringLiteral("clientid"), operatorId}}); !r)
            return r;
    } else {
        // A new row is built at the table's full width, with clientid and both values placed by
        // column position; the other columns are left as empty variants.
        QVariantList row(failures.table().columns.size());
        row[failures.position(QStringLiteral("clientid"))] = operatorId;
        for (auto it = values.begin(); it != values.end(); ++it)
            row[failures.position(it.key())] = it.value();
        if (db::Result r = failures.insert(row); !r)
            return r;
    }
    return tx.commit();
}

db::Result clearFailures(const QSqlDatabase &database, int operatorId)
{
    return db::RowGateway(database, kFailures).removeWhere({{QStringLiteral("clientid"), operatorId}});
}

LoginResult failure(const db::Result &r)
{
    LoginResult result;
    result.message = r.message();
    return result;
}

}  // namespace

QString unknownNameText() { return QStringLiteral("请确认登录的用户名是否正确！"); }
QString wrongPasswordText() { return QStringLiteral("请确认登录的密码是否正确！"); }
QString waitText(int seconds) { return QStringLiteral("密码错误次数过多，请%1秒后再试！").arg(seconds); }
QString failedBeforeText(int failures) { return QStringLiteral("自上次登录以来，密码已输错%1次！").arg(failures); }

int waitAfter(int failures)
{
    if (failures <= kFreeTries)
        return 0;
    // 5, 10, 20, ... seconds, at most ten minutes.
    const int doublings = std::min(failures - kFreeTries - 1, 16);
    return std::min(5 << doublings, kLongestWait);
}

LoginResult check(const QSqlDatabase &database, const QString &name, const QString &password, const QDateTime &now)
{
    LoginResult result;
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    // Letter case is compared here, not in SQL: SQLite's lower() knows ASCII only.
    if (!q.exec(QStringLiteral("SELECT \"clientid\", \"clientname\", \"password\", \"unauditflag\" FROM \"clientright\" ORDER BY \"clientid\"")))
        return failure(failed(q.lastError()));
    bool found = false;
    QString stored;
    // Rows come in clientid order. The first case-insensitive match is kept unless a later row
    // matches exactly, which replaces it and ends the scan.
    while (q.next()) {
        const QString rowName = dialect.fromDb(q.value(1), ColumnType::Text).toString();
        if (rowName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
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
    // Frees the name query's result before the failure bookkeeping runs further statements on this
    // connection.
    q.finish();
    if (!found) {
        ErrorLog::write(QStringLiteral("login"), QStringLiteral("unknown operator name"));
        result.outcome = LoginResult::Outcome::UnknownName;
        result.message = unknownNameText();
        return result;
    }

    // By default the server's clock is used, so every workstation measures waits against the same
    // time.
    const QDateTime at = now.isValid() ? now : db::DbServer::now(database);
    Failures before;
    qint64 left = 0;
    if (db::Result r = takeTry(database, result.operatorId, at, &before, &left); !r)
        return failure(r);
    if (left > 0) {
        result.outcome = LoginResult::Outcome::Waiting;
        // Milliseconds round up to whole seconds: 1500 ms is shown as 2.
        result.message = waitText(int((left + 999) / 1000));
        return result;
    }

    // The failure was already committed by takeTry, so nothing more is written here; the logged
    // count includes this try.
    if (!PasswordHash::verify(password, stored)) {
        ErrorLog::write(QStringLiteral("login"), QStringLiteral("wrong password for operator %1 (%2 in a row)")
                                                     .arg(result.operatorId).arg(before.count + 1));
        result.outcome = LoginResult::Outcome::WrongPassword;
        result.message = wrongPasswordText();
        return result;
    }
    // The try counted as a failure until the password matched.
    if (db::Result r = clearFailures(database, result.operatorId); !r)
        return failure(r);
    // before.count is the count read before this try, that is, the wrong passwords since the
    // operator's last login.
    if (before.count > 0) {
        ErrorLog::write(QStringLiteral("login"), QStringLiteral("operator %1 logged in after %2 wrong passwords")
                                                     .arg(result.operatorId).arg(before.count));
        result.failedBefore = before.count;
        result.notice = failedBeforeText(before.count);
    }
    result.session = OperatorSession(result.operatorId, result.operatorName);
    result.outcome = LoginResult::Outcome::LoggedIn;
    return result;
}

std::optional<OperatorSession> keeperSession(const QSqlDatabase &database)
{
    QSqlQuery q(database);
    q.prepare(QStringLiteral("SELECT \"clientname\" FROM \"clientright\" WHERE \"clientid\" = ?"));
    // The administrator is clientid 1; both a missing row and a failed query give an empty result.
    q.addBindValue(1);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return OperatorSession(1, q.value(0).toString());
}

}  // namespace LoginService
