/*
 * A two-tab window for one document kind, built from a DocumentDescription. The first tab lists
 * headers from the header dataset under a search strip; the second shows the current document in a
 * HeaderForm over a LinesPanel of its lines. Numbered actions reach run(), which dispatches each
 * Command. add, edit, save, cancel and delete move the window between the Browsing, Adding and
 * Editing modes through setEditing, while audit, post, reversal and their undos go through
 * runFlagCommand. Database work is done by DocumentStore and DocumentLifecycle, whose results
 * showResult turns into prompts before the header dataset is reloaded. From add until save or
 * deleteNew, the new document exists only as the draft id kept in m_draftId.
 */
#include "client/documents/DocumentWindow.h"

#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DatasetModel.h"
#include "client/frame/CriteriaStrip.h"
#include "client/documents/HeaderForm.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentNumbering.h"
#include "engine/documents/DocumentStore.h"
#include "client/documents/GridCursorLink.h"
#include "client/documents/LinesPanel.h"
#include "client/documents/OversellQuestion.h"
#include "engine/documents/LineWriteGuard.h"
#include "client/frame/PickList.h"
#include "client/frame/CloseQuestion.h"
#include "client/frame/LoggedIn.h"
#include "client/frame/StatusStrip.h"
#include "client/frame/TabGuard.h"
#include "client/frame/Shell.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExportAction.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list colours a row audited and posted with kPosted, audited only with kAudited, and leaves
// any other row uncoloured.
const QColor kAudited(230, 255, 255);
const QColor kPosted(254, 232, 226);

QString text(const QVariant &v) { return Dataset::valueText(v); }

}  // namespace

