#include "engine/data/DataModule.h"

#include "engine/data/CriteriaSource.h"
#include "engine/data/DatasetCatalog.h"
#include "engine/data/ListCounter.h"
#include "platform/db/Money.h"
#include "platform/db/SchemaWriter.h"
#include "platform/log/ErrorLog.h"
#include "platform/settings/Settings.h"

#include <QPointer>
#include <QSqlQuery>

const QString DataModule::ConnectionName = QStringLiteral("vhqguesw7");
const QString DataModule::DataSourceName = QStringLiteral("Zorvik");

namespace {
QPointer<DataModule> g_instance;
}

DataModule::DataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TDataModule18"));
    g_instance = this;
}

DataModule::~DataModule()
{
    disconnectAccountSet();
}

DataModule *DataModule::instance() { return g_instance; }

db::Result DataModule::connectAccountSet()
{
    disconnectAccountSet();
    Settings settings;
    const DataSource source = settings.dataSource(DataSourceName);
    m_server = db::DbServer::fromChoice(settings.server());
    db::Result r;
    QSqlDatabase d = m_server->open(source.database, ConnectionName, &r);
    if (!r)
        return r;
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
    m_datasets.insert(name, ds);
    if (!decl->master.isEmpty())
        if (Dataset *master = dataset(decl->master))
            ds->setMaster(master, decl->masterField, decl->detailField);
    if (decl->hasFilter) {
        const ListFilter filter = decl->filter;
        const QString window = decl->filterWindow;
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

void DataModule::setCriteriaSource(const QString &window, CriteriaSource *source)
{
    if (source)
        m_criteria.insert(window, source);
    else
        m_criteria.remove(window);
}

QVariant DataModule::queryValue(const QString &name)
{
    const QString statement = DatasetCatalog::queryStatement(name);
    if (statement.isEmpty())
        return {};
    QSqlQuery q(database());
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
    if (sum == Money::fromInteger(100))
        return;
    emit materialSharesUnbalanced();
}
