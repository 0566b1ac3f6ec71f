#pragma once
// The one place that builds INSERT, UPDATE and DELETE (and keyed reads) for a
// table of the schema: rows are QVariantLists in column order with natural Qt
// types (Money for money), identifiers are quoted, values bound through the
// connection's dialect, statements prepared once per connection. Text is
// checked before it reaches the database, so both backends refuse the same
// values with the same words.
#include "platform/db/DbError.h"
#include "schema/Schema.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QVariantMap>

namespace db {

class RowGateway {
public:
    RowGateway(QSqlDatabase database, const schema::Table &table);

    const schema::Table &table() const { return m_table; }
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
    // Sets the named fields on the rows whose field equals value (every row
    // for an empty field).
    Result updateWhere(const QVariantMap &values, const QString &field, const QVariant &value, int *affected = nullptr);
    Result removeWhere(const QString &field, const QVariant &value, int *affected = nullptr);
    // Rows whose field equals value in key order; every row for an empty field.
    Result select(QList<QVariantList> *rows, const QString &field = {}, const QVariant &value = {});

    // Why a value cannot be stored in the column (a refusal of the field,
    // see Result::refusedField); done when it fits.
    static Result refusal(const schema::Column &column, const QVariant &value);

private:
    QVariant bind(int position, const QVariant &value) const;
    Result checkRow(const QVariantList &row) const;
    QString keyCondition(const QVariantList &original, QVariantList &binds) const;
    QString quotedColumn(const QString &field) const;

    QSqlDatabase m_db;
    const schema::Table &m_table;
};

}  // namespace db
