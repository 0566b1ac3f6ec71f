#pragma once
// The result rows of one run, read inside the run's own transaction, so that
// what a clerk looks at is his run even when another workstation refills the
// work tables afterwards. Rows are in the result table's column order with
// natural Qt types (Money for money).
#include "engine/reports/PivotCriteria.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class PivotResult {
public:
    PivotResult() = default;
    PivotResult(QStringList columns, QList<QVariantList> rows, QString brandColumn);

    const QStringList &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const { return m_rows; }
    int column(const QString &name) const { return m_columns.indexOf(name); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    bool matches(const QVariantList &row, const GoodsCriteria &goods) const;
    // The rows that pass the goods criteria, in result order.
    QList<QVariantList> filtered(const GoodsCriteria &goods) const;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_goods = -1, m_colour = -1, m_brand = -1, m_kind = -1;
};
