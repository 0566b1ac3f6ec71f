#include "platform/db/BackupFile.h"

#include "platform/db/SchemaWriter.h"
#include "platform/db/ScopedConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>

namespace db {

void applySqlitePragmas(QSqlDatabase database)
{
    QSqlQuery q(database);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

Result checkBackupFile(const QString &file, const schema::Database **layout)
{
    if (!QFileInfo(file).isFile())
        return Result::failure(QStringLiteral("backup file %1 does not exist").arg(file));
    ScopedConnection c(QStringLiteral("QSQLITE"));
    QSqlDatabase d = c.db();
    d.setDatabaseName(file);
    d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!d.open())
        return Result::failure(QStringLiteral("backup file %1 cannot be opened: %2").arg(file, d.lastError().text()));
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != u"ok")
        return Result::failure(QStringLiteral("backup file %1 is damaged").arg(file));
    q.finish();
    const schema::Database *found = layoutOf(d);
    if (!found)
        return Result::failure(QStringLiteral("%1 is not a backup of this system").arg(file));
    if (Result r = checkLayout(d, *found); !r)
        return Result::failure(QStringLiteral("backup file %1 is incomplete: %2").arg(file, r.message()));
    if (layout)
        *layout = found;
    return {};
}

Result replaceFile(const QString &temporary, const QString &target)
{
    // rename(2) replaces the target in one step, so a reader never sees half a file.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return Result::failure(QStringLiteral("cannot write %1").arg(target));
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
        if (!d.open())
            return Result::failure(QStringLiteral("cannot create %1: %2").arg(file, d.lastError().text()));
        Result r = createTables(d, layout, source == nullptr);
        if (r && source)
            r = copyRows(*source, d, layout);
        if (!r) {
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
