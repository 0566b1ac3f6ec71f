#include "platform/db/BackupFile.h"
#include "platform/db/StorageTexts.h"
#include "platform/log/ErrorLog.h"

#include "platform/db/SchemaWriter.h"
#include "platform/db/ScopedConnection.h"
#include "platform/db/StatementCache.h"
#include "platform/db/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

void applySqlitePragmas(QSqlDatabase database)
{
    QSqlQuery q(database);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // A commit reported to a clerk must survive a power cut.
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

Result checkBackupFile(const QString &file, const schema::Database **layout)
{
    if (!QFileInfo(file).isFile())
        return Result::failure(QStringLiteral("没有找到备份文件 %1！").arg(file));
    ScopedConnection c(QStringLiteral("QSQLITE"));
    QSqlDatabase d = c.db();
    d.setDatabaseName(file);
    d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!d.open())
        return Result::failure(QStringLiteral("备份文件 %1 不能打开！").arg(file));
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != u"ok")
        return Result::failure(QStringLiteral("备份文件 %1 已损坏，不能恢复！").arg(file));
    q.finish();
    const schema::Database *found = layoutOf(d);
    if (!found)
        return Result::failure(QStringLiteral("%1 不是本系统的备份文件！").arg(file));
    // Files written before versions were recorded hold the tables of version 1.
    // Older files restore: the tables and columns they lack start as older rows hold them.
    const int version = recordedVersion(d);
    if (version > found->version)
        return Result::failure(QStringLiteral("备份文件的版本（%1）与本系统的版本（%2）不同，不能恢复！").arg(version).arg(found->version));
    if (Result r = checkLayout(d, *found, version); !r)
        return Result::failure(QStringLiteral("备份文件 %1 不完整：%2").arg(file, r.message()));
    if (layout)
        *layout = found;
    return {};
}

Result checkAccountSetBackup(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return Result::failure(QStringLiteral("没有找到该数据库文件，请核实！"));
    const schema::Database *layout = nullptr;
    if (Result r = checkBackupFile(file, &layout); !r)
        return r;
    if (layout != &schema::accountSet())
        return Result::failure(QStringLiteral("该文件不是帐套的备份文件，请核实！"));
    return {};
}

Result loadBackupFile(const QString &file, const schema::Database &layout, QSqlDatabase target)
{
    ScopedConnection c(QStringLiteral("QSQLITE"));
    QSqlDatabase source = c.db();
    source.setDatabaseName(file);
    // Read through SQLite, so the rows of a pending write-ahead log count too.
    source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!source.open())
        return Result::failure(QStringLiteral("备份文件 %1 不能打开！").arg(file));
    // One snapshot of the file for every table.
    QSqlQuery snapshot(source);
    snapshot.exec(QStringLiteral("BEGIN"));
    Result r = createTables(target, layout, false);
    if (r)
        r = copyRows(source, target, layout, recordedVersion(source));
    snapshot.exec(QStringLiteral("COMMIT"));
    return r;
}

bool createPrivateFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // An existing file keeps its mode through O_CREAT; make it private too.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

Result replaceFile(const QString &temporary, const QString &target)
{
    // rename(2) replaces the target in one step, so a reader never sees half a file.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return Result::failure(texts::cannotWrite(target));
    }
    return {};
}

namespace {
QString temporaryNameFor(const QString &file)
{
    return file + QStringLiteral(".part");
}

Result writeWith(const schema::Database &layout, const QString &file, QSqlDatabase *source)
{
    const QString tmp = temporaryNameFor(file);
    QFile::remove(tmp);
    {
        ScopedConnection c(QStringLiteral("QSQLITE"));
        QSqlDatabase d = c.db();
        d.setDatabaseName(tmp);
        // Company data: readable by its owner only.
        if (!createPrivateFile(tmp) || !d.open()) {
            ErrorLog::write(QStringLiteral("backup"), d.lastError().text());
            return Result::failure(texts::cannotCreate(file));
        }
        Result r = createTables(d, layout, source == nullptr);
        if (r && source)
            r = copyRows(*source, d, layout, recordedVersion(*source));
        if (!r) {
            StatementCache::release(c.name());
            d.close();
            QFile::remove(tmp);
            return r;
        }
    }
    return replaceFile(tmp, file);
}
}  // namespace

Result writeBackupFile(QSqlDatabase source, const schema::Database &layout, const QString &file)
{
    return writeWith(layout, file, &source);
}

Result writeEmptyBackupFile(const schema::Database &layout, const QString &file)
{
    return writeWith(layout, file, nullptr);
}

}  // namespace db
