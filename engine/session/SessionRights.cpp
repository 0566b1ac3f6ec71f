/*
 * Checks an operator's rights against the rows of clientright and menu1right as they stand at the
 * call. Every check first confirms the operator still exists, so a deleted operator is refused
 * with operatorGoneText before any right is looked at. Each result is either empty (allowed) or a
 * refusal carrying the window's text.
 */
#include "engine/session/SessionRights.h"

#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

using db::Result;
using schema::ColumnType;

namespace SessionRights {

namespace {

// The operator's unauditflag; refused when the operator is gone.
Result readOperator(QSqlDatabase database, const OperatorSession &by, bool *canUnaudit)
{
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"unauditflag\" FROM \"clientright\" WHERE \"clientid\" = ?"));
    q.addBindValue(dialect.toDb(by.operatorId(), ColumnType::Integer));
    if (!q.exec())
        return Result::fromSqlError(q.lastError());
    // No row means the operator was deleted after logging in.
    if (!q.next())
        return Result::refused(operatorGoneText());
    *canUnaudit = dialect.fromDb(q.value(0), ColumnType::Bool).toBool();
    return {};
}

}  // namespace

QString itemRefusedText(const QString &itemName) { return QStringLiteral("你无权使用%1！").arg(itemName); }
QString unauditRefusedText() { return QStringLiteral("你无权取消审核！"); }
QString administratorOnlyText() { return QStringLiteral("只有系统管理员才能维护人员权限！"); }
QString operatorGoneText() { return QStringLiteral("该操作人员已被删除，请重新登录！"); }
QString notLoggedInText() { return QStringLiteral("请先登录系统！"); }

Result mayUse(QSqlDatabase database, const OperatorSession &by, const QString &menuId)
{
    bool canUnaudit = false;
    if (Result r = readOperator(database, by, &canUnaudit); !r)
        return r;
    if (menuId.isEmpty())
        return {};
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    // A NULL right withholds, as the rights loader reads it; the item's name comes from the menu.
    q.prepare(QStringLiteral("SELECT r.\"right\", m.\"menuname\" FROM \"menu1right\" r "
                             "LEFT JOIN \"menu\" m ON m.\"menuid\" = r.\"menuid\" WHERE r.\"userid\" = ? AND r.\"menuid\" = ?"));
    q.addBindValue(dialect.toDb(by.operatorId(), ColumnType::Integer));
    q.addBindValue(menuId);
    if (!q.exec())
        return Result::fromSqlError(q.lastError());
    // Allowed when the operator has no row for the item or the right reads true; only a false or
    // NULL right refuses.
    if (!q.next() || dialect.fromDb(q.value(0), ColumnType::Bool).toBool())
        return {};
    const QString name = q.value(1).toString();
    // The LEFT JOIN keeps the right even when the menu table lacks the item; the refusal then
    // names the key itself, such as "200".
    return Result::refused(itemRefusedText(name.isEmpty() ? menuId : name));
}

Result mayUnaudit(QSqlDatabase database, const OperatorSession &by)
{
    bool canUnaudit = false;
    if (Result r = readOperator(database, by, &canUnaudit); !r)
        return r;
    return canUnaudit ? Result() : Result::refused(unauditRefusedText());
}

Result mayAdminister(QSqlDatabase database, const OperatorSession &by)
{
    bool canUnaudit = false;
    if (Result r = readOperator(database, by, &canUnaudit); !r)
        return r;
    // The existence check runs first, so a session whose operator was deleted is refused even with
    // clientid 1.
    return by.operatorId() == 1 ? Result() : Result::refused(administratorOnlyText());
}

}  // namespace SessionRights
