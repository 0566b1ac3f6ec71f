#include "platform/db/SqliteServer.h"
#include "platform/db/StorageTexts.h"

#include "platform/db/BackupFile.h"
#include "platform/db/SchemaWriter.h"
#include "platform/db/ScopedConnection.h"
#include "platform/db/StatementCache.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace db {

namespace {
const QString kSuffix = QStringLiteral(".sqlite");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kScratchSuffix = QStringLiteral(".restore");
const QString kDriver = QStringLiteral("QSQLITE");
// How long a client waits for a restore or delete to finish before giving up.
constexpr int kOpenWaitMs = 3000;

}  // namespace

// Every connection holds a shared lock on the database's lock file; restore,
// delete and create hold it exclusively for their whole run. The lock file
// outlives the database file, which restore replaces, so both sides always
// lock the same file. Connections are process-wide, so are their locks: any
// server object may close a connection another one opened.
static QHash<QString, int> &useLocks()
{
    static QHash<QString, int> locks;
    return locks;
}

SqliteServer::Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SqliteServer::Lock::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

SqliteServer::SqliteServer(QString dataDir) : m_dataDir(std::move(dataDir)) {}

QString SqliteServer::pathOf(const QString &name) const
{
    return QDir(m_dataDir).filePath(name + kSuffix);
}

