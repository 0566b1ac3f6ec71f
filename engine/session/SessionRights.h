#pragma once
// The rights a service checks for the logged-in operator, read from the
// account set inside the service's own transaction: the navigation item of
// the window the command belongs to (menu1right), the right to cancel audits
// (unauditflag) and the administrator's (clientid 1, the only operator the
// "人员权限" item is given to). A refusal carries the text the window shows.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>

namespace SessionRights {

QString itemRefusedText(const QString &itemName);  // "你无权使用采购收货单！"
QString unauditRefusedText();                      // "你无权取消审核！"
QString administratorOnlyText();                   // "只有系统管理员才能维护人员权限！"
QString operatorGoneText();                        // the operator was deleted after logging in
QString notLoggedInText();                         // nobody has logged in

// The operator still exists and may use navigation item menuId ("200"): no
// rights row of the operator withholds it, as the navigation bar shows it.
// An empty menuId checks only that the operator still exists.
db::Result mayUse(QSqlDatabase database, const OperatorSession &by, const QString &menuId);
// The operator may cancel audits (unauditflag) now.
db::Result mayUnaudit(QSqlDatabase database, const OperatorSession &by);
// The operator is the administrator.
db::Result mayAdminister(QSqlDatabase database, const OperatorSession &by);

}  // namespace SessionRights
