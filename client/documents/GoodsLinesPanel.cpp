/*
 * Edits the lines of a goods document in a grid, where each line holds goods, a colour and up to
 * m_maxSizes size quantities whose column titles follow the sizes of the line's goods. The
 * constructor wires the line dataset to a DatasetModel and DataGrid, a GridCursorLink that moves
 * the dataset with the grid, a scan field, stock hints, size pasting and a ratio picker.
 * setEntering switches all of them between browsing and entry; while entering, picks and the Enter
 * key lead a clerk through goods, colour and then the first size, and every cell edit recomputes
 * the line through LineValues. A snapshot taken when the dataset enters Insert lets a new line
 * nobody typed into be dropped instead of posted, and m_changed records whether the lines were
 * altered since entry began.
 */
#include "client/documents/GoodsLinesPanel.h"

#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DatasetModel.h"
#include "client/documents/GridCursorLink.h"
#include "client/documents/LineValues.h"
#include "client/documents/RatioPicker.h"
#include "client/documents/SizePaste.h"
#include "client/documents/StockHints.h"
#include "client/frame/PickList.h"
#include "client/documents/ScanField.h"
#include "client/labels/DocumentLabelsButton.h"
#include "engine/documents/SizeHeadings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "schema/SizeColumns.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Display text of a dataset value, used to compare goods ids as strings.
QString text(const QVariant &v) { return Dataset::valueText(v); }

}  // namespace

