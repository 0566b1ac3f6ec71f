/*
 * A table view that shows a source model through an identity proxy, which adds column titles and
 * editability. On top of it come optional frozen leading columns, drawn by a second view laid over
 * the left edge; a footer row of fixed texts or sums beneath the cells; and pick cells that ask
 * for a value through a button or key instead of typing. Both views share the proxy and its
 * selection model, and the frozen view hands keys, cursor moves, edits and closing editors back to
 * the grid, which decides which view opens an editor. Column choices flow from setColumns()
 * through applyColumns() and applyWidths() to fit(), syncFrozenColumns() and layoutFrozen().
 * Footer sums are cached per column and dropped on data changes, row inserts and removals, and
 * resets.
 */
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// Width of a column that has neither a set width nor a title.
const int kDefaultWidth = 80;

// Footer alignment goes by the first character alone: "-3" and "12" align right, "Total" aligns
// left, and an empty text counts as not numeric.
bool looksNumeric(const QString &text) { return !text.isEmpty() && (text.at(0).isDigit() || text.at(0) == u'-'); }

}  // namespace

// Titles and editability on top of the source model.
class DataGrid::Proxy : public QIdentityProxyModel {
public:
    explicit Proxy(DataGrid *grid) : QIdentityProxyModel(grid), m_grid(grid) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The first Column entry for the section that has a non-empty title replaces the source's
        // title; without one the source's title shows.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            for (const Column &c : std::as_const(m_grid->m_columns))
                if (c.column == section && !c.title.isEmpty())
                    return c.title;
        // The row header only marks the current row.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The order of the tests matters: a grid that is not editable removes editing everywhere,
        // pick columns included, and only then do pick columns override a read-only mark.
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        const int column = index.column();
        if (!m_grid->m_editable)
            return f & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        // A pick column opens its button even where typing is not allowed.
        if (m_grid->m_ellipsis.contains(column))
            return f | Qt::ItemIsEditable;
        // A column never marked reads as false, that is, editable.
        if (m_grid->m_readOnly.value(column))
            return f & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }

private:
    DataGrid *m_grid;
};

