#pragma once
// Where a benchmark runs: a fresh SQLite folder, or the PostgreSQL server
// named by DURORA_TEST_PG_HOST (with _PORT and _USER), and an account set
// made from the build's template (the folder DURORA_DATA names).
#include "platform/db/DbError.h"
#include "platform/settings/Settings.h"

#include <QList>
#include <optional>

namespace db {
class DbServer;
}

namespace bench {

ServerChoice sqliteChoice(const QString &dataDir);
// Empty when no server is configured. Database names carry `prefix`.
std::optional<ServerChoice> postgresChoice(const QString &prefix);
db::Result restoreTemplate(db::DbServer &server, const QString &database);

struct Backend {
    QString name;    // "sqlite", "postgres"
    QString suffix;  // appended to figure names: "", "_postgres"
    ServerChoice choice;
};
// SQLite in `dataDir`, then the configured PostgreSQL server, if any.
QList<Backend> backends(const QString &dataDir, const QString &prefix);

}  // namespace bench
