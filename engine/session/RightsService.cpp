/*
 * Reads an operator's menu1right rows in menuid order and parses their menu keys.
 */
#include "engine/session/RightsService.h"

#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

using schema::ColumnType;

namespace RightsService {

OperatorRights load(const QSqlDatabase &database, int operatorId)
{
    OperatorRights rights;
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"menuid\", \"right\" FROM \"menu1right\" WHERE \"userid\" = ? ORDER BY \"menuid\""));
    q.addBindValue(dialect.toDb(operatorId, ColumnType::Integer));
    // A failed query is reported in the result's error field, with no rows.
    if (!q.exec()) {
        rights.error = db::Result::fromSqlError(q.lastError());
        return rights;
    }
    while (q.next())
        rights.rows.append({dialect.fromDb(q.value(0), ColumnType::Text).toString(),
                            dialect.fromDb(q.value(1), ColumnType::Bool).toBool()});
    return rights;
}

std::optional<MenuKey> parseMenuId(const QString &menuId)
{
    if (menuId.size() < 3)
        return std::nullopt;
    // Only ASCII digits pass, so the toInt calls below always succeed. Characters after the third
    // are ignored: "1105" gives group 1, position 10.
    for (int i = 0; i < 3; ++i)
        if (menuId.at(i) < u'0' || menuId.at(i) > u'9')
            return std::nullopt;
    return MenuKey{menuId.left(1).toInt(), menuId.mid(1, 2).toInt()};
}

QString unusableKeysText(const QStringList &menuIds)
{
    QStringList quoted;
    for (const QString &id : menuIds)
        quoted << QStringLiteral("“%1”").arg(id);
    return QStringLiteral("菜单权限中的菜单编号%1无效，这些权限记录已忽略！").arg(quoted.join(QStringLiteral("、")));
}

}  // namespace RightsService
