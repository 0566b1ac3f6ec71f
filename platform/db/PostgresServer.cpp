#include "platform/db/PostgresServer.h"

#include "platform/db/BackupFile.h"
#include "platform/db/SchemaWriter.h"
#include "platform/db/ScopedConnection.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

namespace db {

namespace {
const QString kDriver = QStringLiteral("QPSQL");
const QString kScratch = QStringLiteral("__restore");
const QString kRetired = QStringLiteral("__old");
}  // namespace

PostgresServer::PostgresServer(QString host, int port, QString user, QString prefix)
    : m_host(std::move(host)), m_port(port), m_user(std::move(user)), m_prefix(std::move(prefix))
{
}

void PostgresServer::configure(QSqlDatabase &d, const QString &serverDatabase) const
{
    d.setHostName(m_host);
    d.setPort(m_port);
    d.setUserName(m_user);
    d.setDatabaseName(serverDatabase);
    d.setConnectOptions(QStringLiteral("connect_timeout=10"));
}

Result PostgresServer::runOnServer(const QString &statement)
{
    ScopedConnection c(kDriver);
    QSqlDatabase d = c.db();
    configure(d, QStringLiteral("postgres"));
    if (!d.open())
        return Result::fromSqlError(d.lastError());
    QSqlQuery q(d);
    if (!q.exec(statement))
        return Result::fromSqlError(q.lastError());
    return {};
}

Result PostgresServer::ping()
{
    return runOnServer(QStringLiteral("SELECT 1"));
}

bool PostgresServer::serverHas(const QString &serverDatabase)
{
    ScopedConnection c(kDriver);
    QSqlDatabase d = c.db();
    configure(d, QStringLiteral("postgres"));
    if (!d.open())
        return false;
    QSqlQuery q(d);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(serverDatabase);
    return q.exec() && q.next();
}

QStringList PostgresServer::databases()
{
    QStringList out;
    ScopedConnection c(kDriver);
    QSqlDatabase d = c.db();
    configure(d, QStringLiteral("postgres"));
    if (!d.open())
        return out;
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
    while (q.next()) {
        const QString server = q.value(0).toString();
        if (!server.startsWith(m_prefix))
            continue;
        const QString name = server.mid(m_prefix.size());
        if (isValidName(name) && !name.contains(QStringLiteral("__")))
            out << name;
    }
    return out;
}

bool PostgresServer::exists(const QString &name)
{
    return isValidName(name) && serverHas(serverName(name));
}

Result PostgresServer::create(const QString &name)
{
    if (!isValidName(name))
        return invalidName(name);
    return runOnServer(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                           .arg(SqlDialect::quote(serverName(name))));
}

Result PostgresServer::drop(const QString &name)
{
    if (!isValidName(name))
        return invalidName(name);
    // The server refuses while another session is connected.
    return runOnServer(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(serverName(name))));
}

Result PostgresServer::backup(const QString &name, const QString &file)
{
    if (!isValidName(name))
        return invalidName(name);
    ScopedConnection c(kDriver);
    QSqlDatabase d = c.db();
    configure(d, serverName(name));
    if (!d.open())
        return Result::fromSqlError(d.lastError());
    const schema::Database *layout = layoutOf(d);
    if (!layout)
        return Result::failure(QStringLiteral("database %1 holds no tables of this system").arg(name));
    // One snapshot for every table of the copy.
    QSqlQuery q(d);
    q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    Result r = writeBackupFile(d, *layout, file);
    q.exec(QStringLiteral("COMMIT"));
    return r;
}

Result PostgresServer::restore(const QString &name, const QString &file)
{
    if (!isValidName(name))
        return invalidName(name);
    const schema::Database *layout = nullptr;
    if (Result r = checkBackupFile(file, &layout); !r)
        return r;
    const QString scratch = serverName(name) + kScratch;
    const QString retired = serverName(name) + kRetired;
    if (serverHas(scratch))
        runOnServer(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(scratch)));
    if (Result r = runOnServer(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(SqlDialect::quote(scratch))); !r)
        return r;
    auto dropScratch = [&] { runOnServer(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(scratch))); };
    {
        ScopedConnection target(kDriver);
        QSqlDatabase t = target.db();
        configure(t, scratch);
        ScopedConnection source(QStringLiteral("QSQLITE"));
        QSqlDatabase s = source.db();
        s.setDatabaseName(file);
        s.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        Result r;
        if (!t.open())
            r = Result::fromSqlError(t.lastError());
        else if (!s.open())
            r = Result::fromSqlError(s.lastError());
        if (r) r = createTables(t, *layout, false);
        if (r) r = copyRows(s, t, *layout);
        if (!r) {
            t.close();
            dropScratch();
            return r;
        }
    }
    const bool had = serverHas(serverName(name));
    if (had) {
        if (serverHas(retired))
            runOnServer(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(retired)));
        // Renaming is refused while the database is in use; the old one stays.
        if (Result r = runOnServer(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(SqlDialect::quote(serverName(name)), SqlDialect::quote(retired))); !r) {
            dropScratch();
            return r;
        }
    }
    if (Result r = runOnServer(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(SqlDialect::quote(scratch), SqlDialect::quote(serverName(name)))); !r) {
        if (had)
            runOnServer(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(SqlDialect::quote(retired), SqlDialect::quote(serverName(name))));
        dropScratch();
        return r;
    }
    if (had)
        runOnServer(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(retired)));
    return {};
}

QSqlDatabase PostgresServer::open(const QString &name, const QString &connectionName, Result *error)
{
    if (!isValidName(name)) {
        if (error) *error = invalidName(name);
        return {};
    }
    close(connectionName);
    QSqlDatabase d = QSqlDatabase::addDatabase(kDriver, connectionName);
    configure(d, serverName(name));
    if (!d.open()) {
        if (error) *error = Result::fromSqlError(d.lastError());
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return {};
    }
    if (error) *error = Result();
    return d;
}

}  // namespace db