// The footer row under the cells, aligned with the columns as they scroll;
// the frozen columns' cells stay put.
class DataGrid::Footer : public QWidget {
public:
    explicit Footer(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        const QHeaderView *header = m_grid->horizontalHeader();
        // Total width of the frozen columns, the edge the scrolled cells are clipped at; frozen
        // columns 80 and 60 pixels wide give 140.
        int frozenRight = 0;
        for (int section = 0; section < header->count(); ++section)
            if (header->visualIndex(section) < m_grid->m_frozen)
                frozenRight += header->sectionSize(section);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const bool frozen = header->visualIndex(section) < m_grid->m_frozen;
            // Frozen cells sit at their fixed position from the left, while the others take their
            // position shifted by the horizontal scroll, matching the cells above.
            const int x = frozen ? header->sectionPosition(section) : header->sectionViewportPosition(section);
            const QRect cell(x, 0, header->sectionSize(section), height());
            p.save();
            // Clipping at the frozen edge keeps a scrolled cell from being drawn under the frozen
            // footer cells.
            if (!frozen)
                p.setClipRect(QRect(frozenRight, 0, qMax(0, width() - frozenRight), height()));
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            const QString text = m_grid->footerText(section);
            if (!text.isEmpty()) {
                p.setPen(palette().color(QPalette::ButtonText));
                const QRect inner = cell.adjusted(3, 0, -3, 0);
                // The text is cut with an ellipsis to fit 3 pixels inside each side of the cell.
                p.drawText(inner, int((looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                           p.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
            }
            p.restore();
        }
    }

private:
    DataGrid *m_grid;
};

// The leading columns, laid over the left edge of the grid's viewport. It
// shares the grid's model and selection and hands keys and edits back to
// the grid, so the frozen cells behave as the others do.
class DataGrid::FrozenView : public QTableView {
public:
    explicit FrozenView(DataGrid *grid) : QTableView(grid), m_grid(grid)
    {
        // Without focus the grid keeps the current cell and the keyboard, and this view only
        // mirrors it.
        setFocusPolicy(Qt::NoFocus);
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
        horizontalHeader()->setHighlightSections(false);
    }
    // These base helpers reach QTableView's own editing steps on this view, passing by the
    // overrides below that send everything back to the grid.
    bool baseEdit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
    {
        return QTableView::edit(index, trigger, event);
    }
    void baseCloseEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
    {
        QTableView::closeEditor(editor, hint);
    }
    bool isEditing() const { return state() == EditingState; }
    void baseCommit(QWidget *editor) { commitData(editor); }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // The grid decides whether and where the edit opens, so frozen cells follow the same rules
        // as the rest.
        return m_grid->routeEdit(index, trigger, event);
    }
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Routed through the grid so that the end-of-row and Enter handling is the same as in the
        // grid.
        m_grid->editorClosing(this, editor, hint);
    }
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override
    {
        // Cursor moves come from the grid, so Tab order runs across frozen and scrolled columns
        // alike.
        return m_grid->moveCursor(cursorAction, modifiers);
    }
    void scrollTo(const QModelIndex &index, ScrollHint hint) override
    {
        // Only rows scroll here; the grid follows through the scroll bars.
        QTableView::scrollTo(index, hint);
        // Its columns stay at the left of the overlay however the rows are scrolled.
        horizontalScrollBar()->setValue(0);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The frozen columns never keep the keyboard.
        m_grid->setFocus();
        // The key is handled as if it had been pressed in the grid.
        QApplication::sendEvent(m_grid, event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A click on a pick button is taken here and does not select or start editing in the usual
        // way.
        if (event->button() == Qt::LeftButton && m_grid->pickButtonHit(this, event->position().toPoint())) {
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
        // After a normal click, focus goes back to the grid so that further keys go there.
        m_grid->setFocus();
    }

private:
    DataGrid *m_grid;
};

namespace {

// A cell that cannot be typed into but offers a "…" button.
class EllipsisEditor : public QWidget {
public:
    // The text cannot be edited, so the value changes only through the button, whose click runs
    // pick.
    EllipsisEditor(QWidget *parent, std::function<void()> pick) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_text = new QLineEdit(this);
        m_text->setReadOnly(true);
        m_text->setFrame(false);
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("…"));
        button->setObjectName(QStringLiteral("ellipsis"));
        layout->addWidget(m_text, 1);
        layout->addWidget(button);
        // Focusing the editor lands on its text box.
        setFocusProxy(m_text);
        connect(button, &QToolButton::clicked, this, std::move(pick));
    }
    void setText(const QString &text) { m_text->setText(text); }

private:
    QLineEdit *m_text;
};

}  // namespace