GoodsLinesPanel::GoodsLinesPanel(const DocumentDescription &description, DataModule *dm, QWidget *parent)
    : LinesPanel(parent), m_d(description), m_dm(dm)
{
    m_lines = dm->dataset(m_d.lineDataset);
    m_goodsPick = dm->dataset(QStringLiteral("wwTable15"));
    m_colours = dm->dataset(QStringLiteral("wwTable7"));
    // Fills m_maxSizes with the size count of the widest group; a failed query only shows an error
    // and leaves m_maxSizes as it was.
    report(SizeHeadings::widestGroup(dm->database(), &m_maxSizes));

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("LineGrid"));
    // The model starts read-only; setEntering makes it editable.
    m_model = new DatasetModel(m_lines, m_d.lineColumns, this);
    m_model->setEditable(false);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSourceModel(m_model);
    QList<DataGrid::Column> shown;
    for (int c = 0; c < m_d.lineColumns.size(); ++c)
        shown << DataGrid::Column{c, {}, m_d.lineColumns[c].width, DataGrid::Unit::Pixels, m_d.lineColumns[c].hidden};
    m_grid->setColumns(shown);
    m_grid->setFrozenColumns(1);
    m_grid->setCellNavigation(true);
    m_grid->installEventFilter(this);
    // The snapshot is cleared in every other state, so isUntouchedNewLine then fails its size
    // check and returns false.
    connect(m_lines, &Dataset::stateChanged, this, [this] {
        // What a new line holds before anything is entered into it.
        m_blankLine.clear();
        if (m_lines->state() == Dataset::State::Insert)
            for (int i = 0; i < m_lines->fieldCount(); ++i)
                m_blankLine << m_lines->value(i);
    });
    // Moving to another line leaves a new line nobody typed into behind
    // instead of storing it (which the database refuses). Before the cursor
    // link, which would store it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // Only a move to a different row counts; a column change on the same row keeps the new
        // line.
        if (current.isValid() && current.row() != m_model->currentDisplayRow() && isUntouchedNewLine())
            m_lines->cancel();
    });
    // Created after the connect above, so Qt calls the cancel slot before the link reacts to the
    // same signal.
    m_cursor = new GridCursorLink(m_grid, m_model, this);

    connect(m_model, &DatasetModel::cellEdited, this, [this](int, int column) { cellEdited(column); });
    connect(m_grid, &DataGrid::pickRequested, this, [this](int row, int column, const QString &typed) {
        // The grid moves to the requested cell first, so the pick works on that row.
        m_grid->setCurrentCell(row, column);
        if (m_model->column(column).field == u"goodsid")
            pickGoods(typed);
        else
            pickColour(typed);
    });
    connect(m_grid, &DataGrid::enterPressed, this, &GoodsLinesPanel::enterPressed);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Moves the cursor link makes itself are skipped, so only a clerk's move reopens sizes and
        // recomputes.
        if (!m_cursor->isSyncing())
            rowActivated();
    });
    connect(m_lines, &Dataset::currentChanged, this, [this] {
        // The editable size columns follow the new line's goods only during entry; elsewhere
        // setEntering keeps the limit at 0.
        if (m_entering)
            m_model->setSizeLimit(goodsSizeCount());
        goodsHeadings();
    });

    m_menu = new QMenu(this);
    auto *addLine = m_menu->addAction(m_d.lineMenuAdd, this, &GoodsLinesPanel::appendLine);
    addLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    addLine->setObjectName(QStringLiteral("AddLine"));
    auto *removeLineAction = m_menu->addAction(m_d.lineMenuDelete, this, &GoodsLinesPanel::removeLine);
    removeLineAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    removeLineAction->setObjectName(QStringLiteral("RemoveLine"));
    // Added to the grid so Ctrl+A and Ctrl+D work without opening the menu, and only while focus
    // is inside the grid.
    for (QAction *a : m_menu->actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_grid->addAction(a);
    }
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->exec(m_grid->viewport()->mapToGlobal(at)); });

    m_scan = new ScanField(m_d, dm, this, this);
    m_stock = new StockHints(m_d, dm, m_grid, m_model, this);
    connect(m_stock, &StockHints::textChanged, this, &LinesPanel::hintChanged);
    // The paster is owned by this panel; only its pasted signal is kept.
    connect(new SizePaste(m_d, dm, m_grid, m_model, this), &SizePaste::pasted, this, [this] {
        m_changed = true;
        rowActivated();
    });
    m_ratios = new RatioPicker(m_d, dm, m_grid, m_model, m_menu, this);
    connect(m_ratios, &RatioPicker::filled, this, [this] { m_changed = true; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QHBoxLayout;
    strip->addWidget(m_scan, 1);
    strip->addWidget(new DocumentLabelsButton(dm, m_lines, this));
    layout->addLayout(strip);
    layout->addWidget(m_grid);
}

// The warehouse may have changed, so stock hints follow the header; the edit is never reported as
// handled here.
bool GoodsLinesPanel::headerEdited(const QString &)
{
    m_stock->follow();  // the warehouse may have changed
    return false;
}

void GoodsLinesPanel::report(const db::Result &result)
{
    if (!result.ok())
        Prompt::error(result.message(), this);
}

// m_changed is reset only when entry starts, so the caller can still read it after entry ends.
void GoodsLinesPanel::setEntering(bool entering, bool adding)
{
    m_entering = entering;
    if (entering)
        m_changed = false;
    m_model->setEditable(entering, adding);
    m_model->setSizeLimit(entering ? goodsSizeCount() : 0);
    m_grid->setEditable(entering);
    m_grid->setContextMenuPolicy(entering ? Qt::CustomContextMenu : Qt::NoContextMenu);
    for (QAction *a : m_menu->actions())
        a->setEnabled(entering);
    m_scan->setEntering(entering);
    m_stock->setActive(entering);
    m_grid->viewport()->update();
    // A new document can start with one empty line when its description asks for it.
    if (entering && adding && m_d.addAppendsLine)
        appendLine();
}

// Only columns a clerk can type into or pick are compared; for example, a quantity recomputed to 0
// does not make the line touched.
bool GoodsLinesPanel::isUntouchedNewLine() const
{
    if (m_lines->state() != Dataset::State::Insert || m_blankLine.size() != m_lines->fieldCount())
        return false;
    // Only what a clerk enters counts; computed values (quantity 0) do not.
    for (const DocumentDescription::Column &c : m_d.lineColumns) {
        if (c.input == DocumentDescription::Column::Input::Never && !c.pick)
            continue;
        const int i = m_lines->fieldIndex(c.field);
        if (i < 0)
            continue;
        const QVariant now = m_lines->value(i);
        // Null-ness is compared as well as the value, so a field that went from null to a value
        // QVariant finds equal still counts as typed.
        if (now != m_blankLine[i] || now.isNull() != m_blankLine[i].isNull())
            return false;
    }
    return true;
}

// The stored current line goes into edit state with every size column read-only until a row is
// activated.
void GoodsLinesPanel::beginEditing()
{
    m_model->setSizeLimit(0);
    if (!m_lines->isEmpty())
        m_lines->edit();
}

// A line is kept only when both colorno and name are filled; any other line is cancelled. False
// comes back only when posting fails.
bool GoodsLinesPanel::finishLine()
{
    if (m_lines->state() == Dataset::State::Browse && m_lines->currentRow() >= 0)
        m_lines->edit();
    if (!m_lines->isEditing())
        return true;
    if (!Dataset::isBlank(m_lines->value(QStringLiteral("colorno"))) && !Dataset::isBlank(m_lines->value(QStringLiteral("name"))))
        return m_lines->post().ok();
    m_lines->cancel();
    return true;
}

bool GoodsLinesPanel::run(DocumentDescription::Command command)
{
    using Command = DocumentDescription::Command;
    // Commands not listed here return false and are left to the caller.
    switch (command) {
    case Command::ComputeLine: computeCurrentLine(); return true;
    case Command::GoodsHeadings: goodsHeadings(); return true;
    case Command::AllHeadings: allGroupHeadings(); return true;
    case Command::SizesReadOnly: m_model->setSizeLimit(0); return true;
    default: return false;
    }
}

bool GoodsLinesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // Esc drops what was typed into the line.
        auto *key = static_cast<QKeyEvent *>(event);
        // While a cell editor is open the key is left to the grid, so Esc first closes the cell
        // and a second Esc drops the line.
        if (key->key() == Qt::Key_Escape && m_lines->isEditing() && !m_grid->isEditingCell()) {
            escapeLine();
            return true;
        }
    }
    return LinesPanel::eventFilter(watched, event);
}

