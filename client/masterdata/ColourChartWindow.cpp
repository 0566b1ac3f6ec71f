/*
 * Shows the colour table as a two-column grid, with a search box above and a record count below.
 * The dataset is opened through m_scope each time the window is shown, and released through it
 * when a close is accepted and again when the window is destroyed. Typing in the box moves the
 * dataset's current row, and the grid follows that row through DatasetBinding.
 */
#include "client/masterdata/ColourChartWindow.h"

#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "client/masterdata/DatasetBinding.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

ColourChartWindow::ColourChartWindow(DataModule *dm, QWidget *parent)
    : BusinessWindow(QStringLiteral("TForm15"), QStringLiteral("颜色色号对照表"), parent),
      m_colours(dm->dataset(QStringLiteral("wwTable8"))), m_model(new DatasetModel(m_colours, this))
{
    auto *bar = new QToolBar(this);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMaximumWidth(200);
    bar->addWidget(m_search);

    m_grid = new DataGrid(this);
    m_grid->setSourceModel(m_model);
    m_grid->setColumns({{m_colours->fieldIndex(QStringLiteral("colorNO")), QStringLiteral("色号"), 13},
                        {m_colours->fieldIndex(QStringLiteral("color")), QStringLiteral("颜色"), 23}});
    DatasetBinding::bindGrid(m_grid, m_colours);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_status = new QLabel(status);
    status->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
    resize(330, 420);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context Esc closes the window while focus is in the search box or the grid.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_search, &QLineEdit::textEdited, this, &ColourChartWindow::search);
    // The count is rewritten each time the rows are reset, which includes the load after opening.
    connect(m_colours, &Dataset::rowsReset, this, [this] { m_status->setText(statusText()); });
}

// Releases the scope also for a window destroyed without a close event.
ColourChartWindow::~ColourChartWindow() { closeColours(); }

QString ColourChartWindow::statusText() const
{
    return QStringLiteral("记录数：%1").arg(m_colours ? m_colours->rowCount() : 0);
}

void ColourChartWindow::showEvent(QShowEvent *event)
{
    BusinessWindow::showEvent(event);
    // The dataset is opened on every show, after the base class has handled the event, and the
    // count is read only once it is open.
    m_scope.open(m_colours, this);
    m_status->setText(statusText());
    m_search->setFocus();
}

void ColourChartWindow::closeEvent(QCloseEvent *event)
{
    BusinessWindow::closeEvent(event);
    // Only an accepted close releases the dataset; a close the base class refuses keeps it open.
    if (event->isAccepted())
        closeColours();
}

void ColourChartWindow::closeColours() { m_scope.close(); }

void ColourChartWindow::search(const QString &text)
{
    // An emptied box moves nothing; the row stays where the last match put it.
    if (text.isEmpty() || !m_colours)
        return;
    // By colour number first, then by name.
    int row = LookupDialog::findRow(m_model, m_colours->fieldIndex(QStringLiteral("colorNO")), text);
    // Typing 12 first looks for a colour number matching it; only when no row matches is the name
    // column searched, and with no match in either the row stays.
    if (row < 0)
        row = LookupDialog::findRow(m_model, m_colours->fieldIndex(QStringLiteral("color")), text);
    if (row >= 0)
        m_colours->setCurrentRow(row);
}