// Editors of the grid's cells: the ellipsis cell, whole-number cells that
// give the model every keystroke, and text cells limited to the model's
// length. Each view has its own: a delegate talks to every view it serves.
class DataGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_grid->m_ellipsis.contains(index.column())) {
            const int column = index.column();
            const int row = index.row();
            DataGrid *grid = m_grid;
            // Captures the grid and plain row and column numbers rather than the index. The pick
            // function is looked up at click time, so the current one set by setEllipsis() is
            // used; when it was removed, only the refresh runs.
            return new EllipsisEditor(parent, [grid, column, row] {
                if (auto pick = grid->m_ellipsis.value(column))
                    pick(row);
                grid->showPicked(row, column);
            });
        }
        // Whole-number cells get a right-aligned edit box limited to -999999 to 999999 that pushes
        // each change to the model.
        if (index.data(WholeNumberRole).toBool()) {
            auto *edit = new QLineEdit(parent);
            edit->setObjectName(QStringLiteral("sizeEditor"));
            edit->setFrame(false);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit->setValidator(new QIntValidator(-999999, 999999, edit));
            // Live: the model takes every keystroke that makes a number (or
            // none); a sign alone waits for its digits.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                if (!isPartialNumber(edit))
                    emit const_cast<Delegate *>(this)->commitData(edit);
            });
            return edit;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A length of 0 or a missing role means no limit.
        const int length = index.data(MaxLengthRole).toInt();
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && length > 0)
            edit->setMaxLength(length);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // dynamic_cast because EllipsisEditor declares no Q_OBJECT, so qobject_cast cannot
        // identify it.
        if (auto *e = dynamic_cast<EllipsisEditor *>(editor)) {
            e->setText(index.data(Qt::DisplayRole).toString());
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // Leaves the cursor where it is while the model echoes the typing,
            // and a sign typed ahead of the digits where it is.
            const QString text = index.data(Qt::EditRole).toString();
            // Example: the user types "12", commitData stores it and the model echoes "12"; the
            // texts match, so the text is not set again. After typing only "-", the echoed old
            // value is not written over the sign.
            if (edit->text() != text && !isPartialNumber(edit))
                edit->setText(text);
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The pick writes the row itself.
        if (!dynamic_cast<EllipsisEditor *>(editor))
            QStyledItemDelegate::setModelData(editor, model, index);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // option.widget tells which of the two views is painting, so the button is drawn only on
        // that view's current row.
        const auto *view = qobject_cast<const QTableView *>(option.widget);
        if (!view || index.row() != view->currentIndex().row() || !m_grid->isPickCell(index))
            return;
        // Inset by one pixel so the button's border stays inside the cell's grid lines.
        const QRect button = pickButtonRect(view, index).adjusted(1, 1, -1, -1);
        painter->save();
        painter->fillRect(button, option.palette.button());
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("…"));
        painter->restore();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        // The grid's own commands (Ctrl+A a new line ...) win over the keys an
        // edit box keeps for itself (Ctrl+A select all ...).
        if (editor && event->type() == QEvent::ShortcutOverride && isGridShortcut(static_cast<QKeyEvent *>(event))) {
            // Ignoring the override while consuming the event lets the key reach the grid's action
            // as a shortcut instead of the edit box.
            event->ignore();
            return true;
        }
        if (m_grid->m_cellNavigation && editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on like Tab.
                editor->setProperty("enterPressed", true);
                emit commitData(editor);
                // EditNextItem makes the view move on to the next input cell through moveCursor().
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // A whole-number cell holding only "-" or "+": a number being typed.
    static bool isPartialNumber(const QLineEdit *edit)
    {
        const QString t = edit->text().trimmed();
        return t == u"-" || t == u"+";
    }
    bool isGridShortcut(const QKeyEvent *key) const
    {
        const QKeySequence pressed(key->keyCombination());
        // Only the grid's own enabled actions count, so other combinations stay with the edit box.
        for (const QAction *a : m_grid->actions())
            if (a->isEnabled() && a->shortcuts().contains(pressed))
                return true;
        return false;
    }

    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_proxy(new Proxy(this)), m_footer(new Footer(this)), m_frozenView(new FrozenView(this))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are selected one at a time, and editing stays off until setEditable(true).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new Delegate(this));
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The narrow row header only marks the current row, since the proxy gives it no text.
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    m_footer->hide();
    // The grid always shows the proxy; callers hand in the real model through setSourceModel().
    QTableView::setModel(m_proxy);

    m_frozenView->setModel(m_proxy);
    // With one selection model, both views show the same current cell and selection.
    m_frozenView->setSelectionModel(selectionModel());
    m_frozenView->setItemDelegate(new Delegate(this));
    m_frozenView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozenView->hide();

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentSourceRowChanged(current.isValid() ? current.row() : -1); });
    // The pick button follows the current row.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        viewport()->update();
        m_frozenView->viewport()->update();
    });

    // The vertical scroll is mirrored both ways; setting a value equal to the current one emits
    // nothing, which ends the echo.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // A frozen column resized in the grid's header is copied to the overlay, and the overlay's
        // width then follows.
        if (horizontalHeader()->visualIndex(section) < m_frozen && m_frozenView->columnWidth(section) != size
            && !m_frozenView->isColumnHidden(section))
            m_frozenView->setColumnWidth(section, size);
        layoutFrozen();
        m_footer->update();
    });
    // A column widened in the frozen part widens in the grid.
    connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // m_syncingFrozen keeps syncFrozenColumns()' own resizes from feeding back, and size 0, as
        // from hiding a section, is not copied.
        if (!m_syncingFrozen && size > 0 && !m_frozenView->isColumnHidden(section) && columnWidth(section) != size)
            setColumnWidth(section, size);
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &DataGrid::dataChangedFor);
    connect(m_proxy, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        // Titles or footer roles may have changed, so the geometry and the footer's presence are
        // worked out again.
        if (o == Qt::Horizontal)
            updateGeometries();
        m_footer->update();
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &DataGrid::invalidateSums);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        invalidateSums();
        // A reset shows all columns again; keep the chosen ones.
        if (!m_columns.isEmpty())
            applyColumns();
    });
    connect(this, &QTableView::doubleClicked, this, &DataGrid::activated);
    connect(m_frozenView, &QTableView::doubleClicked, this, &DataGrid::activated);
}