// The current line, ready for values: the row being entered, the current
// stored row in edit state, or a new row when there is none.
bool GoodsLinesPanel::startLine()
{
    if (!m_entering)
        return false;
    if (m_lines->isEditing())
        return true;
    if (m_lines->currentRow() < 0)
        return m_lines->append().ok();
    return m_lines->edit().ok();
}

void GoodsLinesPanel::computeCurrentLine()
{
    // Runs only on a line in edit state and only for kinds whose description asks for line
    // computation.
    if (!m_lines->isEditing() || !m_d.kind.computeLine)
        return;
    LineValues::recompute(*m_lines, m_d.kind);
    m_model->currentRowChanged();
}

void GoodsLinesPanel::cellEdited(int)
{
    // A size, a price or a rate typed: the line shows its new values at once.
    m_changed = true;
    computeCurrentLine();
}

void GoodsLinesPanel::rowActivated()
{
    // A click on a cell opens the sizes of the line's goods and recomputes it.
    if (!m_entering)
        return;
    // Titles first, then the size limit from the same goods, then the line's totals.
    goodsHeadings();
    m_model->setSizeLimit(goodsSizeCount());
    computeCurrentLine();
    m_grid->viewport()->update();
}

void GoodsLinesPanel::pickGoods(const QString &typed)
{
    if (!startLine())
        return;
    PickList::Request request;
    request.columns = {{QStringLiteral("goodsid"), QStringLiteral("货品编码")},
                       {QStringLiteral("name"), QStringLiteral("货品名称")},
                       {QStringLiteral("modal"), QStringLiteral("货品型号")},
                       {QStringLiteral("unit"), QStringLiteral("单位")}};
    request.left = 400;
    request.locateField = QStringLiteral("goodsid");
    request.locateValue = m_lines->value(QStringLiteral("goodsid"));
    request.typed = typed;
    // A negative row means nothing was chosen.
    const int row = PickList::choose(this, m_goodsPick, request);
    // The dialog may have ended the edit meanwhile; then nothing is written.
    if (!m_lines->isEditing())
        return;
    // A cancelled pick still falls through and clears colour and spare sizes below.
    if (row >= 0)
        LineValues::takeGoods(*m_lines, *m_goodsPick, row, m_d);
    goodsHeadings();
    const int sizes = goodsSizeCount();
    // For goods with 5 sizes and m_maxSizes 8, sizes 6 to 8 are nulled, sizeindex becomes 8 and
    // only 5 size columns stay editable.
    for (int k = sizes + 1; k <= m_maxSizes; ++k)
        m_lines->setValue(schema::SizeColumns::name(k), QVariant());
    // A colour belongs to one goods, so it is cleared whenever goods are picked.
    m_lines->setValue(QStringLiteral("colorno"), QVariant());
    m_lines->setValue(QStringLiteral("sizeindex"), m_maxSizes);
    m_model->setSizeLimit(sizes);
    computeCurrentLine();
    const int colour = m_model->columnOf(QStringLiteral("colorno"));
    if (row >= 0 && colour >= 0)
        m_grid->setCurrentCell(m_model->currentDisplayRow(), colour);
}

