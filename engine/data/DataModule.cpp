/*
 * Holds the program's account-set connection and the datasets built on it. connectAccountSet opens
 * the connection and binds every dataset made so far; dataset() builds the rest on demand from the
 * catalog. When ConnectionWatch reports trouble, the module checks its connection, then pings the
 * server on a worker thread and reopens the connection, retrying on a timer until the server
 * answers. List criteria are kept per window and read by dataset filters each time they run.
 */
#include "engine/data/DataModule.h"

#include "engine/data/DatasetCatalog.h"
#include "engine/data/ListCounter.h"
#include "platform/db/ConnectionWatch.h"
#include "platform/db/Money.h"
#include "platform/db/SchemaWriter.h"
#include "platform/db/StorageTexts.h"
#include "platform/log/ErrorLog.h"
#include "platform/settings/Settings.h"

#include <QPointer>
#include <QSqlQuery>
#include <QThread>

const QString DataModule::ConnectionName = QStringLiteral("vhqguesw7");
const QString DataModule::DataSourceName = QStringLiteral("Zorvik");

namespace {
// Set by each constructor. QPointer turns null once that module is destroyed, so instance() never
// returns a dangling pointer.
QPointer<DataModule> g_instance;
// Waits between tries to connect again: doubling from half a second to half a minute.
constexpr int kFirstRetryMs = 500;
constexpr int kLongestRetryMs = 30000;
}  // namespace

DataModule::DataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TDataModule18"));
    g_instance = this;
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &DataModule::probeServer);
    // Whoever ran into the loss, the module looks at its own connection once
    // that action is over, not in the middle of it.
    m_watch = db::ConnectionWatch::listen([this] {
        QMetaObject::invokeMethod(this, &DataModule::connectionTrouble, Qt::QueuedConnection);
    });
}

DataModule::~DataModule()
{
    // Listening stops first, so no further trouble report is queued for a module that is going.
    db::ConnectionWatch::stopListening(m_watch);
    if (m_probe)
        m_probe->wait();
    disconnectAccountSet();
}

DataModule *DataModule::instance() { return g_instance; }

db::Result DataModule::connectAccountSet()
{
    // An earlier connection and its dataset bindings are released first, so connecting again
    // reopens instead of stacking on the same connection name.
    disconnectAccountSet();
    Settings settings;
    const DataSource source = settings.dataSource(DataSourceName);
    m_server = db::DbServer::fromChoice(settings.server());
    db::Expected<QSqlDatabase> opened = m_server->open(source.database, ConnectionName);
    if (!opened)
        return opened.result();
    const QSqlDatabase d = opened.take();
    // The counter belongs to this connection and is handed with it to each existing dataset;
    // datasets made later get it in dataset().
    m_counter = std::make_unique<ListCounter>(ConnectionName);
    for (Dataset *ds : std::as_const(m_datasets)) {
        ds->setConnection(d);
        ds->setCounter(m_counter.get());
    }
    readWorkDate();
    emit connected();
    return {};
}

void DataModule::disconnectAccountSet()
{
    m_retry.stop();
    // With m_lost cleared, a probe answer still on its way does nothing.
    m_lost = false;
    for (Dataset *ds : std::as_const(m_datasets)) {
        ds->close();
        ds->setConnection(QSqlDatabase());
        ds->setCounter(nullptr);
    }
    // Its connection is a clone of ours: it goes first.
    m_counter.reset();
    if (m_server)
        m_server->close(ConnectionName);
}

bool DataModule::isConnected() const
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase DataModule::database() const
{
    return QSqlDatabase::database(ConnectionName, false);
}

void DataModule::connectionTrouble()
{
    if (!m_server || !QSqlDatabase::contains(ConnectionName))
        return;
    // Loss is announced once, and a report while the server still answers is dropped. Later
    // reports only start a probe.
    if (!m_lost) {
        if (db::DbServer::isAlive(database()))
            return;
        m_lost = true;
        m_tries = 0;
        emit connectionLost(db::texts::connectionLost());
    }
    // A clerk who tries again is worth a try at once.
    if (!m_probe) {
        m_retry.stop();
        probeServer();
    }
}

void DataModule::probeServer()
{
    if (m_probe || !m_lost)
        return;
    const ServerChoice choice = Settings().server();
    // The module waits for this thread before it goes.
    m_probe.reset(QThread::create([choice, this] {
        // The ping uses a fresh server object from the current settings, so the thread shares
        // nothing with m_server.
        const bool answered = db::DbServer::fromChoice(choice)->ping().ok();
        QMetaObject::invokeMethod(this, [this, answered] { serverAnswered(answered); }, Qt::QueuedConnection);
    }));
    m_probe->start();
}

