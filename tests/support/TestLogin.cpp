/*
 * Logs a test in as an existing operator. It overwrites that operator's stored password hash with
 * the hash of a fixed known password, reads back the operator's name and passes it to
 * LoginService::check with that password. Any failure stops the run through qFatal.
 */
#include "tests/support/TestLogin.h"

#include "engine/session/LoginService.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/SqlDialect.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace testing {

QString knownPassword() { return QStringLiteral("test'密码1"); }

QString hashedPassword(const QString &password)
{
    // Each distinct password is hashed once per process, and later calls reuse the stored hash.
    static QHash<QString, QString> cache;
    if (!cache.contains(password))
        cache.insert(password, PasswordHash::hash(password));
    return cache.value(password);
}

OperatorSession logIn(QSqlDatabase db, int operatorId)
{
    const db::SqlDialect &dialect = db::SqlDialect::of(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE \"clientright\" SET \"password\" = ? WHERE \"clientid\" = ?"));
    q.addBindValue(hashedPassword(knownPassword()));
    q.addBindValue(dialect.toDb(operatorId, schema::ColumnType::Integer));
    // Exactly one row must change; zero means no operator has this id.
    if (!q.exec() || q.numRowsAffected() != 1)
        qFatal("log in as %d: no such operator (%s)", operatorId, qPrintable(q.lastError().text()));
    q.prepare(QStringLiteral("SELECT \"clientname\" FROM \"clientright\" WHERE \"clientid\" = ?"));
    q.addBindValue(dialect.toDb(operatorId, schema::ColumnType::Integer));
    if (!q.exec() || !q.next())
        qFatal("log in as %d: %s", operatorId, qPrintable(q.lastError().text()));
    const QString name = q.value(0).toString();
    // Releases the result set before LoginService runs its own queries on the same connection.
    q.finish();
    const LoginResult r = LoginService::check(db, name, knownPassword());
    if (!r.session)
        qFatal("log in as %d: %s", operatorId, qPrintable(r.message));
    return *r.session;
}

}  // namespace testing
