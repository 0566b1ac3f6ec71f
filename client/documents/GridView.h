#pragma once
// The table view of a DocumentGrid. Tab and Enter move to the next cell that
// accepts input; cells with a pick (goods, colour) ask for their dialog
// instead of opening an editor. The view over the frozen leading columns is a
// second GridView lying on top of the main one; each hands the cells of the
// other side over, so editing works on both.
#include <QTableView>

class GridModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    // The frozen view passes keys and cells of unfrozen columns to main.
    void setMainView(GridView *main) { m_main = main; }
    void setFrozenView(GridView *frozen) { m_frozen = frozen; }
    void setFrozenCount(int n) { m_frozenCount = n; }

    GridModel *gridModel() const;
    // The next (or previous) cell of the row, then of the following rows,
    // that accepts input; invalid when there is none.
    QModelIndex nextEditable(const QModelIndex &from, bool forward) const;
    // Opens the cell's editor, as a double-click would.
    void editCell(const QModelIndex &index) { QAbstractItemView::edit(index); }
    bool isEditingCell() const { return state() == EditingState; }
    bool startEdit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
    {
        return QTableView::edit(index, trigger, event);
    }
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // Keeps the cell clear of the frozen columns lying over the left edge.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Where a pick cell draws its ellipsis button.
    QRect pickButtonRect(const QModelIndex &index) const;

signals:
    // A pick cell wants its dialog; typed is the key that asked, if any.
    void pickRequested(const QModelIndex &index, const QString &typed);
    // Enter on a cell while no editor is open.
    void enterPressed(const QModelIndex &index);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Enter in the last cell that takes input reports enterPressed, so the window can add a line.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool isPickCell(const QModelIndex &index) const;

    GridView *m_main = nullptr;
    GridView *m_frozen = nullptr;
    int m_frozenCount = 0;
};
