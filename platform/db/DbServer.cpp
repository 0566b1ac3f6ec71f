/*
 * Shared part of every backend: picks SQLite or PostgreSQL from the saved choice, checks database
 * names, and closes, reconnects or probes named Qt connections. close() and reopen() first drop
 * the connection's cached prepared statements, which belong to the session about to end.
 */
#include "platform/db/DbServer.h"
#include "platform/db/StorageTexts.h"

#include "platform/db/LibpqSession.h"
#include "platform/db/StatementCache.h"

#include "platform/db/PostgresServer.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteServer.h"
#include "platform/settings/Settings.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace db {

DbServer::~DbServer() = default;

std::unique_ptr<DbServer> DbServer::fromChoice(const ServerChoice &choice)
{
    if (choice.isPostgres())
        return std::make_unique<PostgresServer>(choice.host, choice.port, choice.user, choice.databasePrefix);
    return std::make_unique<SqliteServer>(choice.dataDir);
}

bool DbServer::isValidName(const QString &name)
{
    // A letter plus up to 39 more characters, so 1 to 40 in all; \z anchors at the true end, so
    // "shop\n" fails where $ would pass it. "shop_1" matches, "1shop" does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}\\z"));
    return re.match(name).hasMatch();
}

Result DbServer::invalidName(const QString &name)
{
    return Result::failure(texts::invalidName(name));
}

void DbServer::close(const QString &connectionName)
{
    StatementCache::release(connectionName);
    {
        // Scoped so that this handle is gone before removeDatabase(), which Qt warns about while a
        // copy is still held.
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        d.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

Result DbServer::reopen(const QString &connectionName)
{
    StatementCache::release(connectionName);
    QSqlDatabase d = QSqlDatabase::database(connectionName, false);
    // A name that was never registered has nothing to reconnect and counts as Unreachable.
    if (!d.isValid())
        return Result::failure(texts::serverUnreachable(), ErrorKind::Unreachable);
    d.close();
    if (!d.open())
        return Result::fromSqlError(d.lastError());
    return {};
}

bool DbServer::isAlive(const QSqlDatabase &database)
{
    if (!database.isOpen())
        return false;
    PGconn *session = libpqSession(database);
    // Only a QPSQL connection has a libpq session to ask; any other open connection counts as
    // alive.
    return !session || PQstatus(session) == CONNECTION_OK;
}

QDateTime DbServer::now(QSqlDatabase database)
{
    QSqlQuery q(database);
    const bool sqlite = SqlDialect::of(database).isSqlite();
    // Both queries give local time as text with milliseconds, so one pattern reads either; a
    // failed query gives an invalid QDateTime.
    if (q.exec(sqlite ? QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f','now','localtime')")
                      : QStringLiteral("SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS.MS')"))
        && q.next()) {
        const QDateTime dt = QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return dt;
    }
    return {};
}

}  // namespace db