DocumentWindow::DocumentWindow(const DocumentDescription &description, DataModule *dm, QWidget *parent)
    : BusinessWindow(description.windowName, description.caption, parent), m_d(description), m_dm(dm)
{
    m_header = m_dm->dataset(m_d.headerDataset);
    m_lines = m_dm->dataset(m_d.lineDataset);
    // The write guard on line storing is installed only when the line dataset exists.
    if (m_lines)
        LineWriteGuard::install(*m_lines, m_d.kind, m_dm);
    m_warehouses = m_dm->dataset(QStringLiteral("wwTable112"));
    // The lists open before the strip exists: no criterion until a search.
    m_dm->setListCriteria(m_d.windowName, {});
    // The data module announces the storing of a line of this window's kind.
    connect(m_dm, &DataModule::detailPosting, this, [this](const QString &window, bool before) {
        // Notices for other windows are ignored; the before notice runs command 10 and the after
        // notice runs 15.
        if (window == objectName())
            runCommand(before ? 10 : 15);
    });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto *listTab = new QWidget;
    auto *documentTab = new QWidget;
    m_tabs->addTab(listTab, m_d.listTab);
    m_tabs->addTab(documentTab, m_d.documentTab);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    // The order matters: the tabs' models need the opened datasets, and showTitles, showHeader and
    // setEditing use m_panel and m_form, which exist only once buildDocumentTab has run.
    openDatasets();
    buildListTab(listTab);
    buildDocumentTab(documentTab);
    createCommands();
    m_panel->showTitles();
    showHeader();
    setEditing(Mode::Browsing);

    // The guard gets isEntering as its test and the kind's incomplete text, so the tab switch is
    // tied to whether a header or line is being entered.
    auto *tabGuard = new TabGuard(m_tabs, this, [this] { return isEntering(); }, m_d.kind.messages.incomplete);
    connect(tabGuard, &TabGuard::changed, this, [this](int index) {
        // Returning to the list reloads only the current header row, not the whole list.
        if (index == 0) {
            refreshCurrent();
        } else {
            m_panel->showTitles();
            // The toolbar shows what works on the document tab.
            if (m_mode == Mode::Browsing)
                refreshStatus(false);
        }
        // The navigator follows the tab only while browsing; add and edit detach it for the time
        // of entry.
        if (m_mode == Mode::Browsing)
            attachCurrentNavigator();
    });
    connect(m_header, &Dataset::currentChanged, this, [this] {
        showHeader();
        updatePanels();
    });
    connect(m_header, &Dataset::stateChanged, this, [this] { showHeader(); });
    // A long list's count comes after its first rows.
    connect(m_header, &Dataset::countChanged, this, [this] { updatePanels(); });
    connect(m_lines, &Dataset::rowsReset, this, [this] { updatePanels(); });
    connect(m_lines, &Dataset::stateChanged, this, [this] { updatePanels(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The return window warns when the cursor leaves a line still being entered.
        if (!m_d.noticeOnLeavingLines || !old || !now || !m_lines->isEditing())
            return;
        // The notice is shown only when focus moves from inside the lines panel to another widget
        // of this same window, not when focus leaves the window.
        if (m_panel->isAncestorOf(old) && isAncestorOf(now) && !m_panel->isAncestorOf(now))
            Prompt::info(m_d.kind.messages.incomplete, Prompt::defaultCaption(), this);
    });

    // sizeHint is the primary screen's size, so the window opens at full screen size.
    resize(sizeHint());
    updatePanels();  // the state goes out when the window shows
    attachCurrentNavigator();
}

DocumentWindow::~DocumentWindow()
{
    if (m_dm)
        m_dm->setListCriteria(m_d.windowName, {});
    // closeEvent sets m_closed after closing the datasets itself, so they are not closed twice.
    if (!m_closed)
        closeDatasets();
}

// ---------------------------------------------------------------- building

void DocumentWindow::openDatasets()
{
    // Gathers the panel's datasets, the warehouse list (only when the kind picks an audit
    // warehouse), header and lines, and the datasets behind editors and criteria, then opens each
    // through m_scope in that order.
    QList<Dataset *> wanted;
    for (const QString &name : LinesPanels::datasetsOf(m_d))
        wanted << m_dm->dataset(name);
    if (!m_d.auditWarehouseField.isEmpty())
        wanted << m_warehouses;
    wanted << m_header << m_lines;
    for (const DocumentDescription::Editor &e : m_d.editors)
        if (!e.dataset.isEmpty())
            wanted << m_dm->dataset(e.dataset);
    for (const DocumentDescription::Criterion &c : m_d.criteria)
        if (!c.dataset.isEmpty())
            wanted << m_dm->dataset(c.dataset);
    for (Dataset *ds : wanted)
        m_scope.open(ds, this);
}

void DocumentWindow::closeDatasets()
{
    m_scope.close();
}

void DocumentWindow::buildListTab(QWidget *tab)
{
    m_criteria = new CriteriaStrip(m_d.criteria, m_dm, tab);
    // Both a search and a clear re-run refreshList, which reads the strip's current values.
    connect(m_criteria, &CriteriaStrip::searchRequested, this, [this] { refreshList(); });
    connect(m_criteria, &CriteriaStrip::cleared, this, [this] { refreshList(); });

    m_listGrid = new DataGrid(tab);
    m_listGrid->setObjectName(QStringLiteral("ListGrid"));
    m_listModel = new DatasetModel(m_header, m_d.listColumns, this);
    m_listModel->setEditable(false);
    m_listModel->setRowColour([this](int row) {
        // Colours are read from the header dataset's auditflag and tallyflag for the row being
        // drawn, not the current row.
        const bool audited = m_header->valueAt(row, m_header->fieldIndex(QStringLiteral("auditflag"))).toBool();
        const bool posted = m_header->valueAt(row, m_header->fieldIndex(QStringLiteral("tallyflag"))).toBool();
        return audited && posted ? kPosted : audited ? kAudited : QColor();
    });
    m_listGrid->verticalHeader()->hide();
    m_listGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_listGrid->setSourceModel(m_listModel);
    QList<DataGrid::Column> shown;
    // The list columns keep the description's widths in pixels and its hidden flags.
    for (int c = 0; c < m_d.listColumns.size(); ++c)
        shown << DataGrid::Column{c, {}, m_d.listColumns[c].width, DataGrid::Unit::Pixels, m_d.listColumns[c].hidden};
    m_listGrid->setColumns(shown);
    m_listGrid->setFrozenColumns(1);
    GridExportAction::attach(m_listGrid, m_d.caption);
    m_listGrid->setTitleLines(2);
    new GridCursorLink(m_listGrid, m_listModel, this);
    // Double-click (in the frozen columns too) or Enter opens the document.
    connect(m_listGrid, &DataGrid::rowActivated, this, [this] { m_tabs->setCurrentIndex(1); });
    // A click only refreshes the status panels and the sent state; it does not change tabs.
    connect(m_listGrid, &QAbstractItemView::clicked, this, [this] { refreshStatus(false); });
    m_listGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The main window's shared list menu.
        if (QMenu *menu = mainContextMenu(m_d.listMenu))
            menu->exec(m_listGrid->viewport()->mapToGlobal(at));
    });

    auto *status = new StatusStrip(tab);
    // The three panels hold the record count, the maker and the auditor; updatePanels fills them
    // only when all three exist.
    for (int width : {200, 200, 50})
        m_listStatus << status->addPanel(width, width == 50 ? 1 : 0);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addWidget(m_criteria);
    layout->addWidget(m_listGrid, 1);
    layout->addWidget(status);
}