DataGrid::~DataGrid() = default;

void DataGrid::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    invalidateSums();
    // The column choices apply to the new model's sections as well.
    if (!m_columns.isEmpty())
        applyColumns();
    updateGeometries();
}

QAbstractItemModel *DataGrid::sourceModel() const { return m_proxy->sourceModel(); }

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    applyColumns();
}

void DataGrid::applyColumns()
{
    QHeaderView *header = horizontalHeader();
    const int count = m_proxy->columnCount();
    for (int c = 0; c < count; ++c)
        header->setSectionHidden(c, true);
    int visual = 0;
    for (const Column &c : std::as_const(m_columns)) {
        // Entries outside the model's columns are skipped, so a list written for a wider model
        // does no harm.
        if (c.column < 0 || c.column >= count)
            continue;
        header->setSectionHidden(c.column, c.hidden);
        header->moveSection(header->visualIndex(c.column), visual++);
    }
    // Makes the views fetch the titles again and, through the connection in the constructor,
    // recomputes the footer.
    emit m_proxy->headerDataChanged(Qt::Horizontal, 0, qMax(0, count - 1));
    applyWidths();
}

void DataGrid::setColumnShown(int column, bool shown)
{
    // The choice is kept in m_columns so that a model reset applies it again.
    for (Column &c : m_columns)
        if (c.column == column)
            c.hidden = !shown;
    setColumnHidden(column, !shown);
    if (m_fit)
        fit();
    syncFrozenColumns();
    layoutFrozen();
    m_footer->update();
}

int DataGrid::widthOf(const Column &c) const
{
    const QFontMetrics fm(font());
    if (c.width <= 0)
        return c.title.isEmpty() ? kDefaultWidth : fm.horizontalAdvance(c.title) + 16;
    if (c.unit == Unit::Pixels)
        return c.width;
    return c.width * fm.horizontalAdvance(QLatin1Char('0')) + 8;
}

int DataGrid::setWidth(int column) const
{
    for (const Column &c : m_columns)
        if (c.column == column)
            return widthOf(c);
    return kDefaultWidth;
}

void DataGrid::applyWidths()
{
    QHeaderView *header = horizontalHeader();
    // Interactive lets the user drag column edges.
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (const Column &c : std::as_const(m_columns))
        if (c.column >= 0 && c.column < m_proxy->columnCount())
            header->resizeSection(c.column, widthOf(c));
    if (m_fit)
        fit();
    syncFrozenColumns();
    layoutFrozen();
}

void DataGrid::fit()
{
    if (!m_fit || m_fitting)
        return;
    // m_fitting stops a nested call while the widths are being set.
    m_fitting = true;
    const QHeaderView *header = horizontalHeader();
    QList<int> shown;
    int total = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int section = header->logicalIndex(v);
        if (!header->isSectionHidden(section)) {
            shown << section;
            total += setWidth(section);
        }
    }
    const int available = viewport()->width();
    int used = 0;
    for (int i = 0; i < shown.size() && total > 0; ++i) {
        const int w = i + 1 == shown.size() ? available - used : setWidth(shown[i]) * available / total;
        // No column is made narrower than 8 pixels.
        setColumnWidth(shown[i], qMax(8, w));
        used += w;
    }
    m_fitting = false;
    layoutFrozen();
}

