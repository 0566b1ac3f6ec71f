/*
 * A table view in which Tab and Enter skip to the cells that accept input, and pick cells ask for
 * a dialog instead of opening an editor. Views may work as a pair, with a frozen view laid over
 * the main view's leading columns. The frozen view has m_main set and the main view has m_frozen
 * set. Keys, cursor moves and edits belonging to the other side are forwarded, and the signals are
 * always emitted from the main view.
 */
#include "client/documents/GridView.h"

#include "client/documents/GridModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setTabKeyNavigation(true);
}

GridModel *GridView::gridModel() const { return qobject_cast<GridModel *>(model()); }

bool GridView::isPickCell(const QModelIndex &index) const
{
    const GridModel *m = gridModel();
    // A pick cell is one whose column has a pick and which the model currently lets be edited.
    return m && index.isValid() && m->column(index.column()).pick && (m->flags(index) & Qt::ItemIsEditable);
}

QRect GridView::pickButtonRect(const QModelIndex &index) const
{
    const QRect cell = visualRect(index);
    // The button is at most 18 pixels wide and never wider than half the cell.
    const int w = qMin(18, cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

QModelIndex GridView::nextEditable(const QModelIndex &from, bool forward) const
{
    const GridModel *m = gridModel();
    // Hidden columns are checked on the main view, even when this is called on the frozen one.
    const GridView *main = m_main ? m_main : this;
    if (!m || !from.isValid())
        return {};
    const int columns = m->columnCount();
    int row = from.row();
    int column = from.column();
    for (;;) {
        column += forward ? 1 : -1;
        // Walking past either end of a row wraps to the first or last column of the next or
        // previous row. Past the first or last row there is no cell, and an invalid index comes
        // back.
        if (column >= columns || column < 0) {
            row += forward ? 1 : -1;
            if (row >= m->rowCount() || row < 0)
                return {};
            column = forward ? 0 : columns - 1;
        }
        const QModelIndex candidate = m->index(row, column);
        if (main->isColumnHidden(column))
            continue;
        // The sizes of another row open once that row is current.
        if ((m->flags(candidate) & Qt::ItemIsEditable) || (row != from.row() && m->column(column).pick && m->isEditable()))
            return candidate;
    }
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (m_main)
        return m_main->moveCursor(cursorAction, modifiers);
    const GridModel *m = gridModel();
    if (m && m->isEditable() && (cursorAction == MoveNext || cursorAction == MovePrevious)) {
        const QModelIndex next = nextEditable(currentIndex(), cursorAction == MoveNext);
        return next.isValid() ? next : currentIndex();
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_main || !m_frozen || !m_frozen->isVisible() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *bar = horizontalScrollBar();
    const int across = bar->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < m_frozenCount) {
        bar->setValue(across);  // a frozen cell is always in sight
        return;
    }
    const int left = visualRect(index).left();
    const int covered = m_frozen->width() - 1;
    // If the cell's left edge lies under the frozen overlay, the view scrolls back by the covered
    // part. With left 50 under an overlay 200 wide, covered is 199 and the bar moves 149 to the
    // left.
    if (left < covered)
        bar->setValue(bar->value() + left - covered);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    GridView *main = m_main ? m_main : this;
    if (isPickCell(index)) {
        QString typed;
        if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress)
            typed = static_cast<QKeyEvent *>(event)->text();
        // A double-click, the edit key or a printable key opens the pick, and the typed key is
        // passed along. Returning false keeps any editor from opening on a pick cell.
        const bool asks = trigger == DoubleClicked || trigger == EditKeyPressed || trigger == AllEditTriggers
                          || (trigger == AnyKeyPressed && !typed.trimmed().isEmpty() && typed.at(0).isPrint());
        if (asks)
            emit main->pickRequested(index, typed.trimmed());
        return false;
    }
    // Each view opens editors only for its own columns and hands the others to the view that shows
    // them.
    if (m_main && index.column() >= m_frozenCount)
        return m_main->startEdit(index, trigger, event);
    if (!m_main && m_frozen && m_frozen->isVisible() && index.column() < m_frozenCount)
        return m_frozen->startEdit(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    GridView *main = m_main ? m_main : this;
    const QModelIndex current = currentIndex();
    // This is decided before closing, because closing with EditNextItem would move the cell. At
    // the end of the input cells, the hint is cleared so the base view stays put.
    const bool atEnd = hint == QAbstractItemDelegate::EditNextItem && !main->nextEditable(current, true).isValid();
    const bool enter = editor && editor->property("enterPressed").toBool();
    QTableView::closeEditor(editor, atEnd ? QAbstractItemDelegate::NoHint : hint);
    if (atEnd && enter) {
        main->setFocus();
        emit main->enterPressed(current);
    }
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (m_main) {
        // The frozen view never keeps the keyboard.
        m_main->setFocus();
        QApplication::sendEvent(m_main, event);
        return;
    }
    const QModelIndex current = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        emit enterPressed(current);
        event->accept();
        return;
    }
    // F4 or Alt+Down on a pick cell opens its dialog with nothing typed.
    if (isPickCell(current) && (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)))) {
        emit pickRequested(current, {});
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A left click inside the pick button makes the cell current and asks for its dialog, skipping
    // the base view's press handling.
    if (event->button() == Qt::LeftButton && isPickCell(index) && pickButtonRect(index).contains(event->position().toPoint())) {
        setCurrentIndex(index);
        emit (m_main ? m_main : this)->pickRequested(index, {});
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}