void DocumentWindow::buildDocumentTab(QWidget *tab)
{
    auto *title = new QLabel(m_d.caption, tab);
    title->setObjectName(QStringLiteral("TitleBar"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    // The title is drawn bold at 1.6 times the default point size.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    title->setFont(f);
    title->setAutoFillBackground(true);
    title->setStyleSheet(QStringLiteral("QLabel { background: rgb(128,128,128); color: white; padding: 4px; }"));

    m_form = new HeaderForm(m_d.editors, m_dm->session().workDate, tab);
    connect(m_form, &HeaderForm::edited, this, &DocumentWindow::editorEdited);
    connect(m_form, &HeaderForm::pickRequested, this, &DocumentWindow::pickFor);
    // Typed header values fit their columns.
    for (const DocumentDescription::Editor &e : m_d.editors)
        if (auto *edit = qobject_cast<QLineEdit *>(m_form->editor(e.field)))
            if (const schema::Column *column = m_header->table().column(e.field); column && column->width > 0)
                edit->setMaxLength(column->width);

    m_panel = LinesPanels::create(m_d, m_dm, tab);
    // When the panel changes header values, the form re-reads them from the header dataset.
    connect(m_panel, &LinesPanel::headerChanged, this, &DocumentWindow::showHeader);

    auto *status = new StatusStrip(tab);
    m_lineStatus = status->addPanel(0, 1);
    QLabel *hint = status->addPanel(0, 2);
    // The panel's hints go straight into the second panel of the status strip.
    connect(m_panel, &LinesPanel::hintChanged, hint, &QLabel::setText);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addWidget(title);
    layout->addWidget(m_form);
    layout->addWidget(m_panel, 1);
    layout->addWidget(status);
}

int DocumentWindow::commandNumber(ChildCommand command) const
{
    // The description holds the numbers; here only which of its commands is meant.
    switch (command) {
    case ChildCommand::Add: return m_d.commandNumber(Command::Add);
    case ChildCommand::Modify: return m_d.commandNumber(Command::Edit);
    case ChildCommand::Delete: return m_d.commandNumber(Command::Delete);
    case ChildCommand::Save: return m_d.commandNumber(Command::Save);
    case ChildCommand::Cancel: return m_d.commandNumber(Command::Cancel);
    case ChildCommand::Reverse: return m_d.commandNumber(Command::Reversal);
    case ChildCommand::Audit: return m_d.commandNumber(Command::Audit);
    case ChildCommand::Unaudit: return m_d.commandNumber(Command::Unaudit);
    case ChildCommand::Post: return m_d.commandNumber(Command::Post);
    case ChildCommand::Unpost: return m_d.commandNumber(Command::Unpost);
    case ChildCommand::Freeze: return m_d.commandNumber(Command::Freeze);
    case ChildCommand::Unfreeze: return m_d.commandNumber(Command::Unfreeze);
    case ChildCommand::FitWidths: return m_d.commandNumber(Command::Fit);
    case ChildCommand::RestoreWidths: return m_d.commandNumber(Command::Restore);
    case ChildCommand::PrintPreview: return m_d.commandNumber(Command::Preview);
    case ChildCommand::Print: return m_d.commandNumber(Command::Print);
    }
    // Reached only for a value outside the listed cases; 0 then names no command.
    return 0;
}

void DocumentWindow::createCommands()
{
    // Each described entry fetches its action by number, sets its caption, and captures its
    // Command by value for run().
    for (const DocumentDescription::CommandEntry &entry : m_d.commands) {
        QAction *action = command(entry.number);
        action->setText(entry.caption);
        const Command c = entry.command;
        connect(action, &QAction::triggered, this, [this, c] { run(c); });
    }
}

void DocumentWindow::run(Command c)
{
    switch (c) {
    case Command::None: break;
    case Command::ComputeLine:
    case Command::GoodsHeadings:
    case Command::AllHeadings:
    // These commands act on the lines, so the panel handles them.
    case Command::SizesReadOnly: m_panel->run(c); break;
    case Command::Add: add(); break;
    case Command::Edit: edit(); break;
    case Command::Delete: remove(); break;
    case Command::Save: save(); break;
    case Command::Cancel: cancel(); break;
    case Command::Status: refreshStatus(false); break;
    case Command::StatusEditing: refreshStatus(true); break;
    case Command::ListTotals: m_listGrid->update(); break;
    case Command::Audit: runFlagCommand(FlagCommand::Service::Audit); break;
    case Command::Unaudit: runFlagCommand(FlagCommand::Service::Unaudit); break;
    case Command::Post: runFlagCommand(FlagCommand::Service::Post); break;
    case Command::Unpost: runFlagCommand(FlagCommand::Service::Unpost); break;
    case Command::Reversal: runFlagCommand(FlagCommand::Service::Reverse); break;
    case Command::Freeze: freeze(); break;
    // Unfreeze, fit and restore act on whichever grid the current tab shows; restore turns fitting
    // off, and the grid itself returns to the set widths.
    case Command::Unfreeze: currentGrid()->setFrozenColumns(0); break;
    case Command::Fit: currentGrid()->setFitToWidth(true); break;
    case Command::Restore: currentGrid()->setFitToWidth(false); break;
    case Command::Navigator: attachCurrentNavigator(); break;
    case Command::DeleteNew: deleteNew(); break;
    case Command::StockNote: writeStockNote(); break;
    case Command::PostButtonsOn: setPostButtons(true); break;
    case Command::PostButtonsOff: setPostButtons(false); break;
    case Command::Preview: preview(); break;
    case Command::Print: print(); break;
    case Command::ListTitles:
        // Re-applies the description's list titles to every list column.
        for (int col = 0; col < m_d.listColumns.size(); ++col)
            m_listModel->setTitle(col, m_d.listColumns[col].title);
        break;
    }
}

// ---------------------------------------------------------------- grids

DataGrid *DocumentWindow::currentGrid() const { return m_tabs->currentIndex() == 0 ? m_listGrid : m_panel->grid(); }

DataGrid *DocumentWindow::lineGrid() const { return m_panel->grid(); }

DatasetModel *DocumentWindow::lineModel() const { return m_panel->model(); }

void DocumentWindow::freeze()
{
    DataGrid *grid = currentGrid();
    const int column = grid->currentColumn();
    const DatasetModel *model = grid == m_listGrid ? m_listModel : m_panel->model();
    // The frozen count is the model's field position of the current column. With no current column
    // (-1), nothing is frozen.
    grid->setFrozenColumns(column >= 0 ? model->fieldPosition(column) : 0);
}

// ---------------------------------------------------------------- status

QLabel *DocumentWindow::statusPanel(int tab, int panel) const
{
    // The list tab's panels are looked up by index, and an index out of range gives nullptr. The
    // document tab has only panel 0.
    if (tab == 0)
        return m_listStatus.value(panel);
    return panel == 0 ? m_lineStatus : nullptr;
}

void DocumentWindow::updatePanels()
{
    // Guards against calls made before buildListTab has created all three panels.
    if (m_listStatus.size() == 3) {
        m_listStatus[0]->setText(QStringLiteral("当前记录:") + QString::number(m_header->rowCount()));
        m_listStatus[1]->setText(m_d.makerLabel + text(m_header->value(QStringLiteral("employee"))));
        m_listStatus[2]->setText(QStringLiteral("审核:") + text(m_header->value(QStringLiteral("audit"))));
    }
    // m_lineStatus is null until buildDocumentTab has run.
    if (m_lineStatus)
        m_lineStatus->setText(QStringLiteral("当前记录:") + QString::number(m_panel->model()->rowCount()));
}

void DocumentWindow::refreshStatus(bool editing)
{
    updatePanels();
    // The state sent follows the tab: the list state on the list tab, otherwise the editing or
    // document state.
    if (m_tabs->currentIndex() == 0)
        sendState(m_d.listState);
    else
        sendState(editing ? m_d.editingState : m_d.documentState);
}

void DocumentWindow::refreshList()
{
    // A reload while the header is being edited would drop the row in entry, so it is skipped.
    if (m_header->isEditing())
        return;
    // The list shows what the strip holds now.
    m_dm->setListCriteria(m_d.windowName, m_criteria->values());
    m_header->refresh();
    refreshStatus(false);
}

void DocumentWindow::refreshCurrent()
{
    if (m_header->isEditing())
        return;
    // Only the current row is reloaded, so this stays cheap after single-document commands.
    m_header->refreshRow(m_header->currentKey());
    refreshStatus(false);
}

void DocumentWindow::attachCurrentNavigator()
{
    attachNavigator(m_tabs->currentIndex() == 0 ? m_header : m_lines);
}

void DocumentWindow::setPostButtons(bool enabled)
{
    // Without a shell, the call does nothing.
    if (shell())
        shell()->setPostingCommandsEnabled(enabled);
}

// ---------------------------------------------------------------- editors

QWidget *DocumentWindow::editor(const QString &field) const { return m_form->editor(field); }

void DocumentWindow::showHeader() { m_form->showValues(*m_header); }

void DocumentWindow::editorEdited(const QString &field, const QVariant &value)
{
    // Edits arriving while the header is not being edited are dropped.
    if (!m_header->isEditing())
        return;
    m_header->setValue(field, value);
    // A true return from the panel re-shows the form, since the header's values then differ from
    // what the editors hold.
    if (m_panel->headerEdited(field))
        showHeader();
}

void DocumentWindow::setEditing(Mode mode)
{
    // The mode is stored before the widgets are told, so code they run already sees it. The form
    // is editable in Adding and Editing; the panel is told whether a new document is being
    // entered.
    m_mode = mode;
    const bool editable = mode != Mode::Browsing;
    m_form->setEditable(editable);
    m_panel->setEntering(editable, mode == Mode::Adding);
}

void DocumentWindow::pickFor(const HeaderEditorDescription &e, const QString &typed)
{
    if (!m_header->isEditing())
        return;
    Dataset *ds = m_dm->dataset(e.dataset);
    PickList::Request request;
    // The pick list shows the lookup field, starts on the header's current value and receives the
    // text typed so far.
    request.columns = {{e.lookupField, e.lookupTitle}};
    request.locateField = e.lookupField;
    request.locateValue = m_header->value(e.field);
    request.typed = typed;
    const int row = PickList::choose(this, ds, request);
    // Cancelling the pick list leaves the value unchanged.
    if (row < 0)
        return;
    const QString value = text(ds->valueAt(row, ds->fieldIndex(e.lookupField)));
    m_form->setLookupText(e.field, value);
    // The choice goes through editorEdited so the header dataset and the panel see it, as they
    // would for a typed value.
    editorEdited(e.field, value);
}

// ---------------------------------------------------------------- values

bool DocumentWindow::isEntering() const { return m_header->isEditing() || m_lines->isEditing(); }

bool DocumentWindow::currentTabAllowsFlags() const
{
    // Flag commands run only from the list tab, while browsing, with a current header row.
    return m_tabs->currentIndex() == 0 && m_mode == Mode::Browsing && !m_header->isEmpty();
}

QString DocumentWindow::currentNo() const { return text(m_header->value(m_d.kind.noField)); }

qint64 DocumentWindow::currentId() const { return m_header->value(m_d.kind.idField).toLongLong(); }

int DocumentWindow::operatorId() const
{
    const Session &s = m_dm->session();
    // A nonzero switched operator id takes the place of the logged-in one.
    return s.switchedOperatorId ? s.switchedOperatorId : s.operatorId;
}

void DocumentWindow::showResult(const db::Result &result)
{
    if (result.ok())
        return;
    // Refusals carry the kind's texts; anything else is the database speaking.
    if (result.isRefused())
        Prompt::info(result.namingField(captionOf(result.field())).message(), Prompt::defaultCaption(), this);
    else
        Prompt::error(result.message(), this);
}

QString DocumentWindow::captionOf(const QString &field) const
{
    // An empty field name gives an empty caption.
    if (field.isEmpty())
        return {};
    // The header form's label first: it is where the clerk typed the value.
    for (const DocumentDescription::Editor &e : m_d.editors)
        if (e.field.compare(field, Qt::CaseInsensitive) == 0 && !e.label.isEmpty())
            return e.label;
    // Falls back to the line columns' titles, then the list columns'. Matching ignores case, and
    // an empty label or title is skipped.
    for (const QList<DocumentDescription::Column> *columns : {&m_d.lineColumns, &m_d.listColumns})
        for (const DocumentDescription::Column &c : *columns)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0 && !c.title.isEmpty())
                return c.title;
    return {};
}

QString DocumentWindow::fillPlaceholders(const QString &source) const
{
    const QLocale locale;
    return GridPrintJob::fill(source, [&](const QString &name) {
        for (const auto &[placeholder, field] : m_d.placeholders) {
            if (placeholder != name)
                continue;
            const QVariant v = m_header->value(field);
            // Date-time values print as a short local date; other values use the dataset's text.
            const QString value = v.typeId() == QMetaType::QDateTime
                                      ? locale.toString(v.toDateTime().date(), QLocale::ShortFormat)
                                      : text(v);
            // A null text becomes an empty one, so a placeholder with no value is replaced by
            // nothing.
            return value.isNull() ? QStringLiteral("") : value;
        }
        // "today" is tested only after the described placeholders, so a described placeholder of
        // that name takes precedence. An unknown name returns a null QString.
        if (name == u"today")
            return locale.toString(QDate::currentDate(), QLocale::ShortFormat);
        return QString();
    });
}

// ---------------------------------------------------------------- document commands

void DocumentWindow::add()
{
    // A new document can be started only while browsing.
    if (m_mode != Mode::Browsing)
        return;
    m_tabs->setCurrentIndex(1);
    m_panel->showTitles();
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    if (!by)
        return;
    qint64 draft = 0;
    const QSqlDatabase db = m_dm->database();
    if (const db::Result r = DocumentStore::startDraft(db, m_d.kind, *by, &draft); !r) {
        showResult(r);
        return;
    }
    // A failed number proposal discards the draft just created, so no draft header is left behind.
    const auto number = DocumentNumbering::proposal(db, DocumentNumbering::of(m_d.kind));
    if (!number) {
        DocumentStore::discardDraft(db, m_d.kind, draft);
        showResult(number.result());
        return;
    }
    // The draft id is recorded only once both steps have succeeded, so deleteNew never discards a
    // draft that was not created.
    m_draftId = draft;
    m_header->append();
    // The new header row carries the draft id, so lines stored during entry attach to it. The
    // number is only shown here: save reports the saved number and id in saved.
    m_header->setValue(m_d.kind.idField, draft);
    m_header->setValue(m_d.kind.noField, number->no);
    if (!m_d.kind.codeField.isEmpty())
        m_header->setValue(m_d.kind.codeField, number->code);
    if (m_d.kind.direction != 0)
        m_header->setValue(QStringLiteral("direction"), m_d.kind.direction);
    showHeader();
    setEditing(Mode::Adding);
    // Detaching the navigator keeps it from moving the header off the row being entered.
    attachNavigator(nullptr);
    refreshStatus(true);
    m_form->focusFirst();
}

void DocumentWindow::edit()
{
    if (m_mode != Mode::Browsing || m_header->isEmpty())
        return;
    // The refusal is computed from the current row's flags as already loaded, before the header is
    // put in edit.
    const QString refusal = DocumentLifecycle::editRefusal(
        m_d.kind, DocumentLifecycle::Flags::of(m_header->table(), m_header->rowAt(m_header->currentRow())));
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::defaultCaption(), this);
        // On refusal, the window goes back to the list tab.
        m_tabs->setCurrentIndex(0);
        return;
    }
    m_tabs->setCurrentIndex(1);
    m_panel->showTitles();
    attachNavigator(nullptr);
    m_header->edit();
    setEditing(Mode::Editing);
    // The panel starts its edit only after the header is in edit and the mode is set.
    m_panel->beginEditing();
    refreshStatus(true);
}

