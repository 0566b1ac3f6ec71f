/*
 * Writes the catalogue and account-set data sources into the settings from the machine details
 * held in a Session. readMachine must fill the session first, because write takes the server name,
 * version text and driver folder from it; the login comes from the settings' server choice.
 */
#include "engine/session/DataSources.h"

#include "engine/data/DataModule.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QLibraryInfo>

namespace DataSources {

namespace {

// The driver library of the chosen backend, where "SQLSRV32.Dll" once was.
QString driverFile(const ServerChoice &choice)
{
    return choice.isPostgres() ? QStringLiteral("libqsqlpsql.so") : QStringLiteral("libqsqlite.so");
}

// Builds one data source entry and stores it under name; the result is true only when the settings
// could then be synced.
bool write(const QString &name, const QString &database, const Session &session)
{
    Settings settings;
    const ServerChoice choice = settings.server();
    DataSource source;
    source.database = database;
    source.driver = QDir(session.systemDir).filePath(driverFile(choice));
    source.lastUser = choice.user;
    source.server = session.computerName;
    // Without a version text the connection would use the system login.
    if (session.windowsVersion.isEmpty())
        source.trustedConnection = QStringLiteral("yes");
    settings.registerDataSource(name, source);
    return settings.sync();
}

}  // namespace

void readMachine(Session &session)
{
    Settings settings;
    session.computerName = settings.computerName();
    session.windowsVersion = settings.versionText();
    // The driver folder is Qt's plugin path plus "sqldrivers"; driverFile's library name is joined
    // to it in write.
    session.systemDir = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).filePath(QStringLiteral("sqldrivers"));
}

bool registerCatalogue(const Session &session) { return write(Catalogue, CatalogueDatabase, session); }

bool registerAccountSet(const Session &session) { return write(AccountSet, session.accountNo, session); }

QString failedText() { return QStringLiteral("增加ODBC数据源失败"); }

}  // namespace DataSources
