#pragma once
// Reads an operator's rights rows (menu1right) and splits their menu keys
// into navigation group and position. No widgets: the main window applies
// the rows to its navigation bar.
#include "platform/db/DbError.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

struct RightRow {
    QString menuId;
    bool allowed = false;  // a NULL right reads as false
};

struct MenuKey {
    int group = 0;     // 1 "基本资料" .. 6 "系统管理"
    int position = 0;  // zero-based within the group
};

struct OperatorRights {
    QList<RightRow> rows;
    db::Result error;
};

namespace RightsService {

OperatorRights load(const QSqlDatabase &database, int operatorId);

// "100" -> group 1, position 0; nothing when the key is shorter than three
// characters or one of its first three is not a digit.
std::optional<MenuKey> parseMenuId(const QString &menuId);

// The notice for rights rows whose key names no navigation item.
QString unusableKeysText(const QStringList &menuIds);

}  // namespace RightsService