int DataGrid::preferredWidth() const
{
    // Adds the row header, both frames, room for a vertical scroll bar and 2 pixels to the widths
    // of the shown columns.
    int width = verticalHeader()->width() + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    for (const Column &c : m_columns)
        if (!c.hidden)
            width += widthOf(c);
    return width;
}

void DataGrid::widenToTexts()
{
    // Only widens, and only when the grid is not fitted to its width, where widths are shared out
    // instead.
    if (m_fit || !sourceModel())
        return;
    QHeaderView *header = horizontalHeader();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics footerMetrics(bold);
    const QFontMetrics titleMetrics(header->font());
    // Room the header's frame and the footer's padding take from a cell.
    const int titlePad = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) * 2 + 6;
    const int footerPad = 6 + 4;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        int needed = footerMetrics.horizontalAdvance(footerText(section)) + footerPad;
        // A title with several lines needs only its widest line.
        const QStringList lines = m_proxy->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().split(u'\n');
        for (const QString &line : lines)
            needed = qMax(needed, titleMetrics.horizontalAdvance(line) + titlePad);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
    syncFrozenColumns();
    layoutFrozen();
    m_footer->update();
}

void DataGrid::setFitToWidth(bool fit)
{
    m_fit = fit;
    // A fitted grid never needs a horizontal scroll bar.
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyWidths();
}

void DataGrid::setFrozenColumns(int count)
{
    // Negative counts become 0, where layoutFrozen() finds no width and hides the overlay.
    m_frozen = qMax(0, count);
    syncFrozenColumns();
    layoutFrozen();
    m_footer->update();
}

void DataGrid::syncFrozenColumns()
{
    QHeaderView *header = horizontalHeader();
    QHeaderView *frozen = m_frozenView->horizontalHeader();
    // Held for the whole call, so the overlay's resize signals do not write widths back into the
    // grid.
    const QScopedValueRollback syncing(m_syncingFrozen, true);
    for (int v = 0; v < header->count() && v < frozen->count(); ++v) {
        const int section = header->logicalIndex(v);
        if (frozen->visualIndex(section) != v)
            frozen->moveSection(frozen->visualIndex(section), v);
    }
    for (int section = 0; section < header->count() && section < frozen->count(); ++section) {
        const bool shown = !header->isSectionHidden(section) && header->visualIndex(section) < m_frozen;
        frozen->setSectionHidden(section, !shown);
        if (shown)
            frozen->resizeSection(section, header->sectionSize(section));
    }
}

void DataGrid::layoutFrozen()
{
    const QHeaderView *header = horizontalHeader();
    int width = 0;
    for (int section = 0; section < header->count(); ++section)
        if (header->visualIndex(section) < m_frozen)
            width += header->sectionSize(section);
    // Without frozen width there is nothing to lay over the cells.
    if (width == 0) {
        m_frozenView->hide();
        return;
    }
    const int titles = header->isVisible() ? header->height() : 0;
    m_frozenView->horizontalHeader()->setVisible(header->isVisible());
    m_frozenView->horizontalHeader()->setFixedHeight(header->height());
    // The overlay starts after the frame and the row header, if shown, so it covers exactly the
    // first cells.
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    // One extra pixel holds the overlay's right border line from its style sheet.
    m_frozenView->setGeometry(left, frameWidth(), width + 1, viewport()->height() + titles);
    m_frozenView->setSelectionBehavior(selectionBehavior());
    // Matches the rows at once, since the scroll bars are mirrored only on later changes.
    m_frozenView->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozenView->show();
    // Raised so the overlay stays above the grid's viewport, which it covers.
    m_frozenView->raise();
}

void DataGrid::setTitleLines(int lines)
{
    m_titleLines = qMax(1, lines);
    // Room for the given number of text lines plus 8 pixels.
    horizontalHeader()->setFixedHeight(m_titleLines * fontMetrics().height() + 8);
    layoutFrozen();
}

