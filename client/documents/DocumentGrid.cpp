/*
 * Combines a main GridView, a second GridView laid over the main view's left edge for frozen
 * columns, and a GridFooter. The frozen view is a child of the main view and shares its model and
 * selection model; cross-linked scroll bars and mirrored column widths make it look like part of
 * the main grid. layoutFrozen() sizes the overlay to the width of the visible frozen columns and
 * hides it when that width is zero, so every change of width, visibility, header height or size
 * ends by calling it. Widths given to setSetWidth are remembered: fit mode scales them to the
 * viewport, and restoreWidths() applies them again.
 */
#include "client/documents/DocumentGrid.h"

#include "client/documents/GridFooter.h"
#include "client/documents/GridModel.h"
#include "client/documents/GridView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Width for columns that setSetWidth never set.
const int kDefaultWidth = 80;
}

DocumentGrid::DocumentGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new GridView(this);
    // Parented to m_view, so the geometry set in layoutFrozen() is in the main view's coordinates.
    m_frozenView = new GridView(m_view);
    m_footer = new GridFooter(m_view, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    m_view->verticalHeader()->hide();
    // Row height is the font height plus 6; the frozen view copies it so that rows line up.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setFrozenView(m_frozenView);
    m_frozenView->setMainView(m_view);
    // The frozen view takes no focus, so the current index and keyboard input stay in the main
    // view.
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    m_frozenView->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setFrameShape(QFrame::NoFrame);
    m_frozenView->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    m_frozenView->hide();

    // The two scroll bars follow each other; setValue emits valueChanged only when the value
    // changes, so the pair does not loop.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
    // Widths dragged in the main view are copied to frozen columns, and the overlay is resized
    // because its total width changed.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (c < m_frozen)
            m_frozenView->setColumnWidth(c, size);
        layoutFrozen();
    });
    // A column widened in the frozen part widens in the main view; hiding
    // a column there (size 0) does not.
    connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // The width check stops a resize from bouncing back between the two views.
        if (c < m_frozen && size > 0 && !m_frozenView->isColumnHidden(c) && m_view->columnWidth(c) != size)
            m_view->setColumnWidth(c, size);
    });
    // The viewport can resize without the grid resizing, for example when a scroll bar appears, so
    // its resizes are watched separately.
    m_view->viewport()->installEventFilter(this);
}

void DocumentGrid::setModel(GridModel *model)
{
    m_model = model;
    m_view->setModel(model);
    m_frozenView->setModel(model);
    // A shared selection model makes a selection in either view show in both.
    m_frozenView->setSelectionModel(m_view->selectionModel());
    m_footer->setModel(model);
    for (int c = 0; c < model->columnCount(); ++c)
        m_view->setColumnWidth(c, setWidth(c));
    // Applies the frozen count again so the new model's columns get hidden or shown in the frozen
    // view.
    setFrozenColumns(m_frozen);
}

void DocumentGrid::setItemDelegates(QAbstractItemDelegate *main, QAbstractItemDelegate *frozen)
{
    m_view->setItemDelegate(main);
    m_frozenView->setItemDelegate(frozen);
}

void DocumentGrid::setFrozenColumns(int n)
{
    m_frozen = qMax(0, n);
    m_view->setFrozenCount(m_frozen);
    m_frozenView->setFrozenCount(m_frozen);
    m_footer->setFrozenCount(m_frozen);
    if (m_model) {
        for (int c = 0; c < m_model->columnCount(); ++c) {
            // The frozen view shows only columns before m_frozen that the main view also shows,
            // and copies the widths of all columns.
            m_frozenView->setColumnHidden(c, c >= m_frozen || m_view->isColumnHidden(c));
            m_frozenView->setColumnWidth(c, m_view->columnWidth(c));
        }
    }
    layoutFrozen();
}

void DocumentGrid::layoutFrozen()
{
    int width = 0;
    // With 2 frozen columns 80 and 92 wide, width is 172 and the overlay is 173 wide, the extra
    // pixel holding its right border.
    if (m_model)
        for (int c = 0; c < m_frozen && c < m_model->columnCount(); ++c)
            if (!m_view->isColumnHidden(c))
                width += m_view->columnWidth(c);
    if (width == 0) {
        m_frozenView->hide();
        return;
    }
    // Equal header heights keep the frozen rows level with the main rows.
    const int header = m_view->horizontalHeader()->height();
    m_frozenView->horizontalHeader()->setFixedHeight(header);
    // Covers the header and the viewport but not the horizontal scroll bar below them.
    m_frozenView->setGeometry(m_view->frameWidth(), m_view->frameWidth(), width + 1,
                              m_view->viewport()->height() + header);
    // The scroll link fires only on change, so the position is copied once here.
    m_frozenView->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_frozenView->show();
    // Raised so that it paints over the main viewport.
    m_frozenView->raise();
}

void DocumentGrid::setFitToWidth(bool on)
{
    m_fit = on;
    m_view->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on)
        fit();
    else
        restoreWidths();
}

void DocumentGrid::fit()
{
    // m_fitting prevents re-entry while widths are being applied.
    if (!m_model || m_fitting)
        return;
    m_fitting = true;
    QList<int> visible;
    int total = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c)) {
            visible << c;
            total += setWidth(c);
        }
    const int available = m_view->viewport()->width();
    int used = 0;
    // The total > 0 check guards the division below.
    for (int i = 0; i < visible.size() && total > 0; ++i) {
        // Set widths 80, 80 and 40 (total 200) in a 500-pixel viewport give 200, 200 and then the
        // remainder 100; the last column absorbs rounding. Each column is at least 8 pixels, but
        // used counts the unclamped width.
        const int w = i + 1 == visible.size() ? available - used : setWidth(visible[i]) * available / total;
        m_view->setColumnWidth(visible[i], qMax(8, w));
        used += w;
    }
    m_fitting = false;
    layoutFrozen();
}

void DocumentGrid::setSetWidth(int column, int width)
{
    m_setWidths.insert(column, width);
    // In fit mode the width is only stored; it takes effect at the next restoreWidths().
    if (!m_fit)
        m_view->setColumnWidth(column, width);
}

int DocumentGrid::setWidth(int column) const { return m_setWidths.value(column, kDefaultWidth); }

void DocumentGrid::restoreWidths()
{
    // Restoring the widths also leaves fit mode.
    m_fit = false;
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnWidth(c, setWidth(c));
    layoutFrozen();
}

void DocumentGrid::setColumnHidden(int column, bool hidden)
{
    m_view->setColumnHidden(column, hidden);
    // The frozen view never shows a column at or beyond m_frozen.
    m_frozenView->setColumnHidden(column, hidden || column >= m_frozen);
    if (m_fit)
        fit();
    layoutFrozen();
    // The footer's cells follow the columns, so it is repainted.
    m_footer->update();
}

bool DocumentGrid::isColumnHidden(int column) const { return m_view->isColumnHidden(column); }

void DocumentGrid::setTitleLines(int lines)
{
    // At least one line: 2 lines at a font height of 14 give 2 × 14 + 8 = 36 pixels.
    m_titleLines = qMax(1, lines);
    const int height = m_titleLines * m_view->fontMetrics().height() + 8;
    m_view->horizontalHeader()->setFixedHeight(height);
    layoutFrozen();
}

int DocumentGrid::currentColumn() const { return m_view->currentIndex().column(); }

void DocumentGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fit)
        fit();
    layoutFrozen();
}

bool DocumentGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        if (m_fit)
            fit();
        layoutFrozen();
    }
    // The event is passed on, never consumed.
    return QWidget::eventFilter(watched, event);
}
