#include "platform/db/SqliteServer.h"

#include "platform/db/BackupFile.h"
#include "platform/db/ScopedConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace db {

namespace {
const QString kSuffix = QStringLiteral(".sqlite");
const QString kDriver = QStringLiteral("QSQLITE");
}  // namespace

// Shared locks that mark a database as in use, one per open connection.
// Connections are process-wide, so are their locks: any server object may
// close a connection another one opened.
static QHash<QString, int> &useLocks()
{
    static QHash<QString, int> locks;
    return locks;
}

SqliteServer::SqliteServer(QString dataDir) : m_dataDir(std::move(dataDir)) {}

QString SqliteServer::pathOf(const QString &name) const
{
    return QDir(m_dataDir).filePath(name + kSuffix);
}

Result SqliteServer::ping()
{
    if (!QDir().mkpath(m_dataDir))
        return Result::failure(QStringLiteral("cannot create data folder %1").arg(m_dataDir));
    return {};
}

QStringList SqliteServer::databases()
{
    QStringList out;
    const QStringList files = QDir(m_dataDir).entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        const QString name = f.chopped(kSuffix.size());
        if (isValidName(name))
            out << name;
    }
    return out;
}

bool SqliteServer::exists(const QString &name)
{
    return isValidName(name) && QFileInfo(pathOf(name)).isFile();
}

Result SqliteServer::create(const QString &name)
{
    if (!isValidName(name))
        return invalidName(name);
    if (Result r = ping(); !r)
        return r;
    if (exists(name))
        return Result::failure(QStringLiteral("database %1 already exists").arg(name));
    ScopedConnection c(kDriver);
    QSqlDatabase d = c.db();
    d.setDatabaseName(pathOf(name));
    if (!d.open())
        return Result::failure(d.lastError().text());
    applySqlitePragmas(d);
    return {};
}

bool SqliteServer::inUse(const QString &name) const
{
    const QString path = pathOf(name);
    for (const QString &conn : QSqlDatabase::connectionNames()) {
        const QSqlDatabase d = QSqlDatabase::database(conn, false);
        if (d.isOpen() && d.driverName() == kDriver && QFileInfo(d.databaseName()) == QFileInfo(path))
            return true;
    }
    // Other processes hold a shared lock while connected.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

void SqliteServer::removeFiles(const QString &path) const
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

Result SqliteServer::drop(const QString &name)
{
    if (!isValidName(name))
        return invalidName(name);
    if (!exists(name))
        return Result::failure(QStringLiteral("database %1 does not exist").arg(name));
    if (inUse(name))
        return Result::failure(QStringLiteral("database %1 is in use").arg(name));
    const QString path = pathOf(name);
    if (!QFile::remove(path))
        return Result::failure(QStringLiteral("cannot remove %1").arg(path));
    removeFiles(path);
    return {};
}

Result SqliteServer::backup(const QString &name, const QString &file)
{
    if (!isValidName(name))
        return invalidName(name);
    if (!exists(name))
        return Result::failure(QStringLiteral("database %1 does not exist").arg(name));
    const QString tmp = file + QStringLiteral(".part");
    QFile::remove(tmp);
    {
        ScopedConnection c(kDriver);
        QSqlDatabase d = c.db();
        d.setDatabaseName(pathOf(name));
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!d.open())
            return Result::failure(d.lastError().text());
        // A consistent copy of the live database, readers and writers go on.
        QSqlQuery q(d);
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(tmp);
        if (!q.exec()) {
            QFile::remove(tmp);
            return Result::fromSqlError(q.lastError());
        }
    }
    return replaceFile(tmp, file);
}

Result SqliteServer::restore(const QString &name, const QString &file)
{
    if (!isValidName(name))
        return invalidName(name);
    if (Result r = checkBackupFile(file); !r)
        return r;
    if (Result r = ping(); !r)
        return r;
    if (exists(name) && inUse(name))
        return Result::failure(QStringLiteral("database %1 is in use").arg(name));
    const QString path = pathOf(name);
    const QString scratch = path + QStringLiteral(".restore");
    removeFiles(scratch);
    QFile::remove(scratch);
    if (!QFile::copy(file, scratch))
        return Result::failure(QStringLiteral("cannot copy %1").arg(file));
    QFile(scratch).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    {
        // The copy must be as sound as the file it came from.
        ScopedConnection c(kDriver);
        QSqlDatabase d = c.db();
        d.setDatabaseName(scratch);
        QSqlQuery q(d);
        const bool ok = d.open() && q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == u"ok";
        if (ok) {
            q.finish();
            applySqlitePragmas(d);
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        q.finish();
        d.close();
        if (!ok) {
            QFile::remove(scratch);
            removeFiles(scratch);
            return Result::failure(QStringLiteral("backup file %1 is damaged").arg(file));
        }
    }
    removeFiles(scratch);
    // A stale journal of the old file must not be applied to the new one.
    removeFiles(path);
    return replaceFile(scratch, path);
}

QSqlDatabase SqliteServer::open(const QString &name, const QString &connectionName, Result *error)
{
    auto fail = [&](const QString &message) {
        if (error) *error = Result::failure(message);
        return QSqlDatabase();
    };
    if (!isValidName(name))
        return fail(invalidName(name).message());
    if (!exists(name))
        return fail(QStringLiteral("database %1 does not exist").arg(name));
    close(connectionName);
    QSqlDatabase d = QSqlDatabase::addDatabase(kDriver, connectionName);
    d.setDatabaseName(pathOf(name));
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!d.open()) {
        const QString message = d.lastError().text();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return fail(message);
    }
    applySqlitePragmas(d);
    const int fd = ::open(QFile::encodeName(pathOf(name)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::flock(fd, LOCK_SH | LOCK_NB);
        useLocks().insert(connectionName, fd);
    }
    if (error) *error = Result();
    return d;
}

void SqliteServer::close(const QString &connectionName)
{
    if (auto it = useLocks().find(connectionName); it != useLocks().end()) {
        ::close(it.value());
        useLocks().erase(it);
    }
    DbServer::close(connectionName);
}

}  // namespace db
