/*
 * Builds each statement as text with quoted identifiers and ? placeholders, and collects the bound
 * values in the same order. The statement is then sent through StatementCache::run via the local
 * run helper. Values pass refusal, through checkRow, before any insert or update; bind converts
 * them with the connection's SqlDialect, and fromDb turns read values back into natural types.
 * Every successful path that takes a query back calls finish on it. insertMany falls back to
 * insert for a row whose numbered column is empty, so both share the same checks and the
 * write-back of generated numbers.
 */
#include "platform/db/RowGateway.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/StorageTexts.h"

#include <QDateTime>
#include <QSqlQuery>

namespace db {

// The table is held by reference, so it must outlive the gateway.
RowGateway::RowGateway(QSqlDatabase database, const schema::Table &table) : m_db(std::move(database)), m_table(table) {}

// Stops the program with qFatal when the schema has no such table, so a gateway never holds a null
// table.
static const schema::Table &named(const QString &table)
{
    const schema::Table *t = schema::findTable(table);
    if (!t)
        qFatal("unknown table %s", qPrintable(table));
    return *t;
}

RowGateway::RowGateway(QSqlDatabase database, const QString &table) : RowGateway(std::move(database), named(table)) {}

// Only a non-null value in a Text column is checked; any other column type, an invalid value or a
// null passes. Width counts QString code units: with width 10, an 11-unit text is refused and a
// 10-unit one fits. A width of 0 or less means no limit.
Result RowGateway::refusal(const schema::Column &column, const QVariant &value)
{
    if (column.type != schema::ColumnType::Text || !value.isValid() || value.isNull())
        return {};
    const QString text = value.toString();
    // A NUL would cut the text short on one backend and not on the other.
    if (text.contains(QChar(0)))
        return Result::refused(texts::invalidCharacter());
    // Named by the column here; a window names it by its caption.
    if (column.width > 0 && text.size() > column.width)
        return Result::refusedField(column.name, texts::tooLong(QStringLiteral("%1"), column.width));
    return {};
}

// A negative position, such as a field the table lacks, passes the value through unconverted;
// otherwise the dialect converts it for the column's type.
QVariant RowGateway::bind(int position, const QVariant &value) const
{
    if (position < 0)
        return value;
    return SqlDialect::of(m_db).toDb(value, m_table.columns.at(position).type);
}

// Checks only as many columns as both the table and the row have, so surplus values are ignored;
// the first refusal ends the check.
Result RowGateway::checkRow(const QVariantList &row) const
{
    for (int i = 0; i < m_table.columns.size() && i < row.size(); ++i)
        if (Result r = refusal(m_table.columns.at(i), row.at(i)); !r)
            return r;
    return {};
}

// A known field is quoted in the schema's spelling; an unknown one is quoted as the caller wrote
// it.
QString RowGateway::quotedColumn(const QString &field) const
{
    const int i = position(field);
    return SqlDialect::quote(i >= 0 ? m_table.columns.at(i).name : field);
}

// Values are appended after whatever binds already holds, so an UPDATE gets its SET values first
// and its key values after, matching the placeholder order. With a key, only the key columns are
// compared with plain equality. Without one, every column is compared with the dialect's null-safe
// equality, so NULLs in the original still match.
QString RowGateway::keyCondition(const QVariantList &original, QVariantList &binds) const
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList parts;
    if (!m_table.primaryKey.isEmpty()) {
        for (const QString &k : m_table.primaryKey) {
            const int i = position(k);
            parts << SqlDialect::quote(m_table.columns.at(i).name) + QStringLiteral(" = ?");
            binds << bind(i, original.value(i));
        }
    } else {
        for (int i = 0; i < m_table.columns.size(); ++i) {
            parts << dialect.nullSafeEquals(SqlDialect::quote(m_table.columns.at(i).name));
            binds << bind(i, original.value(i));
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

// An empty Match yields an empty string, which callers take as no WHERE clause, that is every row.
// {{a,1},{b,2}} gives the quoted a = ? AND the quoted b = ?, with 1 and 2 appended to binds.
QString RowGateway::matchCondition(const Match &where, QVariantList &binds) const
{
    QStringList parts;
    for (const auto &[field, value] : where) {
        parts << quotedColumn(field) + QStringLiteral(" = ?");
        binds << bind(position(field), value);
    }
    return parts.join(QStringLiteral(" AND "));
}

// The query is handed back through out only on success; after a failure out keeps the caller's
// value.
static Result run(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, QSqlQuery **out = nullptr)
{
    const Expected<QSqlQuery *> q = StatementCache::run(db, sql, binds);
    if (q && out)
        *out = *q;
    return q.result();
}

// Pads the row to the table's width first, so every later at(i) is in range and the caller gets
// the full row back.
Result RowGateway::insert(QVariantList &row)
{
    while (row.size() < m_table.columns.size())
        row << QVariant();
    if (Result r = checkRow(row); !r)
        return r;
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList cols, marks;
    QVariantList binds;
    // Remembers the null numbered column that the statement leaves out, so its generated number
    // can be read back.
    int autoIndex = -1;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns.at(i);
        const bool isNull = !row.at(i).isValid() || row.at(i).isNull();
        if (isNull && c.autoNumber) {
            autoIndex = i;
            continue;
        }
        // A null column with a default is left out, so the database fills in the default rather
        // than storing NULL.
        if (isNull && !c.defaultValue.isEmpty())
            continue;
        cols << SqlDialect::quote(c.name);
        marks << QStringLiteral("?");
        binds << bind(i, row.at(i));
    }
    // When every column was left out, a column list would be empty, so DEFAULT VALUES is used
    // instead.
    QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlDialect::quote(m_table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(SqlDialect::quote(m_table.name), cols.join(u','), marks.join(u','));
    if (autoIndex >= 0)
        sql += dialect.returning(m_table.columns.at(autoIndex).name);
    QSqlQuery *q = nullptr;
    if (Result r = run(m_db, sql, binds, &q); !r)
        return r;
    // SQLite reports the number through lastInsertId. Other backends read it from the row that the
    // dialect's returning suffix produces, and get an invalid variant when no row comes back.
    if (autoIndex >= 0)
        row[autoIndex] = dialect.isSqlite() ? q->lastInsertId().toLongLong()
                                            : (q->next() ? q->value(0).toLongLong() : QVariant());
    q->finish();
    // Columns defaulted to "now" are filled from the local clock rather than read back, so the
    // time in row may differ slightly from the stored one.
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns.at(i);
        if ((!row.at(i).isValid() || row.at(i).isNull()) && c.defaultValue == u"now")
            row[i] = QDateTime::currentDateTime();
    }
    return {};
}

// Rows go in multi-row statements of at most rowsPerInsert rows. The batch holds pointers into
// rows, which stay valid because the list is not resized during the loop.
Result RowGateway::insertMany(QList<QVariantList> &rows)
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    const int n = m_table.columns.size();
    int autoIndex = -1;
    QStringList cols, marks;
    for (int i = 0; i < n; ++i) {
        const schema::Column &c = m_table.columns.at(i);
        if (c.autoNumber)
            autoIndex = i;
        cols << SqlDialect::quote(c.name);
        // Every column is listed, the numbered one too, because a batched row always carries its
        // number.
        marks << dialect.insertPlaceholder(c);
    }
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(SqlDialect::quote(m_table.name), cols.join(u','));
    const QString tuple = u'(' + marks.join(u',') + u')';
    // With 3 rows per statement and 7 numbered rows, the statements carry 3, 3 and 1 rows; the
    // last one is sent by the final flush.
    const int perStatement = dialect.rowsPerInsert(m_table);
    QList<const QVariantList *> batch;
    batch.reserve(perStatement);
    QVariantList binds;
    // Fills binds row by row, all columns of one row and then the next, in step with the tuples.
    // batch is cleared before the statement runs, so a failure still leaves it empty.
    auto flush = [&]() -> Result {
        if (batch.isEmpty())
            return {};
        binds.clear();
        binds.reserve(batch.size() * n);
        for (const QVariantList *row : std::as_const(batch))
            for (int i = 0; i < n; ++i)
                binds << bind(i, row->value(i));
        QString sql = head;
        sql.reserve(head.size() + batch.size() * (tuple.size() + 1));
        for (int r = 0; r < batch.size(); ++r) {
            if (r > 0)
                sql += u',';
            sql += tuple;
        }
        batch.clear();
        QSqlQuery *q = nullptr;
        if (Result r = run(m_db, sql, binds, &q); !r)
            return r;
        q->finish();
        return {};
    };
    for (QVariantList &row : rows) {
        while (row.size() < n)
            row << QVariant();
        if (Result r = checkRow(row); !r)
            return r;
        // The database numbers the row: only a statement of its own hands the number back.
        if (autoIndex >= 0 && (!row.at(autoIndex).isValid() || row.at(autoIndex).isNull())) {
            // This row is written alone and before the rows still waiting in batch, so rows can
            // reach the table out of list order.
            if (Result r = insert(row); !r)
                return r;
            continue;
        }
        batch << &row;
        if (batch.size() == perStatement)
            if (Result r = flush(); !r)
                return r;
    }
    return flush();
}

// Column names are quoted, but select is appended as written, so it must yield its values in the
// order of columns.
Result RowGateway::insertSelected(const QStringList &columns, const QString &select, const QVariantList &binds)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quotedColumn(c);
    QSqlQuery *q = nullptr;
    if (Result r = run(m_db, QStringLiteral("INSERT INTO %1 (%2) ").arg(SqlDialect::quote(m_table.name), quoted.join(u',')) + select,
                       binds, &q);
        !r)
        return r;
    q->finish();
    return {};
}

