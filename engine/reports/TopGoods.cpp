/*
 * Ranks goods by one column of a pivot result. Each row's value is added to its goods code's
 * running total, the totals are ordered largest first, and the list is cut to count. Ties keep the
 * order in which each goods code first appears.
 */
#include "engine/reports/TopGoods.h"

#include <QHash>
#include <algorithm>

namespace TopGoods {

QList<Bar> rank(const PivotResult &result, const QList<QVariantList> &rows, const QString &field, int count)
{
    const int goods = result.column(QStringLiteral("goodsid"));
    const int name = result.column(QStringLiteral("name"));
    const int value = result.column(field);
    // A missing goods or value column, or a count of zero or less, gives no bars; a missing name
    // column only leaves the names empty.
    if (goods < 0 || value < 0 || count <= 0)
        return {};
    QList<Bar> bars;
    QHash<QString, qsizetype> index;
    for (const QVariantList &row : rows) {
        const QString code = row.value(goods).toString();
        auto it = index.constFind(code);
        if (it == index.cend()) {
            it = index.insert(code, bars.size());
            bars.append({code, name >= 0 ? row.value(name).toString() : QString(), Money()});
        }
        // For example, rows A 2, B 5, A 4 give the bars A 6 and B 5.
        bars[*it].value += Money::fromVariant(row.value(value));
    }
    // Ties keep the result's order, so the chart reads like the grid.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar &a, const Bar &b) { return a.value > b.value; });
    if (bars.size() > count)
        bars.resize(count);
    return bars;
}

}  // namespace TopGoods
