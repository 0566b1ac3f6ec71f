#pragma once
// A table view for lists and detail grids over any table model.
//
//   auto *grid = new DataGrid(parent);
//   grid->setSourceModel(model);
//   grid->setColumns({{2, "货品编码", 10}, {3, "货品名称", 41}});  // shown columns, in order
//   grid->setFooterSum(3);                    // running sum under column 3, ",0.00"
//   grid->setEditable(true);                  // cells edit through the model's setData
//   grid->setColumnReadOnly(2, true);         // ... except this column
//   grid->setEllipsis(2, [](int row) {...});  // "…" button in the edited cell of column 2
//
// Columns and rows are those of the source model: setColumns() picks and
// orders the shown columns and sets their titles and widths (in characters of
// the grid's font, or in pixels). The grid selects whole rows, one at a time.
// Read-only unless told: setEditable(false) is the default. Frozen columns,
// stacked headers, row colours and printing are not part of it yet.
#include "platform/db/Money.h"

#include <QHash>
#include <QTableView>
#include <functional>

class QIdentityProxyModel;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class Unit { Characters, Pixels };
    struct Column {
        int column = 0;     // source-model column
        QString title{};
        int width = 0;      // 0: as wide as the title
        Unit unit = Unit::Characters;
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    // Shows these columns in this order and hides the others.
    void setColumns(const QList<Column> &columns);

    // Row of the source model with the cursor; -1 when none.
    int currentSourceRow() const;
    void setCurrentSourceRow(int row);

    using QTableView::edit;
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setColumnReadOnly(int column, bool readOnly);
    // Writes what is typed in an open cell editor to the model and closes it.
    void commitEditor();
    // While the grid is editable, cells of the column show a "…" button;
    // pressing it (or F2 / Alt+Down in the cell) calls pick with the row.
    void setEllipsis(int column, std::function<void(int row)> pick);
    // Runs the column's pick for the current row, as the button does.
    bool pickCurrent(int column);

    // Footer row: a sum of the column's values, or a fixed text.
    void setFooterSum(int column, bool on = true);
    void setFooterText(int column, const QString &text);
    Money footerSum(int column) const;
    QString footerText(int column) const;

    // Wide enough for the chosen columns at their widths.
    int preferredWidth() const;

    // Stretches the columns over the grid's width; false restores the widths.
    void setFitToWidth(bool fit);
    bool fitsToWidth() const { return m_fit; }

signals:
    void currentSourceRowChanged(int row);
    // Double-click or Enter on a row while the grid is not editing.
    void rowActivated(int row);

protected:
    // Only cells of the current row open an editor: a click elsewhere first
    // has to move the row (which the owner may refuse).
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Proxy;
    class Footer;
    class EllipsisDelegate;
    friend class Proxy;
    friend class Footer;
    friend class EllipsisDelegate;

    void applyWidths();
    int columnWidth(const Column &c) const;

    Proxy *m_proxy;
    Footer *m_footer;
    QList<Column> m_columns;
    QHash<int, bool> m_readOnly;
    QHash<int, std::function<void(int)>> m_ellipsis;
    QHash<int, bool> m_sums;
    QHash<int, QString> m_footerTexts;
    bool m_editable = false;
    bool m_fit = false;
};
