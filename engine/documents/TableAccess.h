#pragma once
// Row access for the document services over the row gateway: whole rows in
// column order (natural Qt types, Money for money); statements are prepared
// once per connection.
#include "platform/db/DbError.h"
#include "schema/Schema.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class TableAccess {
public:
    TableAccess(QSqlDatabase database, const QString &table);

    const schema::Table &table() const { return *m_table; }
    QSqlDatabase database() const { return m_db; }
    int position(const QString &field) const;  // -1 when absent
    const db::Result &error() const { return m_error; }

    // Rows whose field equals the value, in key order; all rows for an empty field.
    QList<QVariantList> rowsWhere(const QString &field, const QVariant &value);
    std::optional<QVariantList> rowWhere(const QString &field, const QVariant &value);
    bool insert(const QVariantList &row);
    // Sets the named fields of the rows whose field equals the value (every
    // row for an empty field).
    bool update(const QVariantMap &values, const QString &field, const QVariant &value);
    bool removeWhere(const QString &field, const QVariant &value);
    // MAX of an integer column over its positive values; 0 when there is none.
    std::optional<qint64> maxPositive(const QString &field);
    // MIN of an integer column; 0 when there is none.
    std::optional<qint64> minimum(const QString &field);
    // Does any row have field = value?
    std::optional<bool> any(const QString &field, const QVariant &value);
    // MAX of an integer column over the rows whose field equals the value; nullopt on error.
    std::optional<qint64> maxWhere(const QString &column, const QString &field, const QVariant &value);

private:
    QVariant bindValue(int position, const QVariant &value) const;
    std::optional<qint64> aggregate(const QString &sql, const QVariantList &binds);
    bool fail(const class QSqlError &error);
    bool done(const db::Result &result);

    QSqlDatabase m_db;
    const schema::Table *m_table = nullptr;
    db::Result m_error;
};
