/*
 * Keeps the machine-wide choices in an INI file read and written through one QSettings object that
 * this class owns; by default the file sits in the home folder. server() and dataSource() read
 * groups with fallbacks, while setServer() and registerDataSource() write them and sync at once;
 * setValue() leaves writing to a later sync(). A data source is recorded in two places: its name
 * as a key under the list group marks it as registered, and a group of the same name holds its
 * keys.
 */
#include "platform/settings/Settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
// The group whose keys list the registered data source names.
const QString kDataSources = QStringLiteral("ODBC Data Sources");
}

Settings::Settings() : Settings(QDir(homeDir()).filePath(QStringLiteral("durora.ini"))) {}

Settings::Settings(const QString &file)
    : m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
}

Settings::~Settings() = default;

QString Settings::homeDir()
{
    // A non-empty environment variable wins; otherwise the folder is a subfolder of the generic
    // config location.
    QString dir = qEnvironmentVariable("DURORA_HOME");
    if (dir.isEmpty())
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("durora"));
    // Created on every call, so callers can write into the returned folder at once.
    QDir().mkpath(dir);
    return dir;
}

QString Settings::fileName() const { return m_settings->fileName(); }

ServerChoice Settings::server() const
{
    ServerChoice c;
    QSettings &s = *m_settings;
    s.beginGroup(QStringLiteral("server"));
    // Each read falls back to a ServerChoice default or a fixed value, so a missing file still
    // yields a full choice: backend sqlite, host localhost, port 5432, user sa.
    c.backend = s.value(QStringLiteral("backend"), c.backend).toString();
    // The default data folder is computed at read time, so it follows the home folder rather than
    // being stored.
    c.dataDir = s.value(QStringLiteral("datadir"), QDir(homeDir()).filePath(QStringLiteral("data"))).toString();
    c.host = s.value(QStringLiteral("host"), QStringLiteral("localhost")).toString();
    c.port = s.value(QStringLiteral("port"), c.port).toInt();
    c.user = s.value(QStringLiteral("user"), c.user).toString();
    c.databasePrefix = s.value(QStringLiteral("prefix"), QStringLiteral("durora_")).toString();
    s.endGroup();
    return c;
}

void Settings::setServer(const ServerChoice &c)
{
    QSettings &s = *m_settings;
    s.beginGroup(QStringLiteral("server"));
    s.setValue(QStringLiteral("backend"), c.backend);
    s.setValue(QStringLiteral("datadir"), c.dataDir);
    s.setValue(QStringLiteral("host"), c.host);
    s.setValue(QStringLiteral("port"), c.port);
    s.setValue(QStringLiteral("user"), c.user);
    s.setValue(QStringLiteral("prefix"), c.databasePrefix);
    s.endGroup();
    // Written out at once so that a later Settings object or another process reading the file sees
    // the change.
    s.sync();
}

void Settings::registerDataSource(const QString &name, const DataSource &source)
{
    QSettings &s = *m_settings;
    s.beginGroup(kDataSources);
    // The value of the list entry is fixed; hasDataSource() only checks that the key exists.
    s.setValue(name, QStringLiteral("durora"));
    s.endGroup();
    s.beginGroup(name);
    s.setValue(QStringLiteral("database"), source.database);
    s.setValue(QStringLiteral("driver"), source.driver);
    s.setValue(QStringLiteral("lastuser"), source.lastUser);
    s.setValue(QStringLiteral("server"), source.server);
    // An empty value removes the key instead of storing an empty string, so re-registering a
    // source clears an earlier "yes".
    if (source.trustedConnection.isEmpty())
        s.remove(QStringLiteral("trusted_connection"));
    else
        s.setValue(QStringLiteral("trusted_connection"), source.trustedConnection);
    s.endGroup();
    s.sync();
}

DataSource Settings::dataSource(const QString &name) const
{
    QSettings &s = *m_settings;
    DataSource d;
    s.beginGroup(name);
    // A missing key reads as an empty string, so an unregistered name gives an all-empty
    // DataSource.
    d.database = s.value(QStringLiteral("database")).toString();
    d.driver = s.value(QStringLiteral("driver")).toString();
    d.lastUser = s.value(QStringLiteral("lastuser")).toString();
    d.server = s.value(QStringLiteral("server")).toString();
    d.trustedConnection = s.value(QStringLiteral("trusted_connection")).toString();
    s.endGroup();
    return d;
}

bool Settings::hasDataSource(const QString &name) const
{
    // Looks only in the list group, so a group with the source's keys but no list entry does not
    // count as registered.
    return m_settings->contains(kDataSources + u'/' + name);
}

QString Settings::computerName() const
{
    // A stored name overrides the host name reported by the system.
    return m_settings->value(QStringLiteral("machine/computername"), QSysInfo::machineHostName()).toString();
}

QString Settings::versionText() const
{
    return m_settings->value(QStringLiteral("machine/version"), QSysInfo::prettyProductName()).toString();
}

int Settings::loginWaitMilliseconds() const
{
    // Without a setting the wait is 4500 milliseconds.
    return m_settings->value(QStringLiteral("client/loginwait"), 4500).toInt();
}

QVariant Settings::value(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(key, fallback);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

bool Settings::sync()
{
    m_settings->sync();
    // False when the file could not be written or could not be parsed.
    return m_settings->status() == QSettings::NoError;
}
