/*
 * Serves a fixed list of drill-down rows as a flat table. data gives the display text and
 * alignment for each column, while headerData gives the titles and, under GridRole::Footer, the
 * sums that footer computes from all rows on each request. Size positions occupy columns FirstSize
 * to Quantity - 1, and each reads the row's sizes array at its offset from FirstSize.
 */
#include "client/reports/DrillDownModel.h"

#include "platform/ui/GridRoles.h"

DrillDownModel::DrillDownModel(QList<DrillDownRow> rows, QString partnerTitle, QStringList sizeTitles, QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_partnerTitle(std::move(partnerTitle)), m_sizeTitles(std::move(sizeTitles))
{
}

int DrillDownModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int DrillDownModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant DrillDownModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    if (role == Qt::TextAlignmentRole)
        return int((c >= FirstSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const DrillDownRow &r = m_rows.at(index.row());
    switch (c) {
    case No: return r.no;
    case Date: return r.date.toString(QStringLiteral("yyyy-MM-dd"));
    case Partner: return m_partnerTitle.isEmpty() ? r.type : r.partner;
    case Warehouse: return r.warehouse;
    case Quantity: return QString::number(r.quantity);
    case Amount: return r.amount.toDisplayString();
    // Columns 4 to 11 land here: column 6, for example, reads sizes[2], and a zero shows as a
    // blank cell.
    default: {
        const qint64 n = r.sizes[c - FirstSize];
        return n == 0 ? QString() : QString::number(n);
    }
    }
}

QString DrillDownModel::footer(int column) const
{
    if (column == No)
        return QStringLiteral("合计");
    if (column == Amount) {
        Money sum;
        for (const DrillDownRow &r : m_rows)
            sum += r.amount;
        return sum.toDisplayString();
    }
    // Date, partner and warehouse have no sum.
    if (column < FirstSize)
        return {};
    qint64 sum = 0;
    for (const DrillDownRow &r : m_rows)
        sum += column == Quantity ? r.quantity : r.sizes[column - FirstSize];
    return QString::number(sum);
}

QVariant DrillDownModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == GridRole::Footer)
        return footer(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case No: return QStringLiteral("单据号");
    case Date: return QStringLiteral("日期");
    case Partner: return m_partnerTitle.isEmpty() ? QStringLiteral("类型") : m_partnerTitle;
    case Warehouse: return QStringLiteral("仓库名称");
    case Quantity: return QStringLiteral("数量");
    case Amount: return QStringLiteral("金额");
    // A size column takes the title at its position, or an empty one when sizeTitles is shorter.
    default: return m_sizeTitles.value(section - FirstSize);
    }
}