void DocumentWindow::save()
{
    if (m_mode == Mode::Browsing)
        return;
    // Enter past the last cell leaves a new line nobody typed into: it is not part of the document.
    if (m_panel->isUntouchedNewLine())
        m_lines->cancel();
    // Required line values are tested on the lines dataset's current row only. The first empty
    // value stops the save with its message.
    for (const DocumentKind::Required &r : m_d.kind.required) {
        if (Dataset::isBlank(r.onLine ? m_lines->value(r.field) : m_header->value(r.field))) {
            Prompt::info(r.message, Prompt::defaultCaption(), this);
            return;
        }
    }
    if (!m_panel->finishLine())
        return;  // the data module has said why
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    if (!by)
        return;
    QVariantMap values;
    for (const QString &f : m_d.kind.editableFields)
        values.insert(f, m_header->value(f));
    DocumentStore::Saved saved;
    // No result means the oversell question ended the save without a result, so nothing is shown.
    const std::optional<db::Result> r = OversellQuestion::run(this, by->operatorId(), [&](OversellGuard::Answer *answer) {
        return DocumentStore::save(m_dm->database(), m_d.kind, currentId(), *by, values, &saved, answer);
    });
    if (!r || !*r) {
        if (r)
            showResult(*r);
        return;
    }
    m_draftId = 0;
    // The store has already written the header, so the local edit is cancelled rather than posted,
    // and the row is then reloaded by the saved id.
    m_header->cancel();
    setEditing(Mode::Browsing);
    m_header->refreshRow({saved.id}, true);
    attachCurrentNavigator();
    refreshStatus(false);
}