void DataModule::serverAnswered(bool answered)
{
    // The thread posts its answer as its last step, so this wait is short. Clearing m_probe lets
    // the next probe start.
    if (m_probe) {
        m_probe->wait();
        m_probe.reset();
    }
    if (!m_lost || !m_server)
        return;
    if (answered && m_server->reopen(ConnectionName)) {
        m_lost = false;
        m_tries = 0;
        emit reconnected(db::texts::reconnected());
        return;
    }
    // Tries 0, 1, 2… wait 500, 1000, 2000… ms. At try 6 the shift gives 32000, capped to 30000,
    // and every later wait stays 30000.
    const int wait = std::min(kLongestRetryMs, kFirstRetryMs << std::min(m_tries, 6));
    ++m_tries;
    m_retry.start(wait);
}

void DataModule::readWorkDate()
{
    // The server's date; the time of day is dropped.
    const QDateTime now = db::DbServer::now(database());
    m_session.workDate = now.isValid() ? now.date() : QDate();
    m_session.workDateText = m_session.workDate.toString(QStringLiteral("yyyy-MM-dd"));
}

Dataset *DataModule::dataset(const QString &name)
{
    if (Dataset *existing = m_datasets.value(name))
        return existing;
    const DatasetDeclaration *decl = DatasetCatalog::find(name);
    if (!decl)
        return nullptr;
    const schema::Table *table = schema::accountSet().table(decl->table);
    if (!table)
        return nullptr;
    auto *ds = new Dataset(name, *table, this);
    ds->setConnection(database());
    ds->setCounter(m_counter.get());
    if (!decl->order.isEmpty())
        ds->setOrder(decl->order);
    // It is registered before its master is resolved, so a master chain leading back to this name
    // finds this dataset instead of recursing without end.
    m_datasets.insert(name, ds);
    if (!decl->master.isEmpty())
        if (Dataset *master = dataset(decl->master))
            ds->setMaster(master, decl->masterField, decl->detailField);
    if (decl->hasFilter) {
        const ListFilter filter = decl->filter;
        const QString window = decl->filterWindow;
        // The filter looks up the window's criteria each time it runs, so criteria set after the
        // dataset was made still apply. With none stored, it gets empty values.
        ds->setFilter([this, filter, window](const Dataset &d) { return filter.where(d, m_criteria.value(window)); });
        if (filter.needsRowTest(*table))
            ds->setRowTest([this, filter, window](const Dataset &d, const Dataset::Row &row) {
                return filter.acceptsRest(d, row, m_criteria.value(window));
            });
    }
    ds->setPageSize(decl->pageSize);
    ds->onPostError = [this](Dataset &d, const db::Result &e) {
        handlePostError(d, e);
        return true;
    };
    if (!decl->notifiedWindow.isEmpty()) {
        const QString window = decl->notifiedWindow;
        ds->beforePost = [this, window](Dataset &) {
            emit detailPosting(window, true);
            return true;
        };
        ds->afterPost = [this, window](Dataset &) { emit detailPosting(window, false); };
    }
    if (decl->materialRule)
        ds->afterPost = [this](Dataset &d) { checkMaterialPercentages(d); };
    return ds;
}

void DataModule::setListCriteria(const QString &window, const CriteriaValues &criteria)
{
    // A strip with nothing chosen drops the window's entry, and later lookups then read empty
    // criteria.
    if (criteria.texts.isEmpty() && criteria.dates.isEmpty())
        m_criteria.remove(window);
    else
        m_criteria.insert(window, criteria);
}

QVariant DataModule::queryValue(const QString &name)
{
    const QString statement = DatasetCatalog::queryStatement(name);
    if (statement.isEmpty())
        return {};
    QSqlQuery q(database());
    // An unknown name, a failed statement and a missing row all give a null QVariant.
    if (!q.exec(statement) || !q.next())
        return {};
    return q.value(0);
}

QString DataModule::postErrorText(const QString &dataset, db::ErrorKind kind)
{
    const DatasetDeclaration *decl = DatasetCatalog::find(dataset);
    if (!decl)
        return {};
    if (kind == db::ErrorKind::KeyViolation)
        return decl->duplicateText;
    if (kind == db::ErrorKind::MissingValue)
        return decl->missingValueText;
    return {};
}

void DataModule::handlePostError(Dataset &dataset, const db::Result &error)
{
    const QString text = postErrorText(dataset.objectName(), error.kind());
    // A refusal shows its own message. Otherwise the catalog text for a duplicate key or a missing
    // value replaces the database message. A failure with no catalog text passes its own message
    // on, with the last argument false.
    if (error.isRefused())
        emit postFailed(dataset.objectName(), error.message(), true);
    else if (text.isEmpty())
        emit postFailed(dataset.objectName(), error.message(), false);
    else
        emit postFailed(dataset.objectName(), text, true);
}

void DataModule::checkMaterialPercentages(Dataset &materials)
{
    if (materials.rowCount() < 2)
        return;
    const int column = materials.fieldIndex(QStringLiteral("percentage"));
    Money sum;
    for (int r = 0; r < materials.rowCount(); ++r)
        sum += Money::fromVariant(materials.valueAt(r, column));
    // The shares must total exactly 100; 60 and 30 give 90 and raise the signal.
    if (sum == Money::fromInteger(100))
        return;
    emit materialSharesUnbalanced();
}
