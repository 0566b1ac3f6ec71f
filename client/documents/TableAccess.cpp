/*
 * Runs SQL against one table of the account set's schema. The constructor looks the table up and
 * stops the program with qFatal for an unknown name. Statements are built from the schema's column
 * names quoted by SqlDialect, and values are bound by position after the dialect converts them to
 * the column's type. Rows come back in the schema's column order, converted back with fromDb. Each
 * call leaves its outcome in m_error: cleared on success, and set from the SQL error or a failure
 * message otherwise.
 */
#include "client/documents/TableAccess.h"

#include "platform/db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

using db::SqlDialect;

TableAccess::TableAccess(QSqlDatabase database, const QString &table) : m_db(std::move(database))
{
    m_table = schema::accountSet().table(table);
    if (!m_table)
        qFatal("unknown table %s", qPrintable(table));
}

// Returns -1 when the schema table has no such field.
int TableAccess::position(const QString &field) const { return m_table->columnIndex(field); }

bool TableAccess::fail(const QSqlError &error)
{
    m_error = db::Result::fromSqlError(error);
    return false;
}

QVariant TableAccess::bindValue(int position, const QVariant &value) const
{
    // Conversion follows the declared type of the column at that position in the schema.
    return SqlDialect::of(m_db).toDb(value, m_table->columns.at(position).type);
}

// A field known to the schema is mapped to its schema column name; any other field is quoted
// exactly as given.
static QString columnName(const schema::Table &t, const QString &field)
{
    const int i = t.columnIndex(field);
    return SqlDialect::quote(i >= 0 ? t.columns.at(i).name : field);
}

// An empty field reads every row. With a primary key, rows come back ordered by it, so rowWhere's
// first row is the one with the lowest key.
QList<QVariantList> TableAccess::rowsWhere(const QString &field, const QVariant &value)
{
    QList<QVariantList> out;
    QStringList cols;
    for (const schema::Column &c : m_table->columns)
        cols << SqlDialect::quote(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(m_table->name));
    if (!field.isEmpty())
        sql += QStringLiteral(" WHERE %1 = ?").arg(columnName(*m_table, field));
    if (!m_table->primaryKey.isEmpty()) {
        QStringList key;
        for (const QString &k : m_table->primaryKey)
            key << SqlDialect::quote(k);
        sql += QStringLiteral(" ORDER BY ") + key.join(u',');
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    // The value is bound only when a WHERE clause was added, because only then does the statement
    // hold a placeholder.
    if (!field.isEmpty())
        q.addBindValue(bindValue(position(field), value));
    // On failure an empty list is returned with m_error set. Callers tell "no rows" from "failed"
    // by m_error.
    if (!q.exec()) {
        fail(q.lastError());
        return out;
    }
    const SqlDialect &dialect = SqlDialect::of(m_db);
    while (q.next()) {
        QVariantList row;
        // Entry i of each row belongs to schema column i.
        for (int i = 0; i < m_table->columns.size(); ++i)
            row << dialect.fromDb(q.value(i), m_table->columns.at(i).type);
        out << row;
    }
    m_error = {};
    return out;
}

// nullopt means either no matching row or a failed read; m_error tells the two apart.
std::optional<QVariantList> TableAccess::rowWhere(const QString &field, const QVariant &value)
{
    const QList<QVariantList> rows = rowsWhere(field, value);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool TableAccess::insert(const QVariantList &row)
{
    QStringList cols, marks;
    QVariantList binds;
    // Values are matched to columns by position, and positions past the row's end read as invalid.
    // A null value is left out only when its column numbers itself or has a default; other nulls
    // are sent as NULL.
    for (int i = 0; i < m_table->columns.size(); ++i) {
        const schema::Column &c = m_table->columns.at(i);
        const QVariant v = row.value(i);
        // Leave defaults and numbering to the database for values never given.
        if ((!v.isValid() || v.isNull()) && (c.autoNumber || !c.defaultValue.isEmpty()))
            continue;
        cols << SqlDialect::quote(c.name);
        marks << QStringLiteral("?");
        binds << bindValue(i, v);
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(SqlDialect::quote(m_table->name), cols.join(u','), marks.join(u',')));
    for (const QVariant &b : std::as_const(binds))
        q.addBindValue(b);
    if (!q.exec())
        return fail(q.lastError());
    m_error = {};
    return true;
}

bool TableAccess::update(const QVariantMap &values, const QString &field, const QVariant &value)
{
    // An empty map succeeds without touching the database.
    if (values.isEmpty())
        return true;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = position(it.key());
        // An unknown key fails before any SQL runs, with a message naming the table and the key.
        if (i < 0) {
            m_error = db::Result::failure(QStringLiteral("%1 has no column %2").arg(m_table->name, it.key()));
            return false;
        }
        sets << SqlDialect::quote(m_table->columns.at(i).name) + QStringLiteral(" = ?");
        binds << bindValue(i, it.value());
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(SqlDialect::quote(m_table->name), sets.join(u','));
    // With an empty field, every row of the table is updated.
    if (!field.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(columnName(*m_table, field));
        // The WHERE value is bound last, after every SET value, to match the order of the
        // placeholders.
        binds << bindValue(position(field), value);
    }
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &b : std::as_const(binds))
        q.addBindValue(b);
    if (!q.exec())
        return fail(q.lastError());
    m_error = {};
    return true;
}

bool TableAccess::removeWhere(const QString &field, const QVariant &value)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(SqlDialect::quote(m_table->name), columnName(*m_table, field)));
    q.addBindValue(bindValue(position(field), value));
    if (!q.exec())
        return fail(q.lastError());
    m_error = {};
    return true;
}

// Reads the first column of the first row. A NULL result, such as MAX over no rows, gives 0. A
// failed statement or a result with no row gives nullopt.
std::optional<qint64> TableAccess::aggregate(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next()) {
        fail(q.lastError());
        return std::nullopt;
    }
    m_error = {};
    return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
}

// Only values above zero are considered, so a table holding only zero or negative values yields 0.
std::optional<qint64> TableAccess::maxPositive(const QString &field)
{
    const QString col = columnName(*m_table, field);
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
    const std::optional<qint64> n = aggregate(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                                  .arg(SqlDialect::quote(m_table->name), columnName(*m_table, field)),
                                              {bindValue(position(field), value)});
    if (!n)
        return std::nullopt;
    // A failed count stays nullopt; otherwise true means at least one row matches.
    return *n > 0;
}