void DocumentWindow::cancel()
{
    if (m_mode == Mode::Browsing)
        return;
    // An unstored line is dropped first, in both modes.
    m_lines->cancel();
    if (m_mode == Mode::Adding) {
        // A new document's draft header and lines are deleted through deleteNew.
        deleteNew();
    } else {
        const qint64 id = currentId();
        m_header->cancel();
        // Lines stored during the edit stay; the header's totals follow them.
        if (m_panel->linesChanged())
            if (const OperatorSession *by = LoggedIn::operatorOf(m_dm, this))
                showResult(DocumentStore::updateTotals(m_dm->database(), m_d.kind, id, *by));
        // The header row is reloaded by id, so it shows the stored values rather than the
        // cancelled edit.
        m_header->refreshRow({id});
    }
    setEditing(Mode::Browsing);
    attachCurrentNavigator();
    refreshStatus(false);
}

void DocumentWindow::deleteNew()
{
    // Only an inserted header row is a new document; for any other state nothing happens.
    if (m_header->state() != Dataset::State::Insert)
        return;
    // The draft id is captured before m_draftId is reset, since the discard below needs it.
    const qint64 draft = m_draftId;
    m_lines->cancel();
    m_header->cancel();
    m_draftId = 0;
    // A zero id means no draft was stored, so there is nothing to discard.
    if (draft < 0)
        showResult(DocumentStore::discardDraft(m_dm->database(), m_d.kind, draft));
    if (m_mode == Mode::Adding)
        setEditing(Mode::Browsing);
}

