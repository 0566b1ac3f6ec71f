#pragma once
// Shared test fixture: a fresh DURORA_HOME per fixture, database servers of
// each configured backend, and account sets restored from the template.
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testing {

// "sqlite" always, "postgres" when DURORA_TEST_PG_HOST names a server.
QStringList backends();
// Adds the "backend" column and one row per backend to a data-driven test.
void addBackendRows();
bool postgresConfigured();

class Fixture {
public:
    explicit Fixture(const QString &backend = QStringLiteral("sqlite"));
    ~Fixture();

    const QString &backend() const { return m_backend; }
    QString home() const { return m_home.path(); }
    ServerChoice choice() const { return m_choice; }
    db::DbServer &server() { return *m_server; }

    static QString templateFile();
    static QString catalogueFile();

    // Restores the template as database `name` and opens it as connection `name`.
    QSqlDatabase accountSet(const QString &name = QStringLiteral("test"));
    // A second connection to the same database.
    QSqlDatabase connect(const QString &name, const QString &connectionName);

private:
    QString m_backend;
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    ServerChoice m_choice;
    std::unique_ptr<db::DbServer> m_server;
    QStringList m_connections;
};

}  // namespace testing
