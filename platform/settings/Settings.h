#pragma once
// Our stand-in for the machine registry: an INI file in DURORA_HOME holding
// the server choice, the data sources and the computer's name and version.
#include <QSettings>
#include <QString>
#include <memory>

// Which database server "this machine" means.
struct ServerChoice {
    QString backend = QStringLiteral("sqlite");  // "sqlite" or "postgres"
    QString dataDir;                             // SQLite data folder
    QString host;                                // PostgreSQL host name or socket folder
    int port = 5432;
    QString user = QStringLiteral("sa");         // database login; no password is stored
    QString databasePrefix;                      // PostgreSQL database names carry it

    bool isPostgres() const { return backend == u"postgres"; }
};

// One data source entry ("Qelna", "Zorvik").
struct DataSource {
    QString database;
    QString driver;
    QString lastUser;
    QString server;
    QString trustedConnection;  // "yes" or empty (then the key is absent)
};

class Settings {
public:
    Settings();
    explicit Settings(const QString &file);
    ~Settings();

    // DURORA_HOME, or the user's config folder; created when missing.
    static QString homeDir();
    QString fileName() const;

    ServerChoice server() const;
    void setServer(const ServerChoice &choice);

    // Writes the data source's entry in the list and its keys.
    void registerDataSource(const QString &name, const DataSource &source);
    DataSource dataSource(const QString &name) const;
    bool hasDataSource(const QString &name) const;

    QString computerName() const;
    QString versionText() const;
    int loginWaitMilliseconds() const;

    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    void setValue(const QString &key, const QVariant &value);
    bool sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
