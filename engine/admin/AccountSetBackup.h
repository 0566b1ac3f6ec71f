#pragma once
// Backs up and restores the account set the client works in, through the
// database server's own backup and restore and in the one backup format, so
// a file of either program restores in the other. The client must have let
// go of its shared connection first: any connection left on the set means
// another workstation is working in it, and nothing is started then. No
// widgets; safe to run off the window's thread (every connection it makes
// is its own). Both run as the logged-in operator, who needs the right of
// "备份恢复" in the set.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"

#include <QString>

struct ServerChoice;

namespace AccountSetBackup {

// "其他操作人员正在使用本帐套，请等其退出后再进行操作！"
QString inUseText();

// The navigation item whose right both need ("601").
QString rightItem();

// Writes the set to file; an existing file is replaced once the new one is complete.
db::Result backup(const ServerChoice &server, const QString &database, const QString &file, const OperatorSession &by);
// Replaces the set with the file's; any failure leaves the set as it was.
db::Result restore(const ServerChoice &server, const QString &database, const QString &file, const OperatorSession &by);

}  // namespace AccountSetBackup
