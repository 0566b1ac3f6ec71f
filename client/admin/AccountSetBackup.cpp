/*
 * Runs a server's backup and restore of one account set, with checks first. A backup needs the set
 * to exist and to be unused; a restore needs a valid backup file and an unused set. Both in-use
 * refusals use the same notice.
 */
#include "client/admin/AccountSetBackup.h"

#include "platform/db/BackupFile.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"

namespace AccountSetBackup {

QString inUseText() { return QStringLiteral("其他操作人员正在使用本帐套，请等其退出后再进行操作！"); }

db::Result backup(const ServerChoice &server, const QString &database, const QString &file)
{
    const std::unique_ptr<db::DbServer> s = db::DbServer::fromChoice(server);
    // A missing set is returned as a failure, while a set in use is refused, so callers can tell
    // the two cases apart.
    if (!s->exists(database))
        return db::Result::failure(QStringLiteral("数据库 %1 不存在！").arg(database));
    if (s->inUse(database))
        return db::Result::refused(inUseText());
    return s->backup(database, file);
}

db::Result restore(const ServerChoice &server, const QString &database, const QString &file)
{
    // The file is read and checked before anything else is touched.
    if (db::Result r = db::checkAccountSetBackup(file); !r)
        return db::Result::refused(r.message());
    const std::unique_ptr<db::DbServer> s = db::DbServer::fromChoice(server);
    if (s->inUse(database))
        return db::Result::refused(inUseText());
    return s->restore(database, file);
}

}  // namespace AccountSetBackup