SqliteServer::Lock SqliteServer::lock(const QString &name, bool exclusive, int waitMs) const
{
    const int fd = ::open(QFile::encodeName(QDir(m_dataDir).filePath(name + kLockSuffix)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Lock(-1, errno);
    const QDeadlineTimer deadline(waitMs);
    int error = 0;
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return Lock(fd);
        error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    ::close(fd);
    return Lock(-1, error == EINTR ? EWOULDBLOCK : error);
}

Result SqliteServer::lockRefusal(const Lock &lock, const Result &held) const
{
    if (lock.error() == EWOULDBLOCK)
        return held;
    return folderRefusal(lock.error(), QDir(m_dataDir).filePath(kLockSuffix));
}

Result SqliteServer::folderRefusal(int error, const QString &path) const
{
    switch (error) {
    case EROFS: case EACCES: case EPERM:
        return Result::failure(texts::readOnlyFolder(QDir::toNativeSeparators(m_dataDir)), ErrorKind::ReadOnly);
    case ENOSPC: case EDQUOT:
        return Result::failure(texts::storageFull(), ErrorKind::StorageFull);
    default:
        return Result::failure(texts::cannotWrite(path));
    }
}

Result SqliteServer::ping()
{
    if (!QDir().mkpath(m_dataDir))
        return Result::failure(texts::cannotCreate(m_dataDir));
    return {};
}

QString SqliteServer::scratchOf(const QString &name) const
{
    return pathOf(name) + kScratchSuffix;
}

void SqliteServer::removeScratch(const QString &name) const
{
    const QString scratch = scratchOf(name);
    if (!QFileInfo::exists(scratch))
        return;
    removeFiles(scratch);
    QFile::remove(scratch);
}

void SqliteServer::recoverInterrupted()
{
    const QStringList files =
        QDir(m_dataDir).entryList({QStringLiteral("*") + kSuffix + kScratchSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &f : files) {
        const QString name = f.chopped(kSuffix.size() + kScratchSuffix.size());
        // A restore or create that still runs holds the name exclusively.
        if (!isValidName(name))
            continue;
        if (const Lock held = lock(name, false, 0))
            removeScratch(name);
    }
}

QStringList SqliteServer::databases()
{
    recoverInterrupted();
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
    const Lock held = lock(name, true, 0);
    if (!held && held.error() != EWOULDBLOCK)
        return lockRefusal(held, {});
    if (!held || exists(name))
        return Result::failure(texts::databaseExists(name), ErrorKind::KeyViolation);
    if (!createPrivateFile(pathOf(name)))
        return folderRefusal(errno, pathOf(name));
    ScopedConnection c(kDriver);
    QSqlDatabase d = c.db();
    d.setDatabaseName(pathOf(name));
    if (!d.open())
        return Result::fromSqlError(d.lastError());
    applySqlitePragmas(d);
    return {};
}

bool SqliteServer::openHere(const QString &name) const
{
    const QString path = pathOf(name);
    for (const QString &conn : QSqlDatabase::connectionNames()) {
        const QSqlDatabase d = QSqlDatabase::database(conn, false);
        if (d.isOpen() && d.driverName() == kDriver && QFileInfo(d.databaseName()) == QFileInfo(path))
            return true;
    }
    return false;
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
    const Lock held = lock(name, true, 0);
    if (!exists(name))
        return Result::failure(texts::databaseMissing(name));
    if (!held)
        return lockRefusal(held, Result::failure(texts::inUse()));
    if (openHere(name))
        return Result::failure(texts::inUse());
    const QString path = pathOf(name);
    if (!QFile::remove(path))
        return Result::failure(texts::cannotRemove(path));
    removeFiles(path);
    // Nothing is left to guard: the lock file goes too, while still held.
    QFile::remove(QDir(m_dataDir).filePath(name + kLockSuffix));
    return {};
}

Result SqliteServer::backup(const QString &name, const QString &file)
{
    if (!isValidName(name))
        return invalidName(name);
    const Lock held = lock(name, false, kOpenWaitMs);
    if (!held)
        return lockRefusal(held, Result::failure(texts::busy()));
    if (!exists(name))
        return Result::failure(texts::databaseMissing(name));
    const QString tmp = file + QStringLiteral(".part");
    // VACUUM INTO fills an empty file and keeps its mode.
    if (!createPrivateFile(tmp))
        return Result::failure(texts::cannotWrite(file));
    {
        ScopedConnection c(kDriver);
        QSqlDatabase d = c.db();
        d.setDatabaseName(pathOf(name));
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!d.open()) {
            QFile::remove(tmp);
            return Result::fromSqlError(d.lastError());
        }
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
    return install(name, file, true);
}

bool SqliteServer::inUse(const QString &name)
{
    if (!exists(name))
        return false;
    // Every open() holds a shared lock, whichever process made it.
    const Lock held = lock(name, true, 0);
    return !held || openHere(name);
}

Result SqliteServer::createFrom(const QString &name, const QString &file)
{
    return install(name, file, false);
}

Result SqliteServer::install(const QString &name, const QString &file, bool replace)
{
    if (!isValidName(name))
        return invalidName(name);
    const schema::Database *layout = nullptr;
    if (Result r = checkBackupFile(file, &layout); !r)
        return r;
    if (Result r = ping(); !r)
        return r;
    // Held to the end: no client opens the database while it is replaced.
    // A second maker of the same database waits for the first to finish.
    const Lock held = lock(name, true, replace ? 0 : kOpenWaitMs);
    if (!held && held.error() != EWOULDBLOCK)
        return lockRefusal(held, {});
    if (!replace && (!held || exists(name)))
        return Result::failure(texts::databaseExists(name), ErrorKind::KeyViolation);
    if (!held || openHere(name))
        return Result::failure(texts::inUse());
    const QString path = pathOf(name);
    const QString scratch = scratchOf(name);
    removeFiles(scratch);
    if (!createPrivateFile(scratch))
        return folderRefusal(errno, scratch);
    Result r;
    {
        ScopedConnection c(kDriver);
        QSqlDatabase d = c.db();
        d.setDatabaseName(scratch);
        if (!d.open())
            r = Result::fromSqlError(d.lastError());
        if (r) {
            // Filled in one transaction; the file is durable before it is renamed.
            QSqlQuery(d).exec(QStringLiteral("PRAGMA synchronous=FULL"));
            r = loadBackupFile(file, *layout, d);
        }
        if (r) {
            QSqlQuery q(d);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        StatementCache::release(c.name());
        d.close();
    }
    removeFiles(scratch);
    if (!r) {
        QFile::remove(scratch);
        return r;
    }
    // A stale journal of the old file must not be applied to the new one.
    removeFiles(path);
    return replaceFile(scratch, path);
}

Expected<QSqlDatabase> SqliteServer::open(const QString &name, const QString &connectionName)
{
    auto fail = [](const QString &message) { return Result::failure(message); };
    if (!isValidName(name))
        return fail(invalidName(name).message());
    close(connectionName);
    // Waits out a short restore or delete; never opens a file being replaced.
    Lock held = lock(name, false, kOpenWaitMs);
    if (!exists(name))
        return fail(texts::databaseMissing(name));
    if (!held)
        return lockRefusal(held, Result::failure(texts::busy()));
    // No restore runs while the lock is shared: a scratch copy is a killed one's.
    removeScratch(name);
    QSqlDatabase d = QSqlDatabase::addDatabase(kDriver, connectionName);
    d.setDatabaseName(pathOf(name));
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!d.open()) {
        const Result failed = Result::fromSqlError(d.lastError());
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return failed;
    }
    applySqlitePragmas(d);
    useLocks().insert(connectionName, held.release());
    // A set made by an older version is brought up to date before anyone works in it.
    if (Result r = upgradeSchema(d); !r) {
        d = QSqlDatabase();
        close(connectionName);
        return fail(texts::cannotUpgrade(name, r.message()));
    }
    return d;
}

Result SqliteServer::reopen(const QString &connectionName)
{
    Result r = DbServer::reopen(connectionName);
    if (r)
        applySqlitePragmas(QSqlDatabase::database(connectionName, false));
    return r;
}

void SqliteServer::close(const QString &connectionName)
{
    // The connection goes first: the lock guards it to its very end.
    DbServer::close(connectionName);
    if (auto it = useLocks().find(connectionName); it != useLocks().end()) {
        ::close(it.value());
        useLocks().erase(it);
    }
}

}  // namespace db