// The whole new row is checked, unchanged columns too.
Result RowGateway::update(const QVariantList &original, const QVariantList &row)
{
    if (Result r = checkRow(row); !r)
        return r;
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        // Compares both value and nullness, so a change between null and a non-null value that
        // compares equal is still written. value() gives an invalid variant past the end of either
        // list.
        const QVariant before = original.value(i), after = row.value(i);
        if (before == after && before.isNull() == after.isNull())
            continue;
        sets << SqlDialect::quote(m_table.columns.at(i).name) + QStringLiteral(" = ?");
        binds << bind(i, after);
    }
    // Nothing changed: no statement is sent and no key condition is built.
    if (sets.isEmpty())
        return {};
    // Key values are appended after the SET values, matching the order of the placeholders.
    const QString where = keyCondition(original, binds);
    return run(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(SqlDialect::quote(m_table.name), sets.join(u','), where),
               binds);
}

// Without a key, every column's value must match, so a keyless table loses all rows identical to
// original at once.
Result RowGateway::remove(const QVariantList &original)
{
    QVariantList binds;
    const QString where = keyCondition(original, binds);
    return run(m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlDialect::quote(m_table.name), where), binds);
}

// Each value is refused just as an insert would be, and an unknown field fails the whole call
// before anything is sent. An empty where updates every row.
Result RowGateway::updateWhere(const QVariantMap &values, const Match &where, int *affected)
{
    // Zeroed first, so a caller reading it after an early return or a failure sees 0.
    if (affected)
        *affected = 0;
    if (values.isEmpty())
        return {};
    QStringList sets;
    QVariantList binds;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = position(it.key());
        if (i < 0)
            return Result::failure(QStringLiteral("%1 has no column %2").arg(m_table.name, it.key()));
        if (Result r = refusal(m_table.columns.at(i), it.value()); !r)
            return r;
        sets << SqlDialect::quote(m_table.columns.at(i).name) + QStringLiteral(" = ?");
        binds << bind(i, it.value());
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(SqlDialect::quote(m_table.name), sets.join(u','));
    if (const QString condition = matchCondition(where, binds); !condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    QSqlQuery *q = nullptr;
    if (Result r = run(m_db, sql, binds, &q); !r)
        return r;
    if (affected)
        *affected = q->numRowsAffected();
    q->finish();
    return {};
}

// An empty Match removes every row of the table.
Result RowGateway::removeWhere(const Match &where, int *affected)
{
    QVariantList binds;
    const QString condition = matchCondition(where, binds);
    return removeWhereSql(condition, binds, affected);
}

Result RowGateway::removeWhereSql(const QString &condition, const QVariantList &binds, int *affected)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(SqlDialect::quote(m_table.name));
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    QSqlQuery *q = nullptr;
    // On failure q can still be null, so affected is written only on success, and finish only when
    // a query came back.
    Result r = run(m_db, sql, binds, &q);
    if (r && affected)
        *affected = q->numRowsAffected();
    if (q)
        q->finish();
    return r;
}

