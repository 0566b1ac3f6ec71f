/*
 * Runs one pivot report in a business window, reading every report-specific choice from its
 * PivotReportDescription. Header criteria decide what the pivot computes, while goods criteria
 * only filter the result. A header edit sets m_changed, and search reruns the background query
 * only then; otherwise it just reapplies the goods filter to the PivotResultModel. The model and
 * grid share the size titles, which come either stacked for all size groups or from the current
 * row's goods. The status bar, printing, export and drill-down all read the same criteria helpers,
 * and numbered commands reach runCommand through the actions that command() gives for their
 * numbers.
 */
#include "client/reports/PivotReportWindow.h"

#include "engine/data/DataModule.h"
#include "client/frame/BackgroundWork.h"
#include "client/frame/CriteriaStrip.h"
#include "engine/documents/SizeHeadings.h"
#include "client/reports/DrillDownList.h"
#include "client/reports/PivotResultModel.h"
#include "engine/reports/PivotService.h"
#include "client/reports/ReportExport.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "client/reports/TopGoodsChart.h"
#include "platform/ui/GridExportAction.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QStyle>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProgressDialog>
#include <QSqlError>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

using Command = PivotReportDescription::Command;

namespace {
// An export carries the report's title and criteria, as the CLI's does.
GridExportAction::Prepare exportHeading(const PivotReportWindow *w)
{
    // The lambda reads the description and the header and goods criteria when an export runs, so
    // the heading shows the criteria as they stand then, not as of the last search.
    return [w](GridExporter::Table &t) { ReportExport::prepare(t, w->description(), w->pivotCriteria(), w->goods()); };
}
}  // namespace

PivotReportWindow::PivotReportWindow(const PivotReportDescription &description, DataModule *dm, QWidget *parent)
    : BusinessWindow(description.objectName, description.caption, parent), m_d(description), m_dm(dm)
{
    // The header criteria on one line, the goods box with the buttons on the
    // next, so both fit a screen 1280 pixels wide.
    auto *layout = new QVBoxLayout(this);
    m_header = new CriteriaStrip(m_d.headerCriteria, m_dm, this);
    m_header->setObjectName(QStringLiteral("HeaderCriteria"));
    // The header strip only holds criteria; search and clear sit in the goods box.
    m_header->setButtonsVisible(false);
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GoodsBox"));
    auto *boxLayout = new QHBoxLayout(box);
    m_goods = new CriteriaStrip(m_d.goodsCriteria, m_dm, box);
    m_goods->setObjectName(QStringLiteral("GoodsCriteria"));
    boxLayout->addWidget(m_goods);
    auto *exportButton = new QToolButton(box);
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton->setToolTip(QStringLiteral("导出"));
    boxLayout->addWidget(exportButton);
    connect(exportButton, &QToolButton::clicked, this, &PivotReportWindow::exportGrid);
    if (!m_d.chartMeasures.isEmpty()) {
        auto *chartButton = new QToolButton(box);
        chartButton->setObjectName(QStringLiteral("ChartButton"));
        chartButton->setText(QStringLiteral("图表"));
        chartButton->setToolTip(QStringLiteral("货品排行图"));
        boxLayout->addWidget(chartButton);
        connect(chartButton, &QToolButton::clicked, this, &PivotReportWindow::showChart);
    }
    boxLayout->addStretch(1);
    layout->addWidget(m_header);
    layout->addWidget(box);

    m_model = new PivotResultModel(m_d, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("ResultGrid"));
    m_grid->setSourceModel(m_model);
    QList<DataGrid::Column> columns;
    for (const auto &c : m_d.columns)
        columns << DataGrid::Column{m_model->column(c.field), {}, c.width, DataGrid::Unit::Characters, c.hidden};
    m_grid->setColumns(columns);
    m_grid->setFrozenColumns(1);
    // The same prepare function also serves exportTo, so every export path writes the same
    // heading.
    m_export = GridExportAction::attach(m_grid, m_d.caption, exportHeading(this));
    layout->addWidget(m_grid, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(status);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        status->addWidget(m_status[i], i == 0 ? 0 : 1);
    }
    layout->addWidget(status);

    // Any header criterion marks the result stale; goods criteria do not.
    connect(m_header, &CriteriaStrip::edited, this, [this] { m_changed = true; });
    connect(m_goods, &CriteriaStrip::searchRequested, this, &PivotReportWindow::search);
    connect(m_goods, &CriteriaStrip::cleared, this, &PivotReportWindow::clearGoods);
    // The model always learns the new row, but the size titles follow it only while the grid has
    // focus.
    connect(m_grid, &DataGrid::currentSourceRowChanged, this, [this](int row) {
        m_model->setCurrentRow(row);
        if (m_grid->hasFocus())
            showSizesOf(row);
        refresh();
    });
    // A click reloads the titles even on the row already current, where no row change fires.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &) { showSizesOf(m_grid->currentSourceRow()); });
    connect(m_grid, &DataGrid::rowActivated, this, [this](int row) {
        // The dialog is owned here and deleted when exec returns; drillDown gives null for a row
        // outside the shown rows, and then nothing opens.
        if (const std::unique_ptr<DrillDownList> list{drillDown(row)})
            list->exec();
    });

    // Each command the description numbers gets its action connected to runCommand; a command with
    // no number gets no connection.
    for (auto it = m_d.commands.cbegin(); it != m_d.commands.cend(); ++it) {
        const Command c = it.key();
        connect(command(it.value()), &QAction::triggered, this, [this, c] { runCommand(c); });
    }
    // Fills the status panels before any search has run.
    refresh();
}

