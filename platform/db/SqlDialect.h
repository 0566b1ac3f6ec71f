#pragma once
// Everything that differs between SQLite and PostgreSQL lives here.
#include "schema/Schema.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace db {

class SqlDialect {
public:
    enum class Backend { Sqlite, Postgres };

    static const SqlDialect &sqlite();
    static const SqlDialect &postgres();
    static const SqlDialect &of(const QSqlDatabase &database);

    Backend backend() const { return m_backend; }
    bool isSqlite() const { return m_backend == Backend::Sqlite; }

    static QString quote(const QString &identifier);
    QString columnType(const schema::Column &column) const;
    QStringList createTableStatements(const schema::Table &table) const;
    // One column as CREATE TABLE and ALTER TABLE ... ADD COLUMN write it.
    QString columnDefinition(const schema::Table &table, const schema::Column &column) const;
    QString createIndexStatement(const schema::Table &table, const schema::Index &index) const;
    // After rows were copied in with their numbers, the next number follows them.
    QStringList resetNumbering(const schema::Table &table) const;

    // Converts a value of a schema column for binding, and a stored value back
    // to its natural Qt type (bool, qlonglong, double, QString, QDateTime, Money).
    QVariant toDb(const QVariant &value, schema::ColumnType type) const;
    QVariant fromDb(const QVariant &value, schema::ColumnType type) const;

    // "column = ?" that also holds when both sides are NULL.
    QString nullSafeEquals(const QString &quotedColumn) const;
    // SUM(money × factor) in Money units (ten-thousandths) as an exact
    // integer: each term is rounded to whole units before it is added, so
    // SQLite's REAL numerics never reach the total. NULL over no rows.
    QString moneyUnitsSum(const QString &quotedMoney, const QString &factor) const;
    // Suffix of an INSERT that hands back the numbered column, if needed.
    QString returning(const QString &column) const;
    // How many rows one multi-row INSERT into the table may carry: its bound
    // values stay within what the backend takes in one statement.
    int rowsPerInsert(const schema::Table &table) const;
    // The placeholder of a column in a multi-row INSERT: a NULL takes the
    // column's default, as a single-row insert that leaves it out would.
    QString insertPlaceholder(const schema::Column &column) const;

    // Starts a writing transaction: SQLite takes the write lock at once.
    QString beginWrite() const;
    // Starts a transaction that reads one snapshot: SQLite takes no write
    // lock for it.
    QString beginRead() const;
    // Serialises writers of a table for the rest of the transaction.
    QString lockTable(const QString &table) const;
    // Removes every row of a table inside the current transaction.
    QString emptyTable(const QString &table) const;

    // The schema version a database records about itself (0: none recorded).
    // SQLite keeps it in the file header, PostgreSQL as the database's comment.
    int schemaVersion(const QSqlDatabase &database) const;
    // The statement that records the version (empty when it cannot be built).
    QString schemaVersionStatement(const QSqlDatabase &database, int version) const;

    // The live tables and a table's columns in stored order.
    QStringList liveTables(const QSqlDatabase &database) const;
    QStringList liveColumns(const QSqlDatabase &database, const QString &table) const;
    // The names of the live indexes, lower case.
    QStringList liveIndexes(const QSqlDatabase &database) const;

private:
    QString defaultLiteral(const schema::Column &column) const;
    explicit SqlDialect(Backend backend) : m_backend(backend) {}
    Backend m_backend;
};

}  // namespace db
