#pragma once
// Prepared statements kept per connection, so a statement run again (a line
// insert, a detail read on every move) is prepared once. A connection's
// statements must be released before it is closed.
#include "platform/db/Expected.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

class StatementCache {
public:
    // The prepared statement for sql on this connection, or why preparing
    // failed. A failed prepare is not kept.
    static Expected<QSqlQuery *> prepared(const QSqlDatabase &database, const QString &sql);
    // Prepares (once), binds and runs. The query stays valid until the same
    // statement is run again.
    static Expected<QSqlQuery *> run(const QSqlDatabase &database, const QString &sql, const QVariantList &binds);
    static void release(const QString &connectionName);
    static int size(const QString &connectionName);
};

}  // namespace db