QSize PivotReportWindow::sizeHint() const
{
    // Inside the main window: its client area; on its own: the screen's room.
    if (const QMdiSubWindow *sub = subWindow(); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->size() - (sub->size() - size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableSize();
    return BusinessWindow::sizeHint();
}

QMdiSubWindow *PivotReportWindow::subWindow() const { return qobject_cast<QMdiSubWindow *>(parentWidget()); }

// Returns the description's number for the command, or 0 when the description leaves it out or it
// has no report counterpart.
int PivotReportWindow::commandNumber(ChildCommand command) const
{
    switch (command) {
    case ChildCommand::Freeze: return m_d.commandNumber(Command::Freeze);
    case ChildCommand::Unfreeze: return m_d.commandNumber(Command::Unfreeze);
    case ChildCommand::FitWidths: return m_d.commandNumber(Command::Fit);
    case ChildCommand::RestoreWidths: return m_d.commandNumber(Command::Restore);
    case ChildCommand::PrintPreview: return m_d.commandNumber(Command::Preview);
    case ChildCommand::Print: return m_d.commandNumber(Command::Print);
    default: return 0;
    }
}

QString PivotReportWindow::criterionText(const QString &control) const
{
    // Dates come back as yyyy-MM-dd, or empty when invalid. Other controls are looked up in the
    // header strip first and then in the goods strip, so a name in both yields the header's text
    // whenever that is non-empty.
    if (control == m_d.dateFrom || control == m_d.dateTo) {
        const QDate d = m_header->criterionDate(control);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    const QString text = m_header->criterionText(control);
    return text.isEmpty() ? m_goods->criterionText(control) : text;
}

PivotCriteria PivotReportWindow::pivotCriteria() const
{
    const CriteriaValues chosen = m_header->values();
    PivotCriteria c;
    c.from = chosen.date(m_d.dateFrom);
    c.to = chosen.date(m_d.dateTo);
    // Keyed by result column, so the engine sees column names such as department or customer
    // rather than control names.
    for (auto it = m_d.headerColumns.cbegin(); it != m_d.headerColumns.cend(); ++it)
        c.header.insert(it.value(), chosen.text(it.key()));
    return c;
}

GoodsCriteria PivotReportWindow::goods() const
{
    const CriteriaValues chosen = m_goods->values();
    return {chosen.text(m_d.goodsControl), chosen.text(m_d.colourControl), chosen.text(m_d.brandControl),
            chosen.text(m_d.kindControl)};
}

QString PivotReportWindow::statusText(int panel) const { return m_status[panel == 0 ? 0 : 1]->text(); }

void PivotReportWindow::showEvent(QShowEvent *event)
{
    BusinessWindow::showEvent(event);
    // Everything below runs on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    // Inside the main window the subwindow is stretched over the whole viewport.
    if (QMdiSubWindow *sub = subWindow(); sub && sub->mdiArea())
        sub->setGeometry(sub->mdiArea()->viewport()->rect());
    // A fresh window starts from empty work tables.
    if (const db::Result r = PivotService::clear(m_dm->database(), *m_d.family); !r)
        Prompt::error(r.message(), this);
    showStackedTitles();
    attachNavigatorView(m_grid);
    sendState(FrameState::Report);
}

void PivotReportWindow::closeEvent(QCloseEvent *event)
{
    if (m_d.sendsCloseState)
        sendState(FrameState::NoWindow);
    BusinessWindow::closeEvent(event);
}

db::Result PivotReportWindow::runPivot(const PivotCriteria &criteria, PivotResult *result)
{
    // The progress runs from 0 to 5 as PivotService reports the steps it reaches; the dialog
    // appears only once the run lasts 500 ms.
    QProgressDialog progress(QStringLiteral("正在查询，请稍候..."), QStringLiteral("取消"), 0, 5, this);
    progress.setWindowTitle(m_d.caption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    // Set by the dialog's cancel signal and read by the pivot's callback.
    std::atomic_bool cancelled{false};
    connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled = true; });

    const QString source = m_dm->database().connectionName();
    const PivotFamily &family = *m_d.family;
    PivotResult rows;
    const db::Result outcome = BackgroundWork::run(
        [&](const BackgroundWork::Step &step) {
            db::Result r;
            const QString name = source + QStringLiteral("-pivot");
            {
                // The work runs on its own clone of the window's connection, named source plus
                // "-pivot". The inner scope destroys the handle before removeDatabase, which Qt
                // needs so that the connection is no longer in use.
                QSqlDatabase d = QSqlDatabase::cloneDatabase(source, name);
                if (!d.open()) {
                    r = db::Result::fromSqlError(d.lastError());
                } else {
                    // The callback passes the reached step to the progress dialog and returns
                    // false once a cancel has been asked for, which stops the run.
                    r = PivotService::run(d, family, criteria, &rows, [&](int reached, int) {
                        step(reached);
                        return !cancelled.load();
                    });
                    d.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
            return r;
        },
        [&progress](int reached) { progress.setValue(reached); });
    // The caller's result is replaced only after a successful run; on failure or cancel it is left
    // untouched.
    if (outcome.ok())
        *result = std::move(rows);
    return outcome;
}

void PivotReportWindow::search()
{
    // Dates that can't be committed stop the search with nothing changed.
    if (!m_header->commitDates())
        return;
    // Only a header change reruns the pivot; an unchanged header just refilters the last result by
    // the current goods criteria.
    if (m_changed) {
        PivotResult result;
        const PivotCriteria criteria = pivotCriteria();
        const db::Result r = runPivot(criteria, &result);
        if (r.isFailed()) {
            Prompt::error(r.message(), this);
            return;
        }
        // A cancelled run is neither ok nor failed, so it passes both checks without changing
        // anything.
        if (r.ok()) {
            m_model->setGoodsCriteria(goods());
            m_model->setResult(result);
            // The drill-down later uses these criteria, so it lists the documents behind the rows
            // as they were computed, even if the header has been edited since.
            m_runCriteria = criteria;
            m_changed = false;
        }
        // A cancelled run keeps the previous result and the flag.
    } else {
        m_model->setGoodsCriteria(goods());
    }
    showStackedTitles();
    refresh();
    // A typo in a criterion gives nothing: say so rather than leave an empty grid.
    if (m_model->shownRows() == 0)
        Prompt::info(noRowsText(), Prompt::defaultCaption(), this);
}

QString PivotReportWindow::noRowsText() { return QStringLiteral("没有符合条件的记录"); }

DrillDownList *PivotReportWindow::drillDown(int row)
{
    // Rows are counted as shown, after the goods filter.
    if (row < 0 || row >= m_model->shownRows())
        return nullptr;
    const QString goods = m_model->value(row, QStringLiteral("goodsid")).toString();
    const QString colour = m_model->value(row, QStringLiteral("colorno")).toString();
    QStringList sizes;
    // A failed size lookup is reported, and the list still opens with the titles the lookup left.
    if (const db::Result r = SizeHeadings::goodsSizes(m_dm->database(), goods, &sizes); !r)
        Prompt::error(r.message(), this);
    return new DrillDownList(m_dm, m_d, m_runCriteria, goods, colour, sizes, this);
}

void PivotReportWindow::clearGoods()
{
    // Clearing the goods criteria needs no new query: the model only refilters the result it
    // already holds.
    m_goods->clear();
    m_model->setGoodsCriteria(goods());
    showStackedTitles();
    refresh();
}

void PivotReportWindow::refresh()
{
    // Panel 0 reads shown over all rows, for example 12/40 when the goods filter keeps 12 of 40.
    m_status[0]->setText(QStringLiteral("当前记录:%1/%2").arg(m_model->shownRows()).arg(m_model->allRows()));
    const QString value = m_header->criterionText(m_d.statusControl);
    // An empty status criterion shows the description's all-text instead, for example 查询部门：全部 in
    // the trade reports.
    m_status[1]->setText(value.isEmpty() ? m_d.statusAll : m_d.statusPrefix + value);
    m_grid->viewport()->update();
}

void PivotReportWindow::showStackedTitles()
{
    QStringList titles;
    int groups = 1;
    // On failure the titles, title lines and widths stay as they were.
    if (const db::Result r = SizeHeadings::stackedTitles(m_dm->database(), &titles, &groups); !r) {
        Prompt::error(r.message(), this);
        return;
    }
    // There is at least one title line, even when no groups come back.
    m_titleLines = std::max(1, groups);
    m_grid->setTitleLines(m_titleLines);
    m_model->setSizeTitles(titles);
    m_grid->widenToTexts();
}

void PivotReportWindow::showSizesOf(int row)
{
    if (row < 0)
        return;
    QStringList sizes;
    // A failed lookup keeps the current titles and, unlike drillDown, reports nothing.
    if (!SizeHeadings::goodsSizes(m_dm->database(), m_model->value(row, QStringLiteral("goodsid")).toString(), &sizes))
        return;
    // Columns past the goods' own sizes read "未定义", as in the documents.
    while (sizes.size() < SizeHeadings::Columns)
        sizes << QStringLiteral("未定义");
    m_model->setSizeTitles(sizes);
    m_grid->widenToTexts();
}

void PivotReportWindow::runCommand(Command command)
{
    switch (command) {
    case Command::Freeze: freeze(); break;
    case Command::Unfreeze: m_grid->setFrozenColumns(0); break;
    case Command::Fit: m_grid->setFitToWidth(true); break;
    case Command::Restore:
        m_grid->setFitToWidth(false);
        m_grid->widenToTexts();
        break;
    case Command::Preview: preview(); break;
    case Command::Print: print(); break;
    }
}

void PivotReportWindow::freeze()
{
    // Up to the current column, counted as the result table counts its fields.
    const int column = m_grid->currentColumn();
    // No current column (-1) freezes nothing, while column 3, for example, freezes the three
    // columns before it.
    m_grid->setFrozenColumns(column >= 0 ? column : 0);
}

GridPrintJob::Texts PivotReportWindow::printTexts() const
{
    // The print lines join into one text with a newline between them, and the footer splits at
    // five spaces, so kFooter yields two pieces.
    GridPrintJob::Texts texts{m_d.printTitle, m_d.printLines.join(u'\n'), m_d.printFooter.split(QStringLiteral("     "))};
    return GridPrintJob::filled(texts, [this](const QString &name) -> QString {
        if (name == u"today")
            return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString control = m_d.placeholders.value(name);
        if (control.isEmpty())
            return {};  // not ours: stays as written
        const QString text = criterionText(control);
        // A known placeholder whose control has no text gets an empty but non-null string, so it
        // is replaced by nothing rather than left as written.
        return text.isNull() ? QStringLiteral("") : text;
    });
}

void PivotReportWindow::printTo(QPrinter *printer) const
{
    GridPrintJob(*m_grid, printTexts()).print(printer);
}

void PivotReportWindow::preview()
{
    GridPrintJob::preview(this, m_d.caption, [this](QPrinter *p) { printTo(p); });
}

void PivotReportWindow::print()
{
    const QString file = GridPrintJob::print(QDir(Settings::homeDir()).filePath(QStringLiteral("prints")), m_d.caption,
                                             [this](QPrinter *p) { printTo(p); });
    // No printer on this machine: the pages go to a PDF file.
    if (!file.isEmpty())
        Prompt::info(QStringLiteral("没有打印机，已打印到文件：") + QDir::toNativeSeparators(file), Prompt::defaultCaption(), this);
}

bool PivotReportWindow::exportTo(const QString &file)
{
    // Uses the same heading as the attached action, so a file export also carries the title and
    // criteria.
    return GridExportAction::save(*m_grid, m_d.caption, file, exportHeading(this));
}

void PivotReportWindow::exportGrid() { m_export->trigger(); }

TopGoodsChart *PivotReportWindow::showChart()
{
    // The chart reads the live model and deletes itself when closed, so the returned pointer is
    // valid only until then.
    auto *chart = new TopGoodsChart(m_d, *m_model, this);
    chart->setAttribute(Qt::WA_DeleteOnClose);
    chart->show();
    return chart;
}
