#pragma once
// Prepared statements kept per connection, so a statement run again (a line
// insert, a detail read on every move) is prepared once. A connection's
// statements must be released before it is closed.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

class StatementCache {
public:
    // The prepared statement for sql on this connection, or nullptr (with
    // error set) when preparing fails. A failed prepare is not kept.
    static QSqlQuery *prepared(const QSqlDatabase &database, const QString &sql, QSqlError *error = nullptr);
    // Prepares (once), binds and runs; nullptr with error set on failure.
    // The query stays valid until the same statement is run again.
    static QSqlQuery *run(const QSqlDatabase &database, const QString &sql, const QVariantList &binds,
                          QSqlError *error = nullptr);
    static void release(const QString &connectionName);
    static int size(const QString &connectionName);
};

}  // namespace db