void GoodsLinesPanel::pickColour(const QString &typed)
{
    if (!startLine())
        return;
    const QString goods = text(m_lines->value(QStringLiteral("goodsid")));
    PickList::Request request;
    request.columns = {{QStringLiteral("colorNo"), QStringLiteral("色号")}, {QStringLiteral("color"), QStringLiteral("颜色")}};
    const int goodsColumn = m_colours->fieldIndex(QStringLiteral("goodsid"));
    // Only colours whose goodsid matches the line's goods are offered.
    request.accepts = [this, goods, goodsColumn](int r) { return text(m_colours->valueAt(r, goodsColumn)) == goods; };
    request.locateField = QStringLiteral("colorNo");
    request.locateValue = m_lines->value(QStringLiteral("colorno"));
    request.typed = typed;
    const int row = PickList::choose(this, m_colours, request);
    if (row < 0 || !m_lines->isEditing())
        return;
    m_lines->setValue(QStringLiteral("colorno"), m_colours->valueAt(row, m_colours->fieldIndex(QStringLiteral("colorNo"))));
    m_model->currentRowChanged();
    // On to the first size.
    const int first = m_model->columnOf(schema::SizeColumns::name(1));
    if (first >= 0 && goodsSizeCount() > 0) {
        m_grid->setCurrentCell(m_model->currentDisplayRow(), first);
        m_grid->editCell(m_model->currentDisplayRow(), first);
    }
}

void GoodsLinesPanel::escapeLine()
{
    // Only a new line with typed values asks first; an edited stored line is cancelled without a
    // question.
    if (m_lines->state() == Dataset::State::Insert && !isUntouchedNewLine()
        && !Prompt::confirm(QStringLiteral("是否放弃当前记录？"), Prompt::defaultCaption(), this))
        return;
    m_lines->cancel();
    m_model->setSizeLimit(0);
}

void GoodsLinesPanel::appendLine()
{
    if (!m_entering)
        return;
    // What is typed in a cell belongs to the line it was typed into.
    m_grid->commitEditor();
    // A new line nobody typed into is the new line already.
    if (!isUntouchedNewLine() && !m_lines->append())
        return;
    m_model->setSizeLimit(0);
    m_grid->setFocus();
    m_grid->setCurrentCell(m_model->currentDisplayRow(), 0);
}

void GoodsLinesPanel::removeLine()
{
    if (!m_entering || (m_lines->isEmpty() && m_lines->state() != Dataset::State::Insert))
        return;
    m_grid->commitEditor();
    // Dropping a line that was never stored does not count as a change.
    if (m_lines->state() != Dataset::State::Insert)
        m_changed = true;
    m_lines->remove();
}

void GoodsLinesPanel::enterPressed()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!m_entering || !current.isValid())
        return;
    const DocumentDescription::Column &column = m_model->column(current.column());
    // Enter on an empty goods or colour cell opens its pick instead of moving on.
    if (column.pick && Dataset::isBlank(m_model->rawValue(current.row(), current.column()))) {
        if (column.field == u"goodsid")
            pickGoods({});
        else
            pickColour({});
        return;
    }
    // With no input cell left in the row, Enter starts a new line.
    const QModelIndex next = m_grid->nextInputCell(current, true);
    if (!next.isValid()) {
        appendLine();
        return;
    }
    m_grid->setCurrentIndex(next);
    // Pick cells are only selected; a further Enter on them opens the pick.
    if (!m_model->column(next.column()).pick)
        m_grid->editCell(next.row(), next.column());
}

void GoodsLinesPanel::allGroupHeadings()
{
    // The stacked titles are read from the database once and kept for later calls.
    if (m_groupTitles.isEmpty())
        report(SizeHeadings::stackedTitles(m_dm->database(), &m_groupTitles, &m_groupCount));
    for (int k = 1; k <= SizeHeadings::Columns; ++k) {
        const int c = m_model->columnOf(schema::SizeColumns::name(k));
        if (c < 0)
            continue;
        m_model->setTitle(c, m_groupTitles.value(k - 1));
        // Size columns beyond the widest group stay hidden.
        m_grid->setColumnShown(c, k <= m_maxSizes);
    }
    m_grid->setTitleLines(m_groupCount);
}

QStringList GoodsLinesPanel::goodsSizes()
{
    QStringList sizes;
    report(SizeHeadings::goodsSizes(m_dm->database(), text(m_lines->value(QStringLiteral("goodsid"))), &sizes));
    return sizes;
}

// Queries the database on each call; 10 goods sizes with m_maxSizes 8 give 8.
int GoodsLinesPanel::goodsSizeCount() { return qMin<int>(goodsSizes().size(), m_maxSizes); }

void GoodsLinesPanel::goodsHeadings()
{
    // With no rows and no new line there are no goods to read sizes from.
    if (m_lines->isEmpty() && m_lines->state() != Dataset::State::Insert)
        return;
    const QStringList sizes = goodsSizes();
    for (int k = 1; k <= m_maxSizes; ++k) {
        const int c = m_model->columnOf(schema::SizeColumns::name(k));
        if (c >= 0)
            m_model->setTitle(c, k <= sizes.size() ? sizes[k - 1] : QStringLiteral("未定义"));
    }
    // Narrow size columns grow so "未定义" is read whole.
    m_grid->widenToTexts();
}