void DocumentWindow::remove()
{
    if (m_mode != Mode::Browsing)
        return;
    // The row is reloaded first so the refusal test sees flags another client may have changed.
    m_header->refreshRow(m_header->currentKey());
    // When the reload finds no row, nothing is removed and only the status is refreshed.
    if (!m_header->isEmpty()) {
        const QString refusal = DocumentLifecycle::deleteRefusal(
            m_d.kind, DocumentLifecycle::Flags::of(m_header->table(), m_header->rowAt(m_header->currentRow())));
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::defaultCaption(), this);
            // The list tab is shown whether the delete is refused or asked for.
            m_tabs->setCurrentIndex(0);
        } else {
            m_tabs->setCurrentIndex(0);
            if (Prompt::confirm(DocumentMessages::fill(m_d.kind.messages.deleteQuestion, currentNo()), Prompt::defaultCaption(), this)) {
                const qint64 id = currentId();
                if (const OperatorSession *by = LoggedIn::operatorOf(m_dm, this))
                    showResult(DocumentStore::remove(m_dm->database(), m_d.kind, id, *by));
                // The row is reloaded by id after the remove, so a deleted document drops out of
                // the list.
                m_header->refreshRow({id});
            }
        }
    }
    refreshStatus(false);
}

void DocumentWindow::runFlagCommand(FlagCommand::Service service)
{
    if (!currentTabAllowsFlags())
        return;
    const FlagCommand &command = FlagCommand::of(service);
    // The flags come from the row as loaded; the service itself re-reads the document before
    // acting.
    const auto flags = DocumentLifecycle::Flags::of(m_header->table(), m_header->rowAt(m_header->currentRow()));
    const DocumentMessages &m = m_d.kind.messages;
    if (const QString refusal = command.refusal(m_d.kind, flags); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::defaultCaption(), this);
        return;
    }
    const QString no = currentNo();
    // question points to a member of the kind's messages; an empty text skips the confirmation.
    const QString question = m.*command.question;
    if (!question.isEmpty() && !Prompt::confirm(DocumentMessages::fill(question, no), Prompt::defaultCaption(), this))
        return;
    // Some commands test a second refusal only after the question, so they can ask first.
    if (command.refusalAfterQuestion) {
        if (const QString refusal = command.refusalAfterQuestion(m_d.kind, flags); !refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::defaultCaption(), this);
            return;
        }
    }
    const QSqlDatabase database = m_dm->database();
    const qint64 id = currentId();
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    if (!by)
        return;
    db::Result r;
    switch (service) {
    case FlagCommand::Service::Audit: {
        QString warehouse;
        // A cancelled warehouse pick ends the audit before anything is written.
        if (!auditWarehouse(&warehouse))
            return;
        const std::optional<db::Result> audited = OversellQuestion::run(this, by->operatorId(), [&](OversellGuard::Answer *answer) {
            return DocumentLifecycle::audit(database, m_d.kind, id, *by, warehouse, answer);
        });
        // No result from the oversell question ends the audit with no prompt.
        if (!audited)
            return;
        r = *audited;
        break;
    }
    case FlagCommand::Service::Unaudit: r = DocumentLifecycle::unaudit(database, m_d.kind, id, *by); break;
    case FlagCommand::Service::Post: r = DocumentLifecycle::post(database, m_d.kind, id, *by); break;
    case FlagCommand::Service::Unpost: r = DocumentLifecycle::unpost(database, m_d.kind, id, *by); break;
    case FlagCommand::Service::Reverse: r = DocumentLifecycle::reverse(database, m_d.kind, id, *by); break;
    }
    // The done text is filled with the number read before the command, since the refresh below may
    // move the current row.
    if (r)
        Prompt::info(DocumentMessages::fill(m.*command.done, no), Prompt::defaultCaption(), this);
    else
        showResult(r);
    // A reversal adds a document; the others change only this one.
    if (service == FlagCommand::Service::Reverse)
        refreshList();
    else
        refreshCurrent();
}

