#include "engine/admin/AccountSetBackup.h"

#include "engine/session/SessionRights.h"
#include "platform/db/BackupFile.h"
#include "platform/db/DbServer.h"
#include "platform/db/TransactionGuard.h"
#include "platform/settings/Settings.h"

#include <QThread>

namespace AccountSetBackup {

namespace {

// Asks the set itself, in a transaction of its own, whether the operator may
// use "备份恢复" now; the connection is gone again before the work starts.
db::Result mayUse(db::DbServer &server, const QString &database, const OperatorSession &by)
{
    const QString connection = QStringLiteral("durora-backup-right-%1").arg(reinterpret_cast<quintptr>(QThread::currentThread()));
    db::Result r;
    {
        const db::Expected<QSqlDatabase> d = server.open(database, connection);
        r = d.result();
        if (r) {
            db::TransactionGuard tx(*d);
            r = tx.started();
            if (r)
                r = SessionRights::mayUse(*d, by, rightItem());
        }
    }
    server.close(connection);
    return r;
}

}  // namespace

QString rightItem() { return QStringLiteral("601"); }

QString inUseText() { return QStringLiteral("其他操作人员正在使用本帐套，请等其退出后再进行操作！"); }

db::Result backup(const ServerChoice &server, const QString &database, const QString &file, const OperatorSession &by)
{
    const std::unique_ptr<db::DbServer> s = db::DbServer::fromChoice(server);
    if (!s->exists(database))
        return db::Result::failure(QStringLiteral("数据库 %1 不存在！").arg(database));
    if (db::Result r = mayUse(*s, database, by); !r)
        return r;
    if (s->inUse(database))
        return db::Result::refused(inUseText());
    return s->backup(database, file);
}

db::Result restore(const ServerChoice &server, const QString &database, const QString &file, const OperatorSession &by)
{
    // The file is read and checked before anything else is touched.
    if (db::Result r = db::checkAccountSetBackup(file); !r)
        return db::Result::refused(r.message());
    const std::unique_ptr<db::DbServer> s = db::DbServer::fromChoice(server);
    // A set that is gone has no rights left to ask; the login was made in it.
    if (s->exists(database))
        if (db::Result r = mayUse(*s, database, by); !r)
            return r;
    if (s->inUse(database))
        return db::Result::refused(inUseText());
    return s->restore(database, file);
}

}  // namespace AccountSetBackup
