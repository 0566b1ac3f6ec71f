#pragma once
// Stock on hand in the size cells of the line being entered: a small grey
// figure in each cell's corner and, for the status bar, the figures of the
// current cell. The figures are of the line's goods and colour in the
// document's stock warehouse (a transfer's source), or over every warehouse
// while the document names none, marked so. One grouped query when the
// goods, colour or warehouse changes, or after the document was written;
// typing sizes asks nothing.
#include "engine/documents/StockOnHandQuery.h"

#include <QObject>
#include <QString>

class DataGrid;
class DatasetModel;
class Dataset;
class DataModule;
struct DocumentDescription;
class QPainter;
class QStyleOptionViewItem;
class QModelIndex;

class StockHints : public QObject {
    Q_OBJECT
public:
    StockHints(const DocumentDescription &description, DataModule *dm, DataGrid *grid, DatasetModel *model,
               QObject *parent = nullptr);

    // Shown while lines are entered; hidden while the document is browsed.
    void setActive(bool active);
    // Looks at the line and the warehouse again; asks only when they changed.
    void follow();
    // The figures are stale (the document or the stock was written).
    void invalidate();

    bool isShown() const { return m_active && m_valid; }
    // Size k (1..8) of the line being entered; only while shown.
    qint64 figure(int k) const { return m_sizes[k - 1]; }
    bool overAllWarehouses() const { return m_warehouse.isEmpty(); }
    QString text() const { return m_text; }
    // How many times the stock was asked for.
    int queries() const { return m_queries; }

    static QString allWarehousesText();  // "全部仓库"

signals:
    void textChanged(const QString &text);

private:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void updateText();
    QString warehouse() const;

    DataModule *m_dm;
    Dataset *m_lines;
    Dataset *m_header;
    DataGrid *m_grid;
    DatasetModel *m_model;
    QString m_stockField;
    bool m_active = false;
    bool m_valid = false;
    QString m_goods, m_colour, m_warehouse;
    StockOnHandQuery::Sizes m_sizes{};
    QString m_text;
    int m_queries = 0;
};
