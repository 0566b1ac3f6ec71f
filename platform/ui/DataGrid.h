#pragma once
// The one table view of every window: lists, detail grids and document lines.
//
//   auto *grid = new DataGrid(parent);
//   grid->setSourceModel(model);
//   grid->setColumns({{2, "货品编码", 10}, {3, "货品名称", 41}});  // shown columns, in order
//   grid->setFooterSum(3);                    // running sum under column 3, ",0.00"
//   grid->setEditable(true);                  // cells edit through the model's setData
//   grid->setColumnReadOnly(2, true);         // ... except this column
//   grid->setEllipsis(2, [](int row) {...});  // "…" button in the edited cell of column 2
//   grid->setFrozenColumns(1);                // the first shown column stays put
//
// Columns and rows are those of the source model: setColumns() picks and
// orders the shown columns and sets their titles and widths (in characters of
// the grid's font, or in pixels); a column without a title shows the model's.
// The model speaks through roles: Qt's own (display, alignment, background
// for row colours and tinted columns, check state) and those of GridRoles.h
// (footer texts, editor length, whole-number cells, pick cells). Footer sums
// the grid keeps itself (setFooterSum) are worked out when the data changes,
// never while painting.
#include "platform/db/Money.h"
#include "platform/ui/GridRoles.h"

#include <QHash>
#include <QTableView>
#include <functional>

class DataGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int FooterRole = GridRole::Footer;
    static constexpr int MaxLengthRole = GridRole::MaxLength;
    static constexpr int WholeNumberRole = GridRole::WholeNumber;
    static constexpr int PickRole = GridRole::Pick;

    enum class Unit { Characters, Pixels };
    struct Column {
        int column = 0;     // source-model column
        QString title{};    // empty: the model's title
        int width = 0;      // 0: as wide as the title
        Unit unit = Unit::Characters;
        bool hidden = false;
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    // Shows these columns in this order and hides the others.
    void setColumns(const QList<Column> &columns);
    // Shows or hides one of the chosen columns.
    void setColumnShown(int column, bool shown);

    // Row of the source model with the cursor; -1 when none.
    int currentSourceRow() const;
    void setCurrentSourceRow(int row);
    int currentColumn() const { return currentIndex().column(); }
    // Moves the cursor to a cell (the row must be the model's).
    void setCurrentCell(int row, int column);
    // Opens the cell's editor, as a double-click would.
    void editCell(int row, int column);
    bool isEditingCell() const;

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
    // Tab and Enter move to the next cell that takes input, row after row;
    // Enter with no editor open, or past the last such cell, reports
    // enterPressed instead of activating the row.
    void setCellNavigation(bool on);
    // The next (or previous) cell after the given one that takes input.
    QModelIndex nextInputCell(const QModelIndex &from, bool forward) const;

    // Footer row: a sum of the column's values, or a fixed text. The model's
    // FooterRole text, where it gives one, comes first.
    void setFooterSum(int column, bool on = true);
    void setFooterText(int column, const QString &text);
    Money footerSum(int column) const;
    QString footerText(int column) const;

    // Leading shown columns that stay in place while the rest scroll.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozen; }
    // The title row holds this many text lines.
    void setTitleLines(int lines);
    int titleLines() const { return m_titleLines; }

    // Wide enough for the chosen columns at their widths.
    int preferredWidth() const;
    // The columns share the visible width in proportion to their set
    // widths, without horizontal scrolling; false restores the set widths.
    void setFitToWidth(bool fit);
    bool fitsToWidth() const { return m_fit; }
    // The width a column returns to on restore.
    int setWidth(int column) const;
    // Widens the shown columns whose title lines or footer text would be cut
    // (totals grow with the rows, size titles change with the goods); never
    // narrows one. Does nothing while the columns share the width.
    void widenToTexts();

    // Keeps the cell clear of the frozen columns.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Where a pick cell draws its ellipsis button in a view of this grid.
    static QRect pickButtonRect(const QTableView *view, const QModelIndex &index);

signals:
    void currentSourceRowChanged(int row);
    // Double-click or Enter on a row while the grid is not editing, in the
    // frozen columns as elsewhere.
    void rowActivated(int row);
    // A pick cell asks for its dialog; typed is the key that asked, if any.
    void pickRequested(int row, int column, const QString &typed);
    // Enter with cell navigation on (see setCellNavigation).
    void enterPressed(int row, int column);

protected:
    // Only cells of the current row open an editor: a click elsewhere first
    // has to move the row (which the owner may refuse).
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void showPicked(int row, int column);

    class Proxy;
    class Footer;
    class Delegate;
    class FrozenView;
    friend class Proxy;
    friend class Footer;
    friend class Delegate;
    friend class FrozenView;

    // Runs an edit request from either view: picks, the current-row rule,
    // and which view opens the editor.
    bool routeEdit(const QModelIndex &index, EditTrigger trigger, QEvent *event);
    bool baseEdit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
    {
        return QTableView::edit(index, trigger, event);
    }
    void baseCloseEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
    {
        QTableView::closeEditor(editor, hint);
    }
    void editorClosing(QTableView *view, QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    bool isPickCell(const QModelIndex &index) const;
    bool handlePickKey(QKeyEvent *event);
    bool pickButtonHit(const QTableView *view, const QPoint &at);
    void activated(const QModelIndex &index);
    void applyColumns();
    void applyWidths();
    void fit();
    void layoutFrozen();
    void syncFrozenColumns();
    void dataChangedFor(const QModelIndex &from, const QModelIndex &to);
    void invalidateSums();
    int widthOf(const Column &c) const;
    bool hasFooter() const;

    Proxy *m_proxy;
    Footer *m_footer;
    FrozenView *m_frozenView;
    QList<Column> m_columns;
    QHash<int, bool> m_readOnly;
    QHash<int, std::function<void(int)>> m_ellipsis;
    QHash<int, bool> m_sums;
    mutable QHash<int, Money> m_sumCache;
    QHash<int, QString> m_footerTexts;
    int m_frozen = 0;
    int m_titleLines = 1;
    bool m_editable = false;
    bool m_fit = false;
    bool m_fitting = false;
    bool m_syncingFrozen = false;
    bool m_cellNavigation = false;
};
