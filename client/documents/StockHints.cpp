/*
 * Keeps stock-on-hand figures for the line being entered and shows them in two ways: painted in
 * the corner of size cells through the size cell delegate's overlay, and as status text sent with
 * textChanged. follow() reads the goods and colour from the line dataset and the warehouse from
 * the header, and it queries StockOnHandQuery only when one of them changed or the cache was
 * marked stale. invalidate() and setActive() clear m_valid so the next follow() asks again.
 * paint() and updateText() read only the cached m_sizes, so they cost no query on repaints or cell
 * moves.
 */
#include "client/documents/StockHints.h"

#include "client/documents/DocumentDescription.h"
#include "client/documents/SizeCellDelegate.h"
#include "client/frame/DatasetModel.h"
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "schema/SizeColumns.h"

#include <QPainter>

namespace {

QString valueText(const QVariant &v) { return Dataset::valueText(v); }

// A "x_3" field gives size 3. A field without the prefix gives 0, and callers treat 0 as "not a
// size column".
int sizeNumber(const QString &field) { return field.startsWith(u"x_") ? field.mid(2).toInt() : 0; }

}  // namespace

QString StockHints::allWarehousesText() { return QStringLiteral("全部仓库"); }

StockHints::StockHints(const DocumentDescription &description, DataModule *dm, DataGrid *grid, DatasetModel *model,
                       QObject *parent)
    : QObject(parent), m_dm(dm), m_lines(dm->dataset(description.lineDataset)),
      m_header(dm->dataset(description.headerDataset)), m_grid(grid), m_model(model)
{
    // The stock field is used only when the header dataset has it. Otherwise m_stockField stays
    // empty, warehouse() returns empty, and the figures cover every warehouse.
    if (m_header && m_header->fieldIndex(description.kind.stockField) >= 0)
        m_stockField = description.kind.stockField;
    // The delegate calls this for each cell it draws, and paint() decides which cells get a
    // figure.
    SizeCellDelegate::of(grid, model)->addOverlay(
        [this](QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) { paint(p, option, index); });
    // Picks and typing reach the grid as changes of the current row.
    connect(model, &QAbstractItemModel::dataChanged, this, &StockHints::follow);
    connect(model, &QAbstractItemModel::modelReset, this, &StockHints::follow);
    connect(m_lines, &Dataset::currentChanged, this, &StockHints::follow);
    connect(m_lines, &Dataset::stateChanged, this, &StockHints::follow);
    if (m_header) {
        // Changes to the header's current row, its row data or a reset can change the warehouse or
        // mean the document was written, so the cache is dropped and asked for again.
        connect(m_header, &Dataset::currentChanged, this, &StockHints::invalidate);
        connect(m_header, &Dataset::rowChanged, this, &StockHints::invalidate);
        connect(m_header, &Dataset::rowsReset, this, &StockHints::invalidate);
    }
    // Moving the current cell changes only which size the status text names, so no query is
    // needed.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &StockHints::updateText);
}

void StockHints::setActive(bool active)
{
    // Clearing validity means turning the hints back on always queries afresh, even for the same
    // goods and colour.
    m_active = active;
    m_valid = false;
    follow();
}

void StockHints::invalidate()
{
    m_valid = false;
    follow();
}

QString StockHints::warehouse() const
{
    return m_stockField.isEmpty() ? QString() : valueText(m_header->value(m_stockField));
}

void StockHints::follow()
{
    // A line counts only while active, with the lines open and either being edited or positioned
    // on a row. Otherwise goods and colour come out empty.
    const bool onLine = m_active && m_lines->isOpen() && (m_lines->isEditing() || m_lines->currentRow() >= 0);
    const QString goods = onLine ? valueText(m_lines->value(QStringLiteral("goodsid"))) : QString();
    const QString colour = onLine ? valueText(m_lines->value(QStringLiteral("colorno"))) : QString();
    const QString where = warehouse();
    if (goods.isEmpty() || colour.isEmpty()) {
        // The reset runs once: after that, m_valid is false and m_goods is empty, so repeated
        // calls without a line do no repaint.
        if (m_valid || !m_goods.isEmpty()) {
            m_valid = false;
            m_goods.clear();
            m_grid->viewport()->update();
            updateText();
        }
        return;
    }
    // Typing a quantity fires dataChanged, but the goods, colour and warehouse are unchanged, so
    // the call returns here without a query.
    if (m_valid && goods == m_goods && colour == m_colour && where == m_warehouse)
        return;
    m_goods = goods;
    m_colour = colour;
    m_warehouse = where;
    // The count goes up before the query runs, so failed queries are counted too.
    ++m_queries;
    const db::Result r = StockOnHandQuery::sizes(m_dm->database(), goods, colour, where, &m_sizes);
    // After a failure the new key is remembered but m_valid stays false, so nothing is shown and
    // the next follow() asks again.
    m_valid = r.ok();
    if (!r.ok())
        Prompt::error(r.message(), m_grid);
    m_grid->viewport()->update();
    updateText();
}

void StockHints::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the row the model reports as currentDisplayRow gets figures.
    if (!isShown() || index.row() != m_model->currentDisplayRow())
        return;
    const int k = sizeNumber(m_model->column(index.column()).field);
    // The range 1..sizeLimit keeps the index k - 1 inside m_sizes.
    if (k < 1 || k > m_model->sizeLimit())
        return;
    const qint64 n = m_sizes[k - 1];
    painter->save();
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.7);
    painter->setFont(small);
    // A negative stock figure is drawn reddish; zero or more is drawn grey.
    painter->setPen(n < 0 ? QColor(176, 96, 96) : QColor(128, 128, 128));
    // Top left: typed quantities sit on the right.
    const QString figure = (overAllWarehouses() ? QStringLiteral("Σ") : QString()) + QString::number(n);
    painter->drawText(option.rect.adjusted(2, 1, -1, -1), Qt::AlignLeft | Qt::AlignTop, figure);
    painter->restore();
}

void StockHints::updateText()
{
    QString t;
    if (isShown()) {
        const QString where = overAllWarehouses() ? allWarehousesText() : m_warehouse;
        const QModelIndex current = m_grid->currentIndex();
        // k names a size only when the current cell lies on the entered line and in a size column;
        // otherwise it is 0 and the text lists every size.
        const int k = current.isValid() && current.row() == m_model->currentDisplayRow()
                          ? sizeNumber(m_model->column(current.column()).field) : 0;
        // Sizes are named by the grid's header captions, so the status text uses the same names as
        // the columns.
        auto sizeName = [&](int size) {
            const int c = m_model->columnOf(schema::SizeColumns::name(size));
            return m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        };
        if (k >= 1 && k <= m_model->sizeLimit()) {
            t = QStringLiteral("库存（%1）%2：%3").arg(where, sizeName(k)).arg(m_sizes[k - 1]);
        } else {
            QStringList figures;
            for (int size = 1; size <= m_model->sizeLimit(); ++size)
                figures << QStringLiteral("%1 %2").arg(sizeName(size)).arg(m_sizes[size - 1]);
            // For example, with two sizes captioned S and M holding 3 and -1, the figures read "S
            // 3  M -1".
            t = QStringLiteral("库存（%1）%2 %3：").arg(where, m_goods, m_colour) + figures.join(QStringLiteral("  "));
        }
    }
    // Hiding yields an empty text, so textChanged fires once on hiding and not on each later call.
    if (t == m_text)
        return;
    m_text = t;
    emit textChanged(t);
}
