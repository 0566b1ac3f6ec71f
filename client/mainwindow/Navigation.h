#pragma once
// The navigation bar's groups and items and their keys ("100" is group 1,
// position 0). Which window an item opens is the window registry's business.
#include <QList>
#include <QString>

struct NavigationItem {
    QString menuId;
    QString caption;
};

struct NavigationGroup {
    QString caption;
    QList<NavigationItem> items;
};

namespace Navigation {

const QList<NavigationGroup> &groups();
// Group 1..6 and zero-based position of a key; false for a key off the bar.
bool locate(const QString &menuId, int *group, int *position);
QString menuId(int group, int position);

inline const QString DepartmentItem = QStringLiteral("103");  // "部门资料", opened maximised
inline const QString PurchaseReportItem = QStringLiteral("202");
inline const QString SalesReportItem = QStringLiteral("302");
inline const QString StockReportItem = QStringLiteral("404");
inline const QString RightsItem = QStringLiteral("600");   // "人员权限", administrator only
inline const QString BackupItem = QStringLiteral("601");   // "备份恢复", a dialog

}  // namespace Navigation
