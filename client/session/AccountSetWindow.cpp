/*
 * A fixed-size dialog that lists the rows of the catalogue's account table in a read-only grid
 * over a Dataset. The constructor registers the catalogue data source and opens the list.
 * Choosing, by the OK button or a double click, copies the current row's number, name and date
 * into the session, marks the dialog as chosen and accepts. The catalogue connection is released
 * in choose and again in the destructor. done closes the dataset on every way out and resets
 * chosen unless the result is Accepted.
 */
#include "client/session/AccountSetWindow.h"

#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "engine/session/DataSources.h"
#include "client/session/DialogParts.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Prompt.h"

#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

AccountSetWindow::AccountSetWindow(DataModule &dataModule, QWidget *parent) : QDialog(parent), m_dm(dataModule)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("选择帐套"));
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    setFont(song);
    setFixedSize(294, 278);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DialogParts::addStrip(layout, this, 294, 124);

    const schema::Table *table = schema::catalogue().table(QStringLiteral("account"));
    Q_ASSERT(table);
    m_accounts = new Dataset(QStringLiteral("accountList"), *table, this);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("accountGrid"));
    auto *model = new DatasetModel(m_accounts, m_grid);
    model->setReadOnly(true);
    // Columns follow the account table's order: column 0 is hidden, and columns 1 to 3 are the
    // number, name and creation date that choose reads.
    model->setHeader(1, QStringLiteral("帐号编码"));
    model->setHeader(2, QStringLiteral("帐号名称"));
    model->setHeader(3, QStringLiteral("创建日期"));
    m_grid->setModel(model);
    m_grid->setColumnHidden(0, true);
    m_grid->setColumnWidth(1, 71);
    m_grid->setColumnWidth(2, 75);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->verticalHeader()->setFixedWidth(12);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    layout->addWidget(m_grid, 1);
    // The grid's current row drives the dataset's current row, which is the row choose reads its
    // values from.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_accounts->setCurrentRow(current.row()); });
    // Enter reaches the default button; a double click chooses as well.
    connect(m_grid, &QTableView::doubleClicked, this, &AccountSetWindow::choose);

    const DialogParts::Buttons buttons = DialogParts::addButtonStrip(layout, this);
    connect(buttons.ok, &QPushButton::clicked, this, &AccountSetWindow::choose);

    DataSources::readMachine(m_dm.session());
    // If registration fails the list is never opened, so the dataset stays closed and choose shows
    // the no-account-set message.
    if (!DataSources::registerCatalogue(m_dm.session())) {
        Prompt::info(DataSources::failedText(), Prompt::defaultCaption(), this);
        return;
    }
    openList();
}

AccountSetWindow::~AccountSetWindow() { disconnectCatalogue(); }

QString AccountSetWindow::noAccountSetText() { return QStringLiteral("没有可选择的帐套，请先建立帐套！"); }

void AccountSetWindow::openList()
{
    m_server = db::DbServer::fromChoice(Settings().server());
    const QString catalogue = DataSources::CatalogueDatabase;
    if (!m_server->exists(catalogue)) {
        // No catalogue yet is an empty list; an unreachable server is an error.
        if (db::Result ping = m_server->ping(); !ping)
            Prompt::error(ping.message(), this);
        return;
    }
    db::Result r;
    // The catalogue is opened under the data source's own connection name, which
    // disconnectCatalogue closes later.
    db::Expected<QSqlDatabase> dOpened = m_server->open(catalogue, DataSources::Catalogue);
    r = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!r) {
        Prompt::error(r.message(), this);
        return;
    }
    // The server answers: what a killed restore left is put back before a set is chosen.
    m_server->recoverInterrupted();
    m_accounts->setConnection(d);
    if (const db::Result opened = m_accounts->open(); !opened) {
        Prompt::error(opened.message(), this);
        return;
    }
    // The first row is made current, through the row-change connection above, so OK works without
    // a click.
    if (!m_accounts->isEmpty())
        m_grid->selectRow(0);
}

void AccountSetWindow::choose()
{
    // A closed dataset or a missing current row covers an empty list, a failed open and a list
    // that was never opened, and all of them get the same message.
    if (!m_accounts->isOpen() || m_accounts->currentRow() < 0) {
        Prompt::info(noAccountSetText(), Prompt::defaultCaption(), this);
        return;
    }
    Session &s = m_dm.session();
    s.accountNo = m_accounts->value(1).toString();
    s.accountName = m_accounts->value(2).toString();
    // The date is kept as text in the locale's short format, and the time is dropped.
    s.accountDate = QLocale().toString(m_accounts->value(3).toDateTime().date(), QLocale::ShortFormat);
    m_chosen = true;
    // The connection is released before accept; the destructor calls this again later, after the
    // dataset is already closed.
    disconnectCatalogue();
    accept();
}

void AccountSetWindow::done(int result)
{
    if (result != Accepted)
        m_chosen = false;
    // Closing here covers Cancel and the window's close button as well as OK.
    m_accounts->close();
    QDialog::done(result);
}

void AccountSetWindow::disconnectCatalogue()
{
    m_accounts->close();
    m_accounts->setConnection(QSqlDatabase());
    // m_server is null when the constructor returned before openList, so the close is only asked
    // of a server that was made.
    if (m_server)
        m_server->close(DataSources::Catalogue);
}
