#pragma once
// Loads many rows into one table in one go: restore and other bulk copies.
// On the server the rows stream in with COPY on the connection's own
// session (libpq); on SQLite they go as multi-row INSERTs of the row
// gateway. Rows are checked as RowGateway::insert checks them, every column
// is given, and a NULL takes the column's default as an insert leaving the
// column out would.
#include "platform/db/DbError.h"
#include "schema/Schema.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

typedef struct pg_conn PGconn;
struct pg_result;

namespace db {

class BulkLoader {
public:
    BulkLoader(QSqlDatabase database, const schema::Table &table);
    ~BulkLoader();
    BulkLoader(const BulkLoader &) = delete;
    BulkLoader &operator=(const BulkLoader &) = delete;

    // A row in column order with natural Qt types; it may be held until
    // finish() and be refused or fail only then.
    Result add(QVariantList row);
    // Writes what is held and ends the load.
    Result finish();

private:
    Result startCopy();
    Result sendCopy(bool last);
    QSqlError resultError(const pg_result *result) const;
    void appendCopyValue(const schema::Column &column, const QVariant &value);
    Result flushInserts();

    QSqlDatabase m_db;
    const schema::Table &m_table;
    PGconn *m_copy = nullptr;  // the server's session while COPY runs
    bool m_copying = false;
    QByteArray m_buffer;
    QList<QVariantList> m_rows;
    int m_rowsPerInsert = 1;
};

}  // namespace db
