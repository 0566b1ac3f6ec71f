/*
 * Keeps a run's rows with their column names. The constructor looks up the positions of the goods,
 * colour, brand and kind columns once, and a position is -1 when that column is missing. matches
 * and filtered then compare rows by those positions.
 */
#include "engine/reports/PivotResult.h"

PivotResult::PivotResult(QStringList columns, QList<QVariantList> rows, QString brandColumn)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    m_goods = column(QStringLiteral("goodsid"));
    m_colour = column(QStringLiteral("colorno"));
    m_brand = column(brandColumn);
    m_kind = column(QStringLiteral("kind"));
}

bool PivotResult::matches(const QVariantList &row, const GoodsCriteria &goods) const
{
    const auto same = [&row](int position, const QString &wanted) {
        // An empty criterion passes every row. A non-empty criterion on a missing column (-1)
        // fails every row.
        return wanted.isEmpty() || (position >= 0 && row.value(position).toString() == wanted);
    };
    return same(m_goods, goods.goodsid) && same(m_colour, goods.colorno) && same(m_brand, goods.brand)
        && same(m_kind, goods.kind);
}

QList<QVariantList> PivotResult::filtered(const GoodsCriteria &goods) const
{
    // With no goods criteria, all rows are returned unchanged.
    if (goods.isEmpty())
        return m_rows;
    QList<QVariantList> out;
    for (const QVariantList &row : m_rows)
        if (matches(row, goods))
            out << row;
    return out;
}
