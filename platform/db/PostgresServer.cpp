#include "platform/db/PostgresServer.h"
#include "platform/db/StorageTexts.h"

#include "platform/db/BackupFile.h"
#include "platform/db/SchemaWriter.h"
#include "platform/db/ScopedConnection.h"
#include "platform/db/StatementCache.h"
#include "platform/db/SqlDialect.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <memory>

namespace db {

namespace {
const QString kDriver = QStringLiteral("QPSQL");
const QString kScratch = QStringLiteral("__restore");
const QString kRetired = QStringLiteral("__old");
}  // namespace

namespace {

// How long a client waits for a restore to finish before giving up.
constexpr int kOpenWaitMs = 3000;

}  // namespace

// A session on the server's maintenance database. Restore, create and
// delete of a database hold an advisory lock on its name there for their
// whole run; the server frees it when the session ends, however it ends.
class Maintenance {
public:
    explicit Maintenance(const std::function<void(QSqlDatabase &)> &configure) : m_conn(kDriver)
    {
        m_db = m_conn.db();
        configure(m_db);
        m_open = m_db.open();
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase database() const { return m_db; }
    QSqlError error() const { return m_db.lastError(); }

    bool hold(const QString &serverDatabase)
    {
        return value(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?))"), QStringLiteral("durora:") + serverDatabase).toBool();
    }
    bool has(const QString &serverDatabase)
    {
        return value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), serverDatabase).toInt() > 0;
    }
    bool acceptsConnections(const QString &serverDatabase)
    {
        return value(QStringLiteral("SELECT datallowconn FROM pg_database WHERE datname = ?"), serverDatabase).toBool();
    }
    int sessionsOn(const QString &serverDatabase)
    {
        // The server's own workers (autovacuum) are not users; they give way to a drop or rename.
        return value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid() "
                                    "AND backend_type = 'client backend'"),
                     serverDatabase)
            .toInt();
    }
    Result run(const QString &statement)
    {
        QSqlQuery q(m_db);
        if (!q.exec(statement)) {
            if (q.lastError().nativeErrorCode() == u"55006")
                return Result::failure(texts::inUse());
            return Result::fromSqlError(q.lastError());
        }
        return {};
    }
    Result rename(const QString &from, const QString &to)
    {
        return run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(SqlDialect::quote(from), SqlDialect::quote(to)));
    }
    Result allowConnections(const QString &serverDatabase, bool allow)
    {
        return run(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2")
                       .arg(SqlDialect::quote(serverDatabase), allow ? QStringLiteral("true") : QStringLiteral("false")));
    }
    Result dropIfThere(const QString &serverDatabase)
    {
        return has(serverDatabase) ? run(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(serverDatabase))) : Result();
    }

private:
    QVariant value(const QString &statement, const QString &argument)
    {
        QSqlQuery q(m_db);
        q.prepare(statement);
        q.addBindValue(argument);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }

    ScopedConnection m_conn;
    QSqlDatabase m_db;
    bool m_open = false;
};

std::unique_ptr<Maintenance> PostgresServer::maintenance()
{
    return std::make_unique<Maintenance>([this](QSqlDatabase &d) { configure(d, QStringLiteral("postgres")); });
}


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
    recoverInterrupted();
    QStringList out;
    const std::unique_ptr<Maintenance> m = maintenance();
    if (!m->isOpen())
        return out;
    QSqlQuery q(m->database());
    q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
    while (q.next()) {
        const QString server = q.value(0).toString();
        const QString name = server.mid(m_prefix.size());
        if (server.startsWith(m_prefix) && !name.contains(QStringLiteral("__")) && isValidName(name))
            out << name;
    }
    return out;
}

