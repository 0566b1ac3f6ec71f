/*
 * Builds the navigation bar's six groups and their item captions once, and gives each item a key
 * made of its one-based group number followed by its zero-based position padded to two digits. For
 * example, the fourth item of group 1 gets "103". locate() and menuId() convert between a key and
 * a group and position by reading that same list, so the two stay consistent with the keys the bar
 * shows.
 */
#include "client/mainwindow/Navigation.h"

namespace Navigation {

const QList<NavigationGroup> &groups()
{
    // The static local is built by the lambda on the first call only, and every caller shares it
    // by reference.
    static const QList<NavigationGroup> g = [] {
        const QList<std::pair<QString, QStringList>> table = {
            {QStringLiteral("基本资料"),
             {QStringLiteral("货品资料"), QStringLiteral("厂商资料"), QStringLiteral("客户资料"), QStringLiteral("部门资料"),
              QStringLiteral("员工资料"), QStringLiteral("仓库资料"), QStringLiteral("尺码资料"), QStringLiteral("品牌资料"),
              QStringLiteral("其他资料"), QStringLiteral("数据导入")}},
            {QStringLiteral("采购资料"), {QStringLiteral("采购收货单"), QStringLiteral("采购退货单"), QStringLiteral("采购汇总表")}},
            {QStringLiteral("销售管理"), {QStringLiteral("销售发货单"), QStringLiteral("销售退货单"), QStringLiteral("销售汇总表")}},
            {QStringLiteral("库存管理"),
             {QStringLiteral("进仓单"), QStringLiteral("出仓单"), QStringLiteral("转仓单"), QStringLiteral("盘点单"),
              QStringLiteral("库存汇总表")}},
            {QStringLiteral("财务管理"), {QStringLiteral("付款单"), QStringLiteral("收款单"), QStringLiteral("利润表")}},
            {QStringLiteral("系统管理"), {QStringLiteral("人员权限"), QStringLiteral("备份恢复")}},
        };
        QList<NavigationGroup> out;
        for (qsizetype gi = 0; gi < table.size(); ++gi) {
            NavigationGroup group{table[gi].first, {}};
            for (qsizetype i = 0; i < table[gi].second.size(); ++i)
                group.items.append({QStringLiteral("%1%2").arg(gi + 1).arg(i, 2, 10, QLatin1Char('0')), table[gi].second[i]});
            out.append(group);
        }
        return out;
    }();
    return g;
}

// This is a linear scan over every item. On a miss it returns false and leaves *group and
// *position unchanged.
bool locate(const QString &menuId, int *group, int *position)
{
    const QList<NavigationGroup> &g = groups();
    for (qsizetype gi = 0; gi < g.size(); ++gi)
        for (qsizetype i = 0; i < g[gi].items.size(); ++i)
            if (g[gi].items[i].menuId == menuId) {
                *group = int(gi) + 1;
                *position = int(i);
                return true;
            }
    return false;
}

// Returns an empty QString when the group is outside 1..groups().size() or the position is outside
// that group's items.
QString menuId(int group, int position)
{
    const QList<NavigationGroup> &g = groups();
    if (group < 1 || group > g.size() || position < 0 || position >= g[group - 1].items.size())
        return {};
    return g[group - 1].items[position].menuId;
}

}  // namespace Navigation