int DataGrid::currentSourceRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentSourceRow(int row)
{
    // An out-of-range row, -1 included, leaves no current row and no selection.
    if (row < 0 || row >= m_proxy->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // Keeps the current column when it is shown; otherwise takes the column at visual place 0.
    if (column < 0 || horizontalHeader()->isSectionHidden(column))
        column = horizontalHeader()->logicalIndex(0);
    const QModelIndex index = m_proxy->index(row, qMax(0, column));
    // When the cell is already current, only the row selection is restored, since setting the same
    // current index again does nothing.
    if (currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DataGrid::setCurrentCell(int row, int column)
{
    const QModelIndex index = m_proxy->index(row, column);
    if (index.isValid())
        setCurrentIndex(index);
}

// Goes through the virtual edit(), so a pick cell answers with pickRequested instead of opening an
// editor.
void DataGrid::editCell(int row, int column) { QAbstractItemView::edit(m_proxy->index(row, column)); }

bool DataGrid::isEditingCell() const { return state() == EditingState || m_frozenView->isEditing(); }

void DataGrid::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    // An editor that is open keeps its value before editing is turned off.
    if (!editable)
        commitEditor();
    m_editable = editable;
    EditTriggers triggers = NoEditTriggers;
    if (editable)
        triggers = m_cellNavigation ? DoubleClicked | EditKeyPressed | AnyKeyPressed
                                    : DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked;
    setEditTriggers(triggers);
    m_frozenView->setEditTriggers(triggers);
    // Flags changed for every cell.
    emit m_proxy->layoutChanged();
    viewport()->update();
    m_frozenView->viewport()->update();
}

void DataGrid::setCellNavigation(bool on)
{
    m_cellNavigation = on;
    setTabKeyNavigation(on);
    if (m_editable) {
        // Clearing the flag first forces setEditable() past its early return, so the triggers are
        // rebuilt for the new navigation mode.
        m_editable = false;
        setEditable(true);
    }
}

void DataGrid::commitEditor()
{
    // Looks for an editor at the current cell in both views; the overlay's is committed and closed
    // through its base helpers, passing by the routing back to the grid.
    for (QTableView *view : {static_cast<QTableView *>(this), static_cast<QTableView *>(m_frozenView)}) {
        if (QWidget *editor = view->indexWidget(currentIndex())) {
            if (view == this) {
                commitData(editor);
                baseCloseEditor(editor, QAbstractItemDelegate::NoHint);
            } else {
                m_frozenView->baseCommit(editor);
                m_frozenView->baseCloseEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
    }
}

// Ignored while the column has a pick function, because the proxy tests that first.
void DataGrid::setColumnReadOnly(int column, bool readOnly) { m_readOnly.insert(column, readOnly); }

void DataGrid::setEllipsis(int column, std::function<void(int)> pick)
{
    // An empty function removes the column's pick.
    if (pick)
        m_ellipsis.insert(column, std::move(pick));
    else
        m_ellipsis.remove(column);
}

bool DataGrid::pickCurrent(int column)
{
    if (!m_editable || !m_ellipsis.contains(column))
        return false;
    const int row = currentSourceRow();
    if (row < 0)
        return false;
    // Runs the pick at once for the current row, which writes the row itself.
    m_ellipsis.value(column)(row);
    showPicked(row, column);
    return true;
}

void DataGrid::showPicked(int row, int column)
{
    // The cell's open editor shows the picked value at once, not when it is left.
    const QModelIndex cell = m_proxy->index(row, column);
    if (cell.isValid())
        dataChanged(cell, cell);
    viewport()->update();
    m_footer->update();
}

bool DataGrid::isPickCell(const QModelIndex &index) const
{
    // A pick cell needs an editable grid, a true PickRole and an editable flag from the proxy.
    return m_editable && index.isValid() && index.data(PickRole).toBool() && (index.flags() & Qt::ItemIsEditable);
}

QRect DataGrid::pickButtonRect(const QTableView *view, const QModelIndex &index)
{
    const QRect cell = view->visualRect(index);
    // The button is at most 18 pixels wide and never more than half the cell; a 30-pixel cell gets
    // 15.
    const int w = qMin(18, cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

bool DataGrid::pickButtonHit(const QTableView *view, const QPoint &at)
{
    const QModelIndex index = view->indexAt(at);
    if (!isPickCell(index) || !pickButtonRect(view, index).contains(at))
        return false;
    // The cell becomes current first, so the request refers to the current row.
    setCurrentIndex(index);
    emit pickRequested(index.row(), index.column(), {});
    return true;
}

QModelIndex DataGrid::nextInputCell(const QModelIndex &from, bool forward) const
{
    if (!from.isValid())
        return {};
    const QHeaderView *header = horizontalHeader();
    const int columns = header->count();
    int row = from.row();
    int visual = header->visualIndex(from.column());
    for (;;) {
        visual += forward ? 1 : -1;
        if (visual >= columns || visual < 0) {
            row += forward ? 1 : -1;
            if (row >= m_proxy->rowCount() || row < 0)
                return {};
            visual = forward ? 0 : columns - 1;
        }
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QModelIndex candidate = m_proxy->index(row, column);
        // Cells of another row that open only once it is current still
        // count when they ask for a pick.
        if ((candidate.flags() & Qt::ItemIsEditable)
            || (row != from.row() && m_editable && candidate.data(PickRole).toBool()))
            return candidate;
    }
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (m_cellNavigation && m_editable && (cursorAction == MoveNext || cursorAction == MovePrevious)) {
        const QModelIndex next = nextInputCell(currentIndex(), cursorAction == MoveNext);
        // At the last input cell Tab stays where it is instead of leaving the row.
        return next.isValid() ? next : currentIndex();
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!m_frozenView->isVisible() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *bar = horizontalScrollBar();
    // Saved so that the sideways scroll can be put back for frozen cells.
    const int across = bar->value();
    QTableView::scrollTo(index, hint);
    if (horizontalHeader()->visualIndex(index.column()) < m_frozen) {
        bar->setValue(across);  // a frozen cell is always in sight
        return;
    }
    // Keeps the cell clear of the frozen columns lying over the left edge.
    const int left = visualRect(index).left();
    // Example: an overlay 141 pixels wide covers 140 pixels of cells, and a cell starting at 100
    // scrolls back by 40 to start at its edge.
    const int covered = m_frozenView->width() - 1;
    if (left < covered)
        bar->setValue(bar->value() + left - covered);
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    return routeEdit(index, trigger, event);
}

bool DataGrid::routeEdit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!index.isValid())
        return false;
    // Pick cells never open an editor: double-click, the edit key, a request from code or a
    // printable key emits pickRequested, with any typed text, and the edit is declined.
    if (isPickCell(index)) {
        QString typed;
        if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress)
            typed = static_cast<QKeyEvent *>(event)->text().trimmed();
        const bool asks = trigger == DoubleClicked || trigger == EditKeyPressed || trigger == AllEditTriggers
                          || (trigger == AnyKeyPressed && !typed.isEmpty() && typed.at(0).isPrint());
        if (asks)
            emit pickRequested(index.row(), index.column(), typed);
        return false;
    }
    // Editors open only on the current row.
    if (index.row() != currentIndex().row())
        return false;
    // A frozen cell is edited in the overlay, because the grid's own cell lies beneath it.
    if (m_frozenView->isVisible() && horizontalHeader()->visualIndex(index.column()) < m_frozen)
        return m_frozenView->baseEdit(index, trigger, event);
    return baseEdit(index, trigger, event);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) { editorClosing(this, editor, hint); }

void DataGrid::editorClosing(QTableView *view, QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex current = currentIndex();
    // At the last input cell, Tab's EditNextItem becomes NoHint, so the cursor stays; if Enter
    // closed it there, the grid takes focus back and emits enterPressed for that cell.
    const bool atEnd = m_cellNavigation && hint == QAbstractItemDelegate::EditNextItem && !nextInputCell(current, true).isValid();
    const bool enter = editor && editor->property("enterPressed").toBool();
    const auto h = atEnd ? QAbstractItemDelegate::NoHint : hint;
    if (view == this)
        baseCloseEditor(editor, h);
    else
        m_frozenView->baseCloseEditor(editor, h);
    if (atEnd && enter) {
        setFocus();
        emit enterPressed(current.row(), current.column());
    }
}

void DataGrid::activated(const QModelIndex &index)
{
    // Double-click activates a row only in a grid that is not editable.
    if (!m_editable && index.isValid())
        emit rowActivated(index.row());
}

void DataGrid::setFooterSum(int column, bool on)
{
    m_sums.insert(column, on);
    // The cached sum is dropped, and the geometry is worked out again because the footer may
    // appear or vanish.
    m_sumCache.remove(column);
    updateGeometries();
    m_footer->update();
}

void DataGrid::setFooterText(int column, const QString &text)
{
    m_footerTexts.insert(column, text);
    updateGeometries();
    m_footer->update();
}

Money DataGrid::footerSum(int column) const
{
    // Sums the EditRole values of the source model, whose rows and columns are the proxy's,
    // through Money::fromVariant, and caches the result until data in the column changes.
    if (auto cached = m_sumCache.constFind(column); cached != m_sumCache.cend())
        return *cached;
    Money sum;
    if (const QAbstractItemModel *m = sourceModel())
        for (int r = 0; r < m->rowCount(); ++r)
            sum += Money::fromVariant(m->data(m->index(r, column), Qt::EditRole));
    m_sumCache.insert(column, sum);
    return sum;
}

QString DataGrid::footerText(int column) const
{
    const QVariant own = sourceModel() ? m_proxy->headerData(column, Qt::Horizontal, FooterRole) : QVariant();
    if (own.isValid())
        return own.toString();
    if (!m_sums.value(column))
        return m_footerTexts.value(column);
    return footerSum(column).toDisplayString();
}

void DataGrid::dataChangedFor(const QModelIndex &from, const QModelIndex &to)
{
    // Only the sums of the changed column range are dropped.
    for (auto it = m_sumCache.begin(); it != m_sumCache.end();) {
        if (it.key() >= from.column() && it.key() <= to.column())
            it = m_sumCache.erase(it);
        else
            ++it;
    }
    m_footer->update();
}

void DataGrid::invalidateSums()
{
    m_sumCache.clear();
    m_footer->update();
}

bool DataGrid::hasFooter() const
{
    if (!m_footerTexts.isEmpty())
        return true;
    for (bool on : std::as_const(m_sums))
        if (on)
            return true;
    if (sourceModel())
        for (int c = 0; c < m_proxy->columnCount(); ++c)
            if (m_proxy->headerData(c, Qt::Horizontal, FooterRole).isValid())
                return true;
    return false;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    const bool footer = hasFooter();
    // The footer takes the font's height plus 8 pixels, reserved as a bottom viewport margin so
    // that rows do not run under it.
    const int height = footer ? fontMetrics().height() + 8 : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != height)
        setViewportMargins(m.left(), m.top(), m.right(), height);
    m_footer->setVisible(footer);
    if (footer) {
        const QRect v = viewport()->geometry();
        // Placed directly under the viewport and as wide as it is.
        m_footer->setGeometry(v.left(), v.bottom() + 1, v.width(), height);
        m_footer->update();
    }
    layoutFrozen();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    const bool done = QTableView::viewportEvent(event);
    // A new viewport size changes both the fitted widths and the overlay's height.
    if (event->type() == QEvent::Resize) {
        fit();
        layoutFrozen();
    }
    return done;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // F4 or Alt+Down asks for a pick: a column with a pick function runs it at once, and another
    // pick cell emits pickRequested.
    const bool pickKey = event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
    if (pickKey && m_editable && m_ellipsis.contains(current.column())) {
        pickCurrent(current.column());
        return;
    }
    if (pickKey && isPickCell(current)) {
        emit pickRequested(current.row(), current.column(), {});
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter outside an editor emits enterPressed under cell navigation and activates the row in a
    // grid that is not editable; otherwise the view handles it.
    if (enter && state() != EditingState) {
        if (m_cellNavigation) {
            emit enterPressed(current.row(), current.column());
            event->accept();
            return;
        }
        if (!m_editable && currentSourceRow() >= 0) {
            emit rowActivated(currentSourceRow());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // A click on a pick button is taken here, so the cell does not start editing.
    if (event->button() == Qt::LeftButton && pickButtonHit(this, event->position().toPoint())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}
