/*
 * Presents a PivotResult as a table model. The full result is kept, and the rows that pass the
 * goods criteria are copied into m_rows; every count, cell, footer and highlight works on those
 * shown rows only. setResult and setGoodsCriteria both refilter, reset the model and put the
 * current row back on the first shown row. setSizeTitles and setCurrentRow only signal the header
 * sections or rows they change.
 */
#include "client/reports/PivotResultModel.h"

#include "platform/db/Money.h"
#include "platform/ui/GridRoles.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

#include <QColor>

namespace {
bool isMoney(const QVariant &v) { return v.metaType() == QMetaType::fromType<Money>(); }
}  // namespace

PivotResultModel::PivotResultModel(const PivotReportDescription &description, QObject *parent)
    : QAbstractTableModel(parent), m_d(description)
{
    // The columns are known before the first run.
    QStringList columns;
    // An account set without the family's stage-3 table leaves the model with no columns until
    // setResult supplies them.
    if (const schema::Table *t = schema::accountSet().table(m_d.family->stage3))
        for (const schema::Column &c : t->columns)
            columns << c.name;
    m_result = PivotResult(columns, {}, m_d.family->resultBrand);
}

void PivotResultModel::setResult(const PivotResult &result)
{
    beginResetModel();
    m_result = result;
    m_rows = m_result.filtered(m_goods);
    // -1 means there is no current row, and both setCurrentRow and the background colour treat it
    // that way.
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
}

void PivotResultModel::setGoodsCriteria(const GoodsCriteria &goods)
{
    beginResetModel();
    m_goods = goods;
    m_rows = m_result.filtered(m_goods);
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
}

void PivotResultModel::setSizeTitles(const QStringList &titles)
{
    m_sizeTitles = titles;
    const int first = column(schema::SizeColumns::name(1));
    // Without an x_1 column nothing is signalled. Otherwise the eight sections from x_1's column
    // on are refreshed, which covers x_1..x_8 only while those columns sit side by side.
    if (first >= 0)
        emit headerDataChanged(Qt::Horizontal, first, first + 7);
}

void PivotResultModel::setCurrentRow(int row)
{
    const int old = m_current;
    m_current = row;
    // Both the row losing the highlight and the row gaining it are repainted; -1 or a row past the
    // end is skipped.
    for (int r : {old, row})
        if (r >= 0 && r < m_rows.size())
            emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant PivotResultModel::value(int row, const QString &field) const
{
    // An unknown row gives an empty list and an unknown field gives column -1, so either case
    // yields an invalid QVariant.
    return m_rows.value(row).value(column(field));
}

int PivotResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int PivotResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_result.columns().size();
}

const PivotReportDescription::Column *PivotResultModel::describe(int column) const
{
    const QString field = m_result.columns().value(column);
    for (const auto &c : m_d.columns)
        if (c.field == field)
            return &c;
    return nullptr;
}

QVariant PivotResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant v = m_rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (!isMoney(v))
            return v;
        const auto *c = describe(index.column());
        // The description's money flag picks the display form; other money columns show the plain
        // decimal text.
        return c && c->money ? v.value<Money>().toDisplayString() : v.value<Money>().toDecimalString();
    }
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole:
        if (v.typeId() == QMetaType::LongLong || isMoney(v))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (index.row() == m_current)
            return QColor(221, 221, 255);
        return {};
    default: return {};
    }
}

QString PivotResultModel::footer(int column) const
{
    const auto *c = describe(column);
    if (!c)
        return {};
    // The goodsid column holds the footer's fixed label instead of a sum.
    if (c->field == u"goodsid")
        return QStringLiteral("合计");
    if (!c->sum)
        return {};
    if (c->money) {
        Money sum;
        for (const QVariantList &row : m_rows)
            sum += Money::fromVariant(row.value(column));
        return sum.toDisplayString();
    }
    qlonglong sum = 0;
    for (const QVariantList &row : m_rows)
        sum += row.value(column).toLongLong();
    return QString::number(sum);
}

QVariant PivotResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == GridRole::Footer)
        return footer(section);
    if (role != Qt::DisplayRole)
        return {};
    const QString field = m_result.columns().value(section);
    if (field.startsWith(u"x_")) {
        // For example, field x_3 gives index 2, the third size title; a missing title gives an
        // empty text.
        const int k = field.mid(2).toInt() - 1;
        return m_sizeTitles.value(k);
    }
    const auto *c = describe(section);
    return c && !c->title.isEmpty() ? c->title : field;
}