// Ordering by key makes the results repeatable; a keyless table's order is left to the database.
Result RowGateway::select(QList<QVariantList> *rows, const QString &field, const QVariant &value)
{
    rows->clear();
    QStringList cols;
    for (const schema::Column &c : m_table.columns)
        cols << SqlDialect::quote(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(m_table.name));
    QVariantList binds;
    if (!field.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(quotedColumn(field));
        binds << bind(position(field), value);
    }
    if (!m_table.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString &k : m_table.primaryKey)
            key << SqlDialect::quote(k);
        sql += QStringLiteral(" ORDER BY ") + key.join(u',');
    }
    QSqlQuery *q = nullptr;
    if (Result r = run(m_db, sql, binds, &q); !r)
        return r;
    const SqlDialect &dialect = SqlDialect::of(m_db);
    const int n = m_table.columns.size();
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << dialect.fromDb(q->value(i), m_table.columns.at(i).type);
        rows->append(row);
    }
    q->finish();
    return {};
}

Expected<QList<QVariantList>> RowGateway::rowsWhere(const QString &field, const QVariant &value)
{
    QList<QVariantList> rows;
    if (Result r = select(&rows, field, value); !r)
        return r;
    return rows;
}

// Reads every matching row and keeps only the first.
Expected<std::optional<QVariantList>> RowGateway::rowWhere(const QString &field, const QVariant &value)
{
    Expected<QList<QVariantList>> rows = rowsWhere(field, value);
    if (!rows)
        return rows.result();
    return rows->isEmpty() ? std::nullopt : std::optional<QVariantList>(rows->first());
}

