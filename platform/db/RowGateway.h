#pragma once
// The one place that builds INSERT, UPDATE and DELETE (and keyed reads) for a
// table of the schema: rows are QVariantLists in column order with natural Qt
// types (Money for money), identifiers are quoted, values bound through the
// connection's dialect, statements prepared once per connection. Text is
// checked before it reaches the database, so both backends refuse the same
// values with the same words.
#include "platform/db/DbError.h"
#include "platform/db/Expected.h"
#include "schema/Schema.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace db {

class RowGateway {
public:
    // Rows whose fields equal the values, every pair of them; every row when empty.
    using Match = QList<QPair<QString, QVariant>>;

    RowGateway(QSqlDatabase database, const schema::Table &table);
    // A table of the schema by its name; an unknown name is a programming error.
    RowGateway(QSqlDatabase database, const QString &table);

    const schema::Table &table() const { return m_table; }
    QSqlDatabase database() const { return m_db; }
    int position(const QString &field) const { return m_table.columnIndex(field); }

    // NULL numbered or defaulted columns are left to the database; the number
    // it gives and "now" stamps are written back into row.
    Result insert(QVariantList &row);
    // Inserts the rows with every column given, several rows to a statement
    // (restore and other bulk copies); refused as insert() refuses. A NULL
    // takes the column's default; a row without its number goes alone.
    Result insertMany(QList<QVariantList> &rows);
    // Writes the columns that differ; the row is known by its key, or by all
    // of its values when the table has none.
    Result update(const QVariantList &original, const QVariantList &row);
    Result remove(const QVariantList &original);
    // Inserts the rows a query of the caller's selects into the named
    // columns, for set-based fills such as a report's work tables.
    Result insertSelected(const QStringList &columns, const QString &select, const QVariantList &binds = {});
    // Sets the named fields on the matching rows.
    Result updateWhere(const QVariantMap &values, const Match &where, int *affected = nullptr);
    Result removeWhere(const Match &where, int *affected = nullptr);
    // Removes the rows a condition of the caller's picks, for the set-based
    // cases a Match cannot say; binds are passed as they are.
    Result removeWhereSql(const QString &condition, const QVariantList &binds, int *affected = nullptr);
    // Rows whose field equals value in key order; every row for an empty field.
    Result select(QList<QVariantList> *rows, const QString &field = {}, const QVariant &value = {});
    Expected<QList<QVariantList>> rowsWhere(const QString &field, const QVariant &value);
    // The first such row; none when there is none.
    Expected<std::optional<QVariantList>> rowWhere(const QString &field, const QVariant &value);

    // Aggregates of an integer column, 0 when no row counts: the largest
    // positive value, the smallest value, the largest among the rows whose
    // field equals value.
    Expected<qint64> maxPositive(const QString &column);
    Expected<qint64> minimum(const QString &column);
    Expected<qint64> maxWhere(const QString &column, const QString &field, const QVariant &value);
    // Does any row have field = value?
    Expected<bool> any(const QString &field, const QVariant &value);

    // Why a value cannot be stored in the column (a refusal of the field,
    // see Result::refusedField); done when it fits.
    static Result refusal(const schema::Column &column, const QVariant &value);

private:
    QVariant bind(int position, const QVariant &value) const;
    Result checkRow(const QVariantList &row) const;
    QString keyCondition(const QVariantList &original, QVariantList &binds) const;
    QString quotedColumn(const QString &field) const;
    QString matchCondition(const Match &where, QVariantList &binds) const;
    Expected<qint64> aggregate(const QString &sql, const QVariantList &binds);

    QSqlDatabase m_db;
    const schema::Table &m_table;
};

}  // namespace db