void PostgresServer::recoverInterrupted()
{
    const std::unique_ptr<Maintenance> m = maintenance();
    if (!m->isOpen())
        return;
    QStringList interrupted;
    {
        QSqlQuery q(m->database());
        q.exec(QStringLiteral("SELECT datname, datallowconn FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
        while (q.next()) {
            const QString server = q.value(0).toString();
            if (!server.startsWith(m_prefix))
                continue;
            const QString name = server.mid(m_prefix.size());
            const qsizetype mark = name.indexOf(QStringLiteral("__"));
            if (mark >= 0 || !q.value(1).toBool())
                interrupted << name.left(mark < 0 ? name.size() : mark);
        }
    }
    interrupted.removeDuplicates();
    // A run still going holds the name's lock; the server freed that of a killed one.
    for (const QString &name : std::as_const(interrupted)) {
        Maintenance own([this](QSqlDatabase &d) { configure(d, QStringLiteral("postgres")); });
        if (isValidName(name) && own.isOpen() && own.hold(serverName(name)))
            repair(own, name);
    }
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
    const std::unique_ptr<Maintenance> m = maintenance();
    if (!m->isOpen())
        return Result::fromSqlError(m->error());
    if (!m->hold(serverName(name)))
        return Result::failure(texts::inUse());
    // The server refuses while another session is connected.
    return m->run(QStringLiteral("DROP DATABASE %1").arg(SqlDialect::quote(serverName(name))));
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
        return Result::failure(texts::notOfThisSystem(name));
    // One snapshot for every table of the copy.
    QSqlQuery q(d);
    q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    Result r = writeBackupFile(d, *layout, file);
    q.exec(QStringLiteral("COMMIT"));
    return r;
}

// A restore swaps names in steps: the old database is closed to clients,
// the new one is filled under a scratch name, the old one is renamed aside,
// the new one takes the name, the old one is dropped. Whatever step a crash
// interrupted, this puts the set back under its own name. The caller holds
// the name's advisory lock.
void PostgresServer::repair(Maintenance &m, const QString &name)
{
    const QString live = serverName(name);
    const QString scratch = live + kScratch;
    const QString retired = live + kRetired;
    if (!m.has(live) && m.has(retired))
        m.rename(retired, live);
    m.dropIfThere(retired);
    m.dropIfThere(scratch);
    if (m.has(live) && !m.acceptsConnections(live))
        m.allowConnections(live, true);
}

Result PostgresServer::restore(const QString &name, const QString &file)
{
    return install(name, file, true);
}

bool PostgresServer::inUse(const QString &name)
{
    if (!isValidName(name))
        return false;
    const std::unique_ptr<Maintenance> m = maintenance();
    // The maintenance session sits on another database: every session counted is someone else's.
    return m->isOpen() && m->sessionsOn(serverName(name)) > 0;
}

Result PostgresServer::createFrom(const QString &name, const QString &file)
{
    return install(name, file, false);
}

Result PostgresServer::install(const QString &name, const QString &file, bool replace)
{
    if (!isValidName(name))
        return invalidName(name);
    const schema::Database *layout = nullptr;
    if (Result r = checkBackupFile(file, &layout); !r)
        return r;
    const std::unique_ptr<Maintenance> m = maintenance();
    if (!m->isOpen())
        return Result::fromSqlError(m->error());
    const QString live = serverName(name);
    const QString scratch = live + kScratch;
    const QString retired = live + kRetired;
    bool held = m->hold(live);
    // A second maker of the same database waits for the first to finish.
    for (const QDeadlineTimer deadline(replace ? 0 : kOpenWaitMs); !held && !deadline.hasExpired(); held = m->hold(live))
        QThread::msleep(50);
    if (!replace && (!held || m->has(live)))
        return Result::failure(texts::databaseExists(name), ErrorKind::KeyViolation);
    if (!held)
        return Result::failure(texts::inUse());
    repair(*m, name);
    const bool had = m->has(live);
    if (had) {
        // Closed to clients for the whole run; a session that got in before is found below.
        if (m->sessionsOn(live) > 0)
            return Result::failure(texts::inUse());
        if (Result r = m->allowConnections(live, false); !r)
            return r;
        if (m->sessionsOn(live) > 0) {
            m->allowConnections(live, true);
            return Result::failure(texts::inUse());
        }
    }
    auto undo = [&](Result r) {
        m->dropIfThere(scratch);
        if (had)
            m->allowConnections(live, true);
        return r;
    };
    if (Result r = m->run(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(SqlDialect::quote(scratch))); !r)
        return undo(r);
    {
        ScopedConnection target(kDriver);
        QSqlDatabase t = target.db();
        configure(t, scratch);
        Result r = t.open() ? loadBackupFile(file, *layout, t) : Result::fromSqlError(t.lastError());
        // The server renames a database only when nobody is connected to it.
        StatementCache::release(target.name());
        t.close();
        if (!r)
            return undo(r);
    }
    if (had)
        if (Result r = m->rename(live, retired); !r)
            return undo(r);
    if (Result r = m->rename(scratch, live); !r) {
        if (had)
            m->rename(retired, live);
        return undo(r);
    }
    if (had)
        m->dropIfThere(retired);
    return {};
}

Result PostgresServer::reopen(const QString &connectionName)
{
    if (Result r = DbServer::reopen(connectionName); r)
        return r;
    // A restore killed while the set was closed to clients leaves it so.
    recoverInterrupted();
    return DbServer::reopen(connectionName);
}

Expected<QSqlDatabase> PostgresServer::open(const QString &name, const QString &connectionName)
{
    if (!isValidName(name))
        return invalidName(name);
    close(connectionName);
    const QString live = serverName(name);
    const QDeadlineTimer deadline(kOpenWaitMs);
    bool retried = false;
    for (;;) {
        QSqlDatabase d = QSqlDatabase::addDatabase(kDriver, connectionName);
        configure(d, live);
        if (d.open()) {
            // A set made by an older version is brought up to date before anyone works in it.
            if (Result r = upgradeSchema(d); !r) {
                d = QSqlDatabase();
                close(connectionName);
                return Result::failure(texts::cannotUpgrade(name, r.message()));
            }
            return d;
        }
        const QSqlError failure = d.lastError();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        {
            const std::unique_ptr<Maintenance> m = maintenance();
            if (!m->isOpen())
                return Result::fromSqlError(failure);
            // A restore, create or delete holds the name for its whole run: the
            // database may be closed to clients, renamed aside or not there yet.
            if (m->hold(live)) {
                const bool interrupted = (m->has(live) && !m->acceptsConnections(live))
                                         || (!m->has(live) && m->has(live + kRetired));
                if (interrupted)
                    repair(*m, name);
                // One more try: the run that closed it may have ended meanwhile.
                if (retried || (!interrupted && !m->has(live)))
                    return Result::fromSqlError(failure);
                retried = true;
                continue;
            }
        }
        if (deadline.hasExpired())
            return Result::failure(texts::busy());
        QThread::msleep(100);
    }
}

}  // namespace db