// Reads column 0 of the first row; no row at all and a NULL result, as MAX over no rows yields,
// both give 0.
Expected<qint64> RowGateway::aggregate(const QString &sql, const QVariantList &binds)
{
    QSqlQuery *q = nullptr;
    if (Result r = run(m_db, sql, binds, &q); !r)
        return r;
    const QVariant v = q->next() ? q->value(0) : QVariant();
    q->finish();
    return v.isNull() ? 0 : v.toLongLong();
}

// With values -2, 0 and 5 the result is 5; with only -2 and 0 no row qualifies and the result is
// 0.
Expected<qint64> RowGateway::maxPositive(const QString &column)
{
    return aggregate(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 > 0").arg(quotedColumn(column), SqlDialect::quote(m_table.name)), {});
}

Expected<qint64> RowGateway::minimum(const QString &column)
{
    return aggregate(QStringLiteral("SELECT MIN(%1) FROM %2").arg(quotedColumn(column), SqlDialect::quote(m_table.name)), {});
}

Expected<qint64> RowGateway::maxWhere(const QString &column, const QString &field, const QVariant &value)
{
    return aggregate(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                         .arg(quotedColumn(column), SqlDialect::quote(m_table.name), quotedColumn(field)),
                     {bind(position(field), value)});
}

// SELECT 1 gives 1 for a match and no row otherwise, which aggregate turns into 0.
Expected<bool> RowGateway::any(const QString &field, const QVariant &value)
{
    // One row settles it; no need to count them all.
    const Expected<qint64> n = aggregate(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(SqlDialect::quote(m_table.name), quotedColumn(field)),
        {bind(position(field), value)});
    if (!n)
        return n.result();
    return *n > 0;
}

}  // namespace db
