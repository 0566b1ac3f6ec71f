/*
 * Wraps one schema table and one connection behind calls that report success as a bool or an
 * optional. The last outcome is kept in m_error for the caller to read. Row reads and writes go
 * through RowGateway. Aggregates run as single-value statements through the statement cache. done
 * and fail are the shared places that record each result.
 */
#include "engine/documents/TableAccess.h"

#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>

using db::SqlDialect;

TableAccess::TableAccess(QSqlDatabase database, const QString &table) : m_db(std::move(database))
{
    m_table = schema::accountSet().table(table);
    // A table missing from the schema stops the program, so every method can use m_table without
    // checking it.
    if (!m_table)
        qFatal("unknown table %s", qPrintable(table));
}

// -1 when the table has no such field.
int TableAccess::position(const QString &field) const { return m_table->columnIndex(field); }

bool TableAccess::fail(const QSqlError &error)
{
    m_error = db::Result::fromSqlError(error);
    return false;
}

bool TableAccess::done(const db::Result &result)
{
    m_error = result;
    return result.ok();
}

QVariant TableAccess::bindValue(int position, const QVariant &value) const
{
    // The value is converted to the column's own type before binding.
    return SqlDialect::of(m_db).toDb(value, m_table->columns.at(position).type);
}

static QString columnName(const schema::Table &t, const QString &field)
{
    const int i = t.columnIndex(field);
    // A field the schema lacks is quoted as given.
    return SqlDialect::quote(i >= 0 ? t.columns.at(i).name : field);
}

QList<QVariantList> TableAccess::rowsWhere(const QString &field, const QVariant &value)
{
    QList<QVariantList> out;
    // The select's outcome lands in m_error. The caller tells "no rows" from a failure by reading
    // it.
    done(db::RowGateway(m_db, *m_table).select(&out, field, value));
    return out;
}

std::optional<QVariantList> TableAccess::rowWhere(const QString &field, const QVariant &value)
{
    const QList<QVariantList> rows = rowsWhere(field, value);
    // std::nullopt covers both "no row" and a failed select. m_error says which.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool TableAccess::insert(const QVariantList &row)
{
    // The gateway works on a copy, so the caller's row is left as it was.
    QVariantList copy = row;
    return done(db::RowGateway(m_db, *m_table).insert(copy));
}

bool TableAccess::update(const QVariantMap &values, const QString &field, const QVariant &value)
{
    return done(db::RowGateway(m_db, *m_table).updateWhere(values, field, value));
}

bool TableAccess::removeWhere(const QString &field, const QVariant &value)
{
    return done(db::RowGateway(m_db, *m_table).removeWhere(field, value));
}

std::optional<qint64> TableAccess::aggregate(const QString &sql, const QVariantList &binds)
{
    QSqlError error;
    QSqlQuery *q = db::StatementCache::run(m_db, sql, binds, &error);
    // Only a failed statement gives std::nullopt, with its error stored.
    if (!q) {
        fail(error);
        return std::nullopt;
    }
    const bool found = q->next();
    const QVariant v = found ? q->value(0) : QVariant();
    q->finish();
    m_error = {};
    // No row or a NULL result reads as 0, and the stored error is cleared for a successful run.
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<qint64> TableAccess::maxPositive(const QString &field)
{
    const QString col = columnName(*m_table, field);
    // Example: a table whose only ids are -1 and 0 has no rows above 0, so the result is 0.
    return aggregate(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 > 0").arg(col, SqlDialect::quote(m_table->name)), {});
}

std::optional<qint64> TableAccess::minimum(const QString &field)
{
    return aggregate(QStringLiteral("SELECT MIN(%1) FROM %2").arg(columnName(*m_table, field), SqlDialect::quote(m_table->name)), {});
}

std::optional<qint64> TableAccess::maxWhere(const QString &column, const QString &field, const QVariant &value)
{
    return aggregate(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                         .arg(columnName(*m_table, column), SqlDialect::quote(m_table->name), columnName(*m_table, field)),
                     {bindValue(position(field), value)});
}

std::optional<bool> TableAccess::any(const QString &field, const QVariant &value)
{
    // One row settles it; no need to count them all.
    const std::optional<qint64> n = aggregate(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                                  .arg(SqlDialect::quote(m_table->name), columnName(*m_table, field)),
                                              {bindValue(position(field), value)});
    if (!n)
        return std::nullopt;
    // SELECT 1 yields 1 when a row exists. No row reads as 0, which gives false.
    return *n > 0;
}