bool DocumentWindow::auditWarehouse(QString *warehouse)
{
    // Kinds that keep stock ask for the warehouse when the document names none.
    if (m_d.auditWarehouseField.isEmpty())
        return true;
    *warehouse = text(m_header->value(m_d.auditWarehouseField));
    // A warehouse already named on the header is used without asking.
    if (!warehouse->isEmpty())
        return true;
    PickList::Request request;
    request.columns = {{QStringLiteral("warehousename"), QStringLiteral("仓库名称")}};
    request.locateField = QStringLiteral("warehousename");
    const int row = PickList::choose(this, m_warehouses, request);
    // Cancelling the pick returns false, which stops the audit.
    if (row < 0)
        return false;
    *warehouse = text(m_warehouses->valueAt(row, m_warehouses->fieldIndex(QStringLiteral("warehousename"))));
    return true;
}

void DocumentWindow::writeStockNote()
{
    // Stock notes are written only for an audited document that is not being edited.
    if (m_header->isEmpty() || m_header->isEditing() || !m_header->value(QStringLiteral("auditflag")).toBool())
        return;
    if (const OperatorSession *by = LoggedIn::operatorOf(m_dm, this))
        showResult(DocumentLifecycle::writeStockNotes(m_dm->database(), m_d.kind, currentId(), *by));
}

