/*
 * Gives each test an isolated environment. The constructor points DURORA_HOME at a temporary
 * directory, saves a server choice for the requested backend to Settings and builds the server
 * from it. The destructor closes every connection recorded by connect, drops the databases on
 * postgres, and then restores DURORA_HOME. accountSet restores the template into a named database
 * and opens it through connect, so its connection is also closed at teardown.
 */
#include "tests/support/TestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QTest>
#include <QUuid>

namespace testing {

bool postgresConfigured()
{
    return !qEnvironmentVariableIsEmpty("DURORA_TEST_PG_HOST");
}

QStringList backends()
{
    QStringList b{QStringLiteral("sqlite")};
    if (postgresConfigured())
        b << QStringLiteral("postgres");
    return b;
}

void addBackendRows()
{
    QTest::addColumn<QString>("backend");
    // Each row is named after its backend, e.g. "sqlite" and "postgres".
    for (const QString &b : backends())
        QTest::newRow(qPrintable(b)) << b;
}

Fixture::Fixture(const QString &backend) : m_backend(backend)
{
    m_oldHome = qgetenv("DURORA_HOME");
    qputenv("DURORA_HOME", QFile::encodeName(m_home.path()));
    if (backend == u"postgres") {
        m_choice.backend = QStringLiteral("postgres");
        m_choice.host = qEnvironmentVariable("DURORA_TEST_PG_HOST");
        m_choice.port = qEnvironmentVariableIntValue("DURORA_TEST_PG_PORT");
        // An unset or non-numeric DURORA_TEST_PG_PORT reads as 0, so it falls back to 5432.
        if (m_choice.port == 0) m_choice.port = 5432;
        m_choice.user = qEnvironmentVariable("DURORA_TEST_PG_USER", QStringLiteral("sa"));
        // Each fixture its own names, so test programs may run side by side.
        m_choice.databasePrefix = QStringLiteral("t%1_").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    } else {
        m_choice.dataDir = QDir(m_home.path()).filePath(QStringLiteral("data"));
    }
    Settings().setServer(m_choice);
    m_server = db::DbServer::fromChoice(m_choice);
}

Fixture::~Fixture()
{
    for (const QString &c : std::as_const(m_connections))
        m_server->close(c);
    // Only postgres needs explicit drops, because sqlite data lives under the temporary home,
    // which is removed with the fixture.
    if (m_backend == u"postgres")
        for (const QString &name : m_server->databases())
            m_server->drop(name);
    m_server.reset();
    // A null saved value means the variable was unset before, so it is unset again rather than set
    // to empty.
    if (m_oldHome.isNull()) qunsetenv("DURORA_HOME");
    else qputenv("DURORA_HOME", m_oldHome);
}

QString Fixture::templateFile()
{
    return QDir(qEnvironmentVariable("DURORA_DATA")).filePath(QStringLiteral("template"));
}

QString Fixture::catalogueFile()
{
    return QDir(qEnvironmentVariable("DURORA_DATA")).filePath(QStringLiteral("system"));
}

QSqlDatabase Fixture::accountSet(const QString &name)
{
    const db::Result r = m_server->restore(name, templateFile());
    if (!r)
        qFatal("cannot restore the template: %s", qPrintable(r.message()));
    return connect(name, name);
}

QSqlDatabase Fixture::connect(const QString &name, const QString &connectionName)
{
    db::Result r;
    db::Expected<QSqlDatabase> dOpened = m_server->open(name, connectionName);
    r = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!r)
        qFatal("cannot open %s: %s", qPrintable(name), qPrintable(r.message()));
    m_connections << connectionName;
    return d;
}

}  // namespace testing
