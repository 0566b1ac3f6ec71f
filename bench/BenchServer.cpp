/*
 * Builds ServerChoice values from arguments and environment variables. backends lists SQLite first
 * and adds PostgreSQL only when its host variable is set.
 */
#include "bench/BenchServer.h"

#include "platform/db/DbServer.h"

#include <QDir>

namespace bench {

ServerChoice sqliteChoice(const QString &dataDir)
{
    ServerChoice choice;
    choice.dataDir = dataDir;
    return choice;
}

std::optional<ServerChoice> postgresChoice(const QString &prefix)
{
    if (qEnvironmentVariableIsEmpty("DURORA_TEST_PG_HOST"))
        return std::nullopt;
    ServerChoice choice;
    choice.backend = QStringLiteral("postgres");
    choice.host = qEnvironmentVariable("DURORA_TEST_PG_HOST");
    choice.port = qEnvironmentVariableIntValue("DURORA_TEST_PG_PORT");
    // An unset or non-numeric port reads as 0, which falls back to 5432.
    if (choice.port == 0)
        choice.port = 5432;
    choice.user = qEnvironmentVariable("DURORA_TEST_PG_USER", QStringLiteral("sa"));
    choice.databasePrefix = prefix;
    return choice;
}

db::Result restoreTemplate(db::DbServer &server, const QString &database)
{
    // The template file sits in the folder DURORA_DATA names, or in a relative "data" folder when
    // the variable is unset.
    const QString templateFile = QDir(qEnvironmentVariable("DURORA_DATA", QStringLiteral("data"))).filePath(QStringLiteral("template"));
    return server.restore(database, templateFile);
}

QList<Backend> backends(const QString &dataDir, const QString &prefix)
{
    QList<Backend> out = {{QStringLiteral("sqlite"), QString(), sqliteChoice(dataDir)}};
    if (const std::optional<ServerChoice> pg = postgresChoice(prefix))
        out << Backend{QStringLiteral("postgres"), QStringLiteral("_postgres"), *pg};
    return out;
}

}  // namespace bench