bool DocumentWindow::showRecord(qint64 id)
{
    // Fails while the window is not browsing or when the reload of that id fails.
    if (m_mode != Mode::Browsing || !m_header->refreshRow({id}, true))
        return false;
    // A reload that does not land on the requested id, or finds no row, also returns false.
    if (m_header->isEmpty() || currentId() != id)
        return false;
    m_tabs->setCurrentIndex(1);
    return true;
}

// ---------------------------------------------------------------- printing

GridPrintJob::Texts DocumentWindow::printTexts(bool preview) const
{
    // The list layout is used on the list tab, and for real prints when the description asks for
    // it; previews of the document tab keep the document layout.
    const bool listLayout = m_tabs->currentIndex() == 0 || (!preview && m_d.printUsesListLayout);
    GridPrintJob::Texts texts;
    texts.title = m_d.printTitle;
    // Only the document layout carries the filled header line; the footer segments are filled for
    // both layouts.
    if (!listLayout)
        texts.headerLine = fillPlaceholders(m_d.printHeaderLine);
    for (const QString &segment : m_d.printFooter)
        texts.footer << fillPlaceholders(segment);
    return texts;
}

void DocumentWindow::printTo(QPrinter *printer, bool preview)
{
    // The job prints whichever grid the current tab shows.
    GridPrintJob(*currentGrid(), printTexts(preview)).print(printer);
}

void DocumentWindow::preview()
{
    GridPrintJob::preview(this, m_d.caption, [this](QPrinter *p) { printTo(p, true); });
}

void DocumentWindow::print()
{
    // No printer on this machine: the pages go to a PDF file.
    const QString file = GridPrintJob::print(QDir(Settings::homeDir()).filePath(QStringLiteral("prints")), m_d.caption,
                                             [this](QPrinter *p) { printTo(p, false); });
    // The path is reported only when a file was written.
    if (!file.isEmpty())
        Prompt::info(QStringLiteral("没有打印机，已打印到文件：") + QDir::toNativeSeparators(file), Prompt::defaultCaption(), this);
}

// ---------------------------------------------------------------- life

QSize DocumentWindow::sizeHint() const
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    // Without a primary screen, the base class size is used.
    return BusinessWindow::sizeHint();
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    BusinessWindow::showEvent(event);
    // The list state is sent only on the first show.
    if (!m_shownOnce) {
        m_shownOnce = true;
        sendState(m_d.listState);
    }
}

bool DocumentWindow::closeQuery()
{
    if (!isEntering())
        return true;
    // The question is given save and cancel to run, and isEntering to tell whether either of them
    // ended the entry.
    return CloseQuestion::ask(this, m_d.kind.messages.closeQuestion,
                              {[this] { save(); }, [this] { cancel(); }, [this] { return isEntering(); }});
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    BusinessWindow::closeEvent(event);
    // Runs only for an accepted close, and only once.
    if (!event->isAccepted() || m_closed)
        return;
    // Setting m_closed keeps the destructor from closing the datasets again.
    m_closed = true;
    if (m_dm)
        m_dm->setListCriteria(m_d.windowName, {});
    closeDatasets();
    // Posting buttons are turned back on, and the frame is told no window is active.
    setPostButtons(true);
    sendState(FrameState::NoWindow);
}
