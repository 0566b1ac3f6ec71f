/*
 * Keeps one table's rows in memory for a grid. The rows are either read whole or, when paging
 * applies, held as a vector of placeholder rows that fetch fills a page at a time. read builds the
 * master-link and filter condition once into m_where and m_whereBinds, and every later count,
 * page, position and locate query reuses it. Edits go through m_buffer: append or edit fills it,
 * setValue changes it, and post writes it through RowGateway under the optional write guard before
 * placing the row in the list again. When the list is read whole, totals come from the loaded
 * rows; when paged, they come from an aggregate query adjusted row by row.
 */
#include "client/datamodule/Dataset.h"

#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TransactionGuard.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using db::SqlDialect;

Dataset::Dataset(const QString &objectName, const schema::Table &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    setObjectName(objectName);
}

Dataset::~Dataset() = default;

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    // Drops every connection from the previous master to this dataset, so a detail never follows
    // two masters at once.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master) {
        // Both a move and a re-read of the master re-read this detail, but only while the detail
        // is open.
        connect(m_master, &Dataset::currentChanged, this, &Dataset::onMasterMoved);
        connect(m_master, &Dataset::rowsReset, this, &Dataset::onMasterMoved);
    }
}

QVariant Dataset::masterValue() const
{
    return m_master ? m_master->value(m_masterField) : QVariant();
}

void Dataset::onMasterMoved()
{
    if (!isOpen())
        return;
    // Leaving the master row stores a pending detail row, as moving would.
    if (isEditing() && !post())
        cancel();
    // Re-reading applies the new master value through selection(). When the post above fails,
    // cancel has already dropped the typed values.
    read();
}

bool Dataset::fail(const db::Result &r)
{
    m_lastError = r;
    return false;
}

db::Result Dataset::guardedWrite(const Row *original, const Row *row, const std::function<db::Result()> &write)
{
    // Without a guard the write runs alone, with no transaction opened here.
    if (!m_writeGuard)
        return write();
    // The guard check and the write share one transaction, and any failure returns before commit.
    db::TransactionGuard tx(m_db);
    if (!tx.isActive())
        return db::Result::fromSqlError(tx.error());
    // original is null for an insert and row is null for a delete, so the guard can tell the three
    // kinds of write apart.
    if (db::Result r = m_writeGuard(*this, original, row); !r)
        return r;
    if (db::Result r = write(); !r)
        return r;
    if (!tx.commit())
        return db::Result::fromSqlError(tx.error());
    return {};
}

void Dataset::setState(State s)
{
    // Signals only on a real change, so repeated calls stay quiet.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

bool Dataset::open()
{
    if (isOpen())
        return true;
    // An invalid handle fails with a message and the state stays Inactive.
    if (!m_db.isValid())
        return fail(db::Result::failure(QStringLiteral("没有连接到数据库！")));
    // Closed under us: the data module is connecting again.
    if (!m_db.isOpen())
        return fail(db::Result::lostConnection());
    // The state goes to Browse before read, because read keeps Browse only for a dataset that is
    // not Inactive. stateChanged waits until the read succeeds, and a failed read returns to
    // Inactive without any signal.
    m_state = State::Browse;
    if (!read()) {
        m_state = State::Inactive;
        return false;
    }
    emit stateChanged();
    return true;
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // Clears exactly what read rebuilds, so a later open starts from nothing. rowsReset follows
    // the state change so views see an empty list.
    m_rows.clear();
    m_loadedRows = 0;
    m_totals.clear();
    m_paged = false;
    m_current = -1;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Inactive);
    emit rowsReset();
}

bool Dataset::isPaged() const
{
    // A row test filters on the client after reading, so database counts and offsets would not
    // match the list. A detail, a zero page size or a table without a key also read the whole
    // list.
    if (m_pageSize <= 0 || m_master || m_rowTest || m_table.primaryKey.isEmpty())
        return false;
    // Counting the rows before a key needs an order without NULLs.
    for (int i : orderPositions()) {
        const schema::Column &c = m_table.columns[i];
        // A column in the key passes even when it is not marked required.
        if (!c.required && !m_table.primaryKey.contains(c.name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

void Dataset::addTotal(int position)
{
    // Out-of-range and repeated positions are ignored, so readCount sums each column once.
    if (position >= 0 && position < m_table.columns.size() && !m_totalPositions.contains(position))
        m_totalPositions << position;
}

QList<int> Dataset::orderPositions() const
{
    QList<int> out;
    // The chosen order field comes first when the table has it; an unknown name is skipped.
    if (!m_order.isEmpty()) {
        const int i = fieldIndex(m_order);
        if (i >= 0)
            out << i;
    }
    // The key ends the order, so that equal order values keep one sequence.
    for (const QString &k : m_table.primaryKey) {
        const int i = fieldIndex(k);
        // A key column already used as the order field is not listed twice.
        if (i >= 0 && !out.contains(i))
            out << i;
    }
    return out;
}

QString Dataset::orderBy(bool reverse) const
{
    QStringList order;
    for (int i : orderPositions())
        order << SqlDialect::quote(m_table.columns[i].name) + (reverse ? QStringLiteral(" DESC") : QString());
    // With no order field and no key the statement has no ORDER BY, and rows come in the
    // database's order.
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(u',');
}

QString Dataset::selectList() const
{
    QStringList cols;
    // Columns are listed in table order, so each query row lines up with m_table.columns by
    // position.
    for (const schema::Column &c : m_table.columns)
        cols << SqlDialect::quote(c.name);
    return cols.join(u',');
}

// The condition of the rows the dataset presents: the master link and the
// filter. `empty` when a detail has no master row to follow.
bool Dataset::selection(QString *where, QVariantList *binds, bool *empty) const
{
    QStringList parts;
    *empty = false;
    if (m_master) {
        const int i = fieldIndex(m_detailField);
        // An unknown detail field is an error, recorded in m_lastError even though the method is
        // const.
        if (i < 0) {
            const_cast<Dataset *>(this)->m_lastError =
                db::Result::failure(QStringLiteral("%1 has no field %2").arg(m_table.name, m_detailField));
            return false;
        }
        const QVariant link = masterValue();
        // A missing or null master value still adds the condition, but read uses `empty` to skip
        // the query and show no rows.
        if (!link.isValid() || link.isNull())
            *empty = true;
        parts << SqlDialect::quote(m_table.columns[i].name) + QStringLiteral(" = ?");
        *binds << SqlDialect::of(m_db).toDb(link, m_table.columns[i].type);
    }
    // The filter's SQL is wrapped in brackets so an OR inside it stays inside the AND. Its binds
    // follow the link's, in the same order as the placeholders.
    if (m_filter) {
        const Condition c = m_filter(*this);
        if (!c.sql.isEmpty()) {
            parts << u'(' + c.sql + u')';
            *binds << c.binds;
        }
    }
    *where = parts.join(QStringLiteral(" AND "));
    return true;
}

// Joins the dataset's condition with an extra one. For example, where "a = ?" and more "b = ?"
// give " WHERE a = ? AND b = ?", and two empty strings give nothing.
static QString whereClause(const QString &where, const QString &more = {})
{
    if (where.isEmpty())
        return more.isEmpty() ? QString() : QStringLiteral(" WHERE ") + more;
    return QStringLiteral(" WHERE ") + where + (more.isEmpty() ? QString() : QStringLiteral(" AND ") + more);
}

// Runs a statement expected to return at most one row, reads only the first row, and reports
// through found whether there was one. Each value is converted with the type of the table column
// at the same position; values past the table's width are kept as the driver gave them.
Dataset::Row Dataset::readRow(const QString &sql, const QVariantList &binds, bool *found) const
{
    *found = false;
    QSqlError error;
    QSqlQuery *q = db::StatementCache::run(m_db, sql, binds, &error);
    // A failed statement leaves found false and records the error, so callers tell a missing row
    // from a failure by m_lastError.
    if (!q) {
        const_cast<Dataset *>(this)->m_lastError = db::Result::fromSqlError(error);
        return {};
    }
    Row row;
    if (q->next()) {
        *found = true;
        const SqlDialect &dialect = SqlDialect::of(m_db);
        for (int i = 0; i < q->record().count(); ++i)
            row << (i < m_table.columns.size() ? dialect.fromDb(q->value(i), m_table.columns[i].type) : q->value(i));
    }
    q->finish();
    return row;
}

bool Dataset::read()
{
    // Everything derived from the old rows is dropped first, so a failure below leaves an empty
    // list rather than stale rows.
    m_rows.clear();
    m_loadedRows = 0;
    m_totals.clear();
    m_current = -1;
    m_buffer.clear();
    m_editRow = -1;
    if (m_state != State::Inactive)
        m_state = State::Browse;
    m_where.clear();
    m_whereBinds.clear();
    bool empty = false;
    // The condition is computed here once and reused by every later page, count, position and
    // locate query until the next read.
    if (!selection(&m_where, &m_whereBinds, &empty)) {
        emit rowsReset();
        return false;
    }
    m_paged = isPaged();
    bool ok = true;
    // When paged, only the count is read, and the vector holds that many empty rows as
    // placeholders that fetch fills on demand. With `empty` set no query runs and the list stays
    // empty.
    if (!empty && m_paged) {
        int count = 0;
        ok = readCount(&count);
        if (ok)
            m_rows = QVector<Row>(count);
    } else if (!empty) {
        ok = readAll();
    }
    if (!ok) {
        m_rows.clear();
        emit rowsReset();
        return false;
    }
    // The first row becomes current and its page is read at once; an empty list has current -1.
    m_current = m_rows.isEmpty() ? -1 : 0;
    fetch(m_current);
    // The error is cleared only after full success, so a failure above stays readable through
    // lastError().
    m_lastError = db::Result();
    emit rowsReset();
    emit currentChanged();
    emit totalsChanged();
    return true;
}

// Reads every row matching the condition in list order. The row test then keeps or drops each row
// on the client, which is why paging is off while a row test is set.
bool Dataset::readAll()
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), SqlDialect::quote(m_table.name))
                        + whereClause(m_where) + orderBy(false);
    QSqlError error;
    QSqlQuery *q = db::StatementCache::run(m_db, sql, m_whereBinds, &error);
    if (!q)
        return fail(db::Result::fromSqlError(error));
    const SqlDialect &dialect = SqlDialect::of(m_db);
    const int n = m_table.columns.size();
    while (q->next()) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << dialect.fromDb(q->value(i), m_table.columns[i].type);
        if (!m_rowTest || m_rowTest(*this, row))
            m_rows << row;
    }
    q->finish();
    // Every row read stays loaded, so the loaded count equals the list size.
    m_loadedRows = m_rows.size();
    return true;
}

// Money adds up in ten-thousandths as whole numbers, exactly on both backends.
static QString sumExpression(const schema::Column &c)
{
    const QString col = SqlDialect::quote(c.name);
    // Each amount is scaled to whole units and rounded before the sum, and sumValue reads the
    // result back through Money::fromUnits.
    if (c.type == schema::ColumnType::Money)
        return QStringLiteral("SUM(CAST(ROUND(%1 * %2) AS BIGINT))").arg(col).arg(Money::Scale);
    return QStringLiteral("SUM(%1)").arg(col);
}

static QVariant sumValue(const QVariant &v, schema::ColumnType type)
{
    switch (type) {
    // SUM over no rows gives NULL, which becomes a zero of the column's type. Other types have no
    // total.
    case schema::ColumnType::Money: return QVariant::fromValue(Money::fromUnits(v.isNull() ? 0 : v.toLongLong()));
    case schema::ColumnType::Integer: return v.isNull() ? qint64(0) : v.toLongLong();
    case schema::ColumnType::Number: return v.isNull() ? 0.0 : v.toDouble();
    default: return {};
    }
}

static bool adds(schema::ColumnType type)
{
    // Only these three types are summed; total() and readCount skip every other column.
    return type == schema::ColumnType::Money || type == schema::ColumnType::Integer || type == schema::ColumnType::Number;
}

bool Dataset::readCount(int *count)
{
    // COUNT(*) is the first result column. Each summed column follows in the order of positions
    // and is read back as value(k + 1).
    QStringList exprs{QStringLiteral("COUNT(*)")};
    QList<int> positions;
    for (int i : std::as_const(m_totalPositions))
        if (adds(m_table.columns[i].type)) {
            exprs << sumExpression(m_table.columns[i]);
            positions << i;
        }
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(exprs.join(u','), SqlDialect::quote(m_table.name))
                        + whereClause(m_where);
    QSqlError error;
    QSqlQuery *q = db::StatementCache::run(m_db, sql, m_whereBinds, &error);
    if (!q)
        return fail(db::Result::fromSqlError(error));
    // An aggregate without GROUP BY returns one row, so getting none is treated as a failure.
    if (!q->next()) {
        q->finish();
        return fail(db::Result::fromSqlError(q->lastError()));
    }
    *count = q->value(0).toInt();
    // The totals are replaced as a whole from the same query as the count, so both describe the
    // same set of rows.
    m_totals.clear();
    for (int k = 0; k < positions.size(); ++k)
        m_totals.insert(positions[k], sumValue(q->value(k + 1), m_table.columns[positions[k]].type));
    q->finish();
    return true;
}

// Reads the page around a row not read yet. A page near the end is read
// backwards, so that the offset stays short either way.
void Dataset::fetch(int row) const
{
    // Nothing to do unless the list is paged and the row is an unread placeholder; row -1 and rows
    // already read return at once.
    if (!m_paged || row < 0 || row >= m_rows.size() || !m_rows[row].isEmpty())
        return;
    const int total = m_rows.size();
    // Example with a page size of 100 and 1050 rows: row 1020 gives start 1000 and count 50. The 0
    // rows after the page are fewer than the 1000 before it, so the page is read in reverse with
    // offset 0. Row 250 gives start 200, count 100 and offset 200, read forwards.
    const int start = row - row % m_pageSize;
    const int count = std::min(m_pageSize, total - start);
    const bool reverse = start > total - (start + count);
    const int offset = reverse ? total - (start + count) : start;
    // Keep memory bounded while the grid scrolls through a long list.
    if (m_loadedRows + count > kMaxLoadedRows) {
        // The page holding the current row is kept; every other loaded row goes back to a
        // placeholder before the new page is read.
        const int keepFrom = m_current - m_current % m_pageSize;
        for (int r = 0; r < total; ++r)
            if (!m_rows[r].isEmpty() && (r < keepFrom || r >= keepFrom + m_pageSize)) {
                m_rows[r] = Row();
                --m_loadedRows;
            }
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), SqlDialect::quote(m_table.name))
                        + whereClause(m_where) + orderBy(reverse) + QStringLiteral(" LIMIT ? OFFSET ?");
    QVariantList binds = m_whereBinds;
    // The LIMIT and OFFSET binds follow the condition's binds, matching the placeholder order in
    // the statement.
    binds << qlonglong(count) << qlonglong(offset);
    QSqlError error;
    QSqlQuery *q = db::StatementCache::run(m_db, sql, binds, &error);
    const SqlDialect &dialect = SqlDialect::of(m_db);
    const int n = m_table.columns.size();
    int got = 0;
    while (q && got < count && q->next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << dialect.fromDb(q->value(i), m_table.columns[i].type);
        // A reversed read comes back last row first, so rows are stored from the page's end down.
        // In the example above, the first result lands at row 1049.
        const int at = reverse ? start + count - 1 - got : start + got;
        if (m_rows[at].isEmpty())
            ++m_loadedRows;
        m_rows[at] = r;
        ++got;
    }
    // A failed statement records its error but still falls through, so the page is filled with
    // empty rows below.
    if (q)
        q->finish();
    else
        const_cast<Dataset *>(this)->m_lastError = db::Result::fromSqlError(error);
    // Rows gone meanwhile read as empty values until the next refresh.
    for (int r = start; r < start + count; ++r)
        if (m_rows[r].isEmpty()) {
            // A row of nulls of the full width, so at() by position stays in range.
            m_rows[r] = Row(n);
            ++m_loadedRows;
        }
}

// Goes through fetch so that an unread placeholder is read before it is returned.
const Dataset::Row &Dataset::rowAt(int row) const
{
    fetch(row);
    return m_rows.at(row);
}

QVariantList Dataset::keyOf(const Row &row) const
{
    // Key values in primaryKey order; a key column the table lacks gives an invalid value.
    QVariantList key;
    for (const QString &k : m_table.primaryKey)
        key << row.value(fieldIndex(k));
    return key;
}

QVariantList Dataset::currentKey() const
{
    // Empty when there is no current row or no key, which makes refresh fall back to the old row
    // index.
    if (m_current < 0 || m_current >= m_rows.size() || m_table.primaryKey.isEmpty())
        return {};
    return keyOf(rowAt(m_current));
}

// Builds "k1 = ? AND k2 = ?" and appends the binds. The k-th value of the list passed in belongs
// to the k-th key column, so callers pass a key list as keyOf returns it.
QString Dataset::keyCondition(const Row &row, QVariantList &binds) const
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList parts;
    for (int k = 0; k < m_table.primaryKey.size(); ++k) {
        const int i = fieldIndex(m_table.primaryKey[k]);
        parts << SqlDialect::quote(m_table.columns[i].name) + QStringLiteral(" = ?");
        binds << dialect.toDb(row.value(k), m_table.columns[i].type);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Finds a row's index in the list by its key. A list read whole is searched in memory; a paged
// list asks the database.
int Dataset::positionOf(const QVariantList &key) const
{
    if (!m_paged) {
        for (int r = 0; r < m_rows.size(); ++r)
            if (keyOf(m_rows[r]) == key)
                return r;
        return -1;
    }
    // The row's order values, if the list holds it.
    const QList<int> order = orderPositions();
    QStringList cols;
    for (int i : order)
        cols << SqlDialect::quote(m_table.columns[i].name);
    QVariantList binds = m_whereBinds;
    // The row must also meet the list's condition; a key outside it gives -1.
    const QString match = keyCondition(key, binds);
    bool found = false;
    const Row values = readRow(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(m_table.name))
                                   + whereClause(m_where, match),
                               binds, &found);
    if (!found)
        return -1;
    // Rows before it: (a < x) OR (a = x AND b < y) ...
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList alternatives;
    QVariantList beforeBinds = m_whereBinds;
    // Example with order (date, id) and a row at date D, id 7: the alternatives are (date < ?) and
    // (date = ? AND id < ?), bound to D, then D and 7. The count of matching rows is the row's
    // index.
    for (int k = 0; k < order.size(); ++k) {
        QStringList terms;
        for (int j = 0; j <= k; ++j) {
            terms << cols[j] + (j < k ? QStringLiteral(" = ?") : QStringLiteral(" < ?"));
            beforeBinds << dialect.toDb(values[j], m_table.columns[order[j]].type);
        }
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
    }
    const Row count = readRow(QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlDialect::quote(m_table.name))
                                  + whereClause(m_where, u'(' + alternatives.join(QStringLiteral(" OR ")) + u')'),
                              beforeBinds, &found);
    // A failed count also gives -1.
    return found ? count.value(0).toInt() : -1;
}

bool Dataset::refresh()
{
    if (!isOpen())
        return open();
    // The key and index are taken before read clears them.
    const QVariantList key = currentKey();
    const int oldRow = m_current;
    // Signals stay blocked through read and the return to the old row. Views then see one reset
    // with the current row already restored, instead of a jump to row 0.
    QSignalBlocker blocker(this);
    if (!read())
        return false;
    if (!key.isEmpty()) {
        const int r = positionOf(key);
        if (r >= 0)
            m_current = r;
    } else if (oldRow >= 0 && oldRow < m_rows.size()) {
        // Without a key the old index is kept if it is still in range; otherwise read's choice of
        // row 0 stands.
        m_current = oldRow;
    }
    fetch(m_current);
    blocker.unblock();
    emit rowsReset();
    emit currentChanged();
    emit totalsChanged();
    return true;
}

// Keeps paged totals in step with one row's change without a new aggregate query: removed is
// subtracted and added is added, and either may be null. Only columns already in m_totals are
// touched, and types other than Money and Integer are handled as doubles.
void Dataset::adjustTotals(const Row *removed, const Row *added)
{
    for (auto it = m_totals.begin(); it != m_totals.end(); ++it) {
        const int i = it.key();
        switch (m_table.columns[i].type) {
        case schema::ColumnType::Money: {
            Money m = it.value().value<Money>();
            if (removed) m -= Money::fromVariant(removed->value(i));
            if (added) m += Money::fromVariant(added->value(i));
            it.value() = QVariant::fromValue(m);
            break;
        }
        case schema::ColumnType::Integer: {
            qint64 v = it.value().toLongLong();
            if (removed) v -= removed->value(i).toLongLong();
            if (added) v += added->value(i).toLongLong();
            it.value() = v;
            break;
        }
        default: {
            double v = it.value().toDouble();
            if (removed) v -= removed->value(i).toDouble();
            if (added) v += added->value(i).toDouble();
            it.value() = v;
        }
        }
    }
}

bool Dataset::refreshRow(const QVariantList &key, bool makeCurrent)
{
    if (!isOpen())
        return open();
    // Refused while editing; post() sets the state to Browse before calling here for that reason.
    if (isEditing())
        return fail(db::Result::failure(QStringLiteral("数据正在编辑，请先保存或取消！")));
    // A list read at once, or no row to follow: the list is read again.
    if (!m_paged || key.isEmpty() || key.size() != m_table.primaryKey.size()) {
        if (!refresh())
            return false;
        // A complete key is looked up after the refresh so the dataset can move to that row.
        const int r = key.size() == m_table.primaryKey.size() && !key.isEmpty() ? positionOf(key) : -1;
        if (makeCurrent && r >= 0)
            setCurrentRow(r);
        return true;
    }
    // Where the list holds the row now, among the rows read.
    int oldPos = -1;
    // Only loaded rows can match; the row may sit in an unread placeholder without being found
    // here.
    for (int r = 0; r < m_rows.size() && oldPos < 0; ++r)
        if (!m_rows[r].isEmpty() && keyOf(m_rows[r]) == key)
            oldPos = r;
    QVariantList binds = m_whereBinds;
    const QString match = keyCondition(key, binds);
    bool found = false;
    const Row fresh = readRow(QStringLiteral("SELECT %1 FROM %2").arg(selectList(), SqlDialect::quote(m_table.name))
                                  + whereClause(m_where, match),
                              binds, &found);
    // Not found with no error means the row is gone or no longer meets the condition; it then
    // leaves the list below.
    if (!m_lastError.ok() && !found)
        return false;
    const int newPos = found ? positionOf(key) : -1;
    bool reshaped = false;
    // Example: a row at 10, edited so that it now sorts at 40, is removed at 10 and inserted at
    // 40. A current row at 20 ends at 19, because the rows between shifted up by one.
    if (oldPos >= 0) {
        const Row old = m_rows[oldPos];
        adjustTotals(&old, found ? &fresh : nullptr);
        if (found && newPos == oldPos) {
            m_rows[oldPos] = fresh;
        } else {
            m_rows.removeAt(oldPos);
            --m_loadedRows;
            // The second test keeps current in range when the removed row was the last one.
            if (m_current > oldPos || m_current >= m_rows.size())
                --m_current;
            if (found && newPos >= 0) {
                m_rows.insert(newPos, fresh);
                ++m_loadedRows;
                if (m_current >= newPos)
                    ++m_current;
            }
            reshaped = true;
        }
    } else {
        // Not among the rows read: the count tells whether it is new to the list.
        const int before = m_rows.size();
        int after = 0;
        // readCount also replaces the totals from the database, so this path needs no
        // adjustTotals.
        if (!readCount(&after))
            return false;
        // Exactly one more row and the row found means it is new to the list, for example 500 rows
        // becoming 501, and it goes in at its place.
        if (found && newPos >= 0 && after == before + 1) {
            m_rows.insert(newPos, fresh);
            ++m_loadedRows;
            if (m_current >= newPos)
                ++m_current;
            reshaped = true;
        } else if (after != before) {
            // Others changed the list meanwhile: read it afresh around the row.
            m_rows = QVector<Row>(after);
            m_loadedRows = 0;
            // Every row becomes a placeholder and current is clamped into the new size, giving -1
            // if the list became empty.
            m_current = std::min(std::max(m_current, 0), after - 1);
            reshaped = true;
        } else if (found && newPos >= 0) {
            // Same count: the row replaces whatever sits at its position, read or not.
            if (m_rows[newPos].isEmpty())
                ++m_loadedRows;
            m_rows[newPos] = fresh;
        }
    }
    if (makeCurrent && found && newPos >= 0)
        m_current = newPos;
    // A list with rows gets row 0 when nothing was current.
    if (m_current < 0 && !m_rows.isEmpty())
        m_current = 0;
    fetch(m_current);
    // A change of shape resets the views; an in-place change repaints only the row.
    if (reshaped)
        emit rowsReset();
    else if (found && newPos >= 0)
        emit rowChanged(newPos);
    emit currentChanged();
    emit totalsChanged();
    return true;
}

bool Dataset::setCurrentRow(int row)
{
    // An index out of range is refused without leaving the edit.
    if (row < 0 || row >= m_rows.size())
        return false;
    // Staying on the row being edited still posts the buffer.
    if (row == m_current && !isEditing())
        return true;
    // Leaving a row stores what was typed into it.
    if (isEditing() && !post())
        return false;
    m_current = row;
    fetch(row);
    emit currentChanged();
    return true;
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    // An unknown field finds nothing.
    const int i = fieldIndex(field);
    if (i < 0)
        return false;
    if (!m_paged) {
        // Values compare as valueText strings, so a typed value and a stored one compare in the
        // same text form.
        for (int r = 0; r < m_rows.size(); ++r)
            if (valueText(m_rows[r].at(i)) == valueText(value))
                return setCurrentRow(r);
        return false;
    }
    // The first listed row with that value, found by the database.
    QString match;
    QVariantList binds = m_whereBinds;
    // A text that is not the canonical form of a value for the column, or any Number column, finds
    // nothing.
    if (!textCondition(m_table.columns[i], valueText(value), SqlDialect::of(m_db), &match, &binds))
        return false;
    QStringList key;
    for (const QString &k : m_table.primaryKey)
        key << SqlDialect::quote(m_table.columns[fieldIndex(k)].name);
    bool found = false;
    // Only the key of the first match in list order is read; positionOf then counts the rows
    // before it.
    const Row first = readRow(QStringLiteral("SELECT %1 FROM %2").arg(key.join(u','), SqlDialect::quote(m_table.name))
                                  + whereClause(m_where, u'(' + match + u')') + orderBy(false) + QStringLiteral(" LIMIT 1"),
                              binds, &found);
    if (!found)
        return false;
    const int r = positionOf(first);
    return r >= 0 && setCurrentRow(r);
}

QVariant Dataset::value(int position) const
{
    // Out-of-range positions, including -1 from an unknown field name, give an invalid value.
    if (position < 0 || position >= m_table.columns.size())
        return {};
    // While editing, the buffer answers for the current row, including an insert that has no list
    // row yet.
    if (isEditing())
        return m_buffer.value(position);
    if (m_current < 0)
        return {};
    return rowAt(m_current).at(position);
}

QVariant Dataset::value(const QString &field) const { return value(fieldIndex(field)); }

QVariant Dataset::valueAt(int row, int position) const
{
    // Only an edited row shows its buffer. An insert waits at m_editRow, equal to rowCount(),
    // which the range check below turns into an invalid value.
    if (isEditing() && row == m_editRow && m_state == State::Edit)
        return m_buffer.value(position);
    if (row < 0 || row >= m_rows.size() || position < 0 || position >= m_table.columns.size())
        return {};
    return rowAt(row).at(position);
}

QVariant Dataset::total(int position) const
{
    if (position < 0 || position >= m_table.columns.size() || !adds(m_table.columns[position].type))
        return {};
    const schema::ColumnType type = m_table.columns[position].type;
    // Starts at the type's zero, for example 0 for Integer.
    QVariant sum = sumValue(QVariant(), type);
    if (m_paged) {
        if (!m_totals.contains(position)) {
            // First asked for: from now on the aggregate query computes it too.
            m_totalPositions << position;
            bool found = false;
            const Row r = readRow(QStringLiteral("SELECT %1 FROM %2").arg(sumExpression(m_table.columns[position]),
                                                                          SqlDialect::quote(m_table.name))
                                      + whereClause(m_where),
                                  m_whereBinds, &found);
            m_totals.insert(position, sumValue(found ? r.value(0) : QVariant(), type));
        }
        sum = m_totals.value(position);
    }
    // A sign of -1 takes a value away; this is used to swap the stored edited value for the typed
    // one.
    auto add = [&](const QVariant &v, int sign) {
        if (type == schema::ColumnType::Money)
            sum = QVariant::fromValue(sum.value<Money>() + (sign > 0 ? Money::fromVariant(v) : -Money::fromVariant(v)));
        else if (type == schema::ColumnType::Integer)
            sum = sum.toLongLong() + sign * v.toLongLong();
        else
            sum = sum.toDouble() + sign * v.toDouble();
    };
    if (!m_paged)
        for (const Row &row : std::as_const(m_rows))
            add(row.at(position), 1);
    // What is being typed counts as shown.
    if (m_state == State::Edit && m_editRow >= 0 && m_editRow < m_rows.size()) {
        // Example: a total of 100, with an edited row stored as 30 and typed as 45, gives 100 - 30
        // + 45 = 115.
        add(rowAt(m_editRow).at(position), -1);
        add(m_buffer.value(position), 1);
    } else if (m_state == State::Insert) {
        add(m_buffer.value(position), 1);
    }
    return sum;
}

bool Dataset::setValue(int position, const QVariant &v)
{
    if (!isEditing() || position < 0 || position >= m_table.columns.size())
        return false;
    // Keep the column's natural type, whatever an editor hands in.
    const schema::ColumnType type = m_table.columns[position].type;
    QVariant value = v;
    if (v.isValid() && !v.isNull()) {
        if (type == schema::ColumnType::Money)
            value = QVariant::fromValue(Money::fromVariant(v));
        else if (type == schema::ColumnType::Text)
            value = v.toString();
        else
            value = SqlDialect::sqlite().fromDb(SqlDialect::sqlite().toDb(v, type), type);
    }
    m_buffer[position] = value;
    // An insert has no list row to repaint, so only an edit signals its row.
    if (m_state == State::Edit)
        emit rowChanged(m_editRow);
    // Only summed columns can change totals.
    if (adds(type))
        emit totalsChanged();
    return true;
}

bool Dataset::setValue(const QString &field, const QVariant &v) { return setValue(fieldIndex(field), v); }

bool Dataset::append()
{
    if (!isOpen())
        return fail(db::Result::failure(QStringLiteral("数据没有打开！")));
    // A pending edit is posted first; if that fails, nothing is appended.
    if (isEditing() && !post())
        return false;
    m_buffer = Row(m_table.columns.size());
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns[i];
        // Only Bool defaults are filled here, true when the default text is "true"; other columns
        // start null.
        if (c.type == schema::ColumnType::Bool && !c.defaultValue.isEmpty())
            m_buffer[i] = c.defaultValue == u"true";
    }
    // A detail's new row takes the master's link value, so it belongs to the current master row.
    if (m_master)
        m_buffer[fieldIndex(m_detailField)] = masterValue();
    // The new row waits just past the last row, and a list read whole inserts it there when
    // posted.
    m_editRow = m_rows.size();
    setState(State::Insert);
    emit currentChanged();
    return true;
}

bool Dataset::edit()
{
    // Already editing or inserting: nothing changes and the buffer stays.
    if (isEditing())
        return true;
    if (m_current < 0)
        return fail(db::Result::failure(QStringLiteral("没有当前记录！")));
    // The buffer starts as a copy of the stored row, which post uses as the original for the
    // update.
    m_buffer = rowAt(m_current);
    m_editRow = m_current;
    setState(State::Edit);
    return true;
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    // A refusing hook leaves the state and the buffer unchanged.
    if (beforePost && !beforePost(*this))
        return fail(db::Result::failure(QStringLiteral("数据未能保存！")));
    Row row = m_buffer;
    const bool inserting = m_state == State::Insert;
    db::RowGateway gateway(m_db, m_table);
    // The stored row, read before writing, gives the update its original values.
    const Row original = inserting ? Row() : rowAt(m_editRow);
    const db::Result r = guardedWrite(inserting ? nullptr : &original, &row,
                                      [&] { return inserting ? gateway.insert(row) : gateway.update(original, row); });
    if (!r) {
        // An error naming a field is reworded with that field's caption, looked up by the
        // lowercased field name.
        m_lastError = r.field().isEmpty() ? r : r.namingField(m_captions.value(r.field().toLower()));
        // The row stays in its state with the values typed, whatever went
        // wrong (a lost connection too): the clerk can post it again.
        if (onPostError)
            onPostError(*this, m_lastError);
        return false;
    }
    const int changed = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    m_lastError = db::Result();
    if (m_paged) {
        // The list's order and condition place the row.
        m_state = State::Browse;
        {
            // The state is set directly rather than through setState, and signals are blocked, so
            // refreshRow's own signals are replaced by the full set emitted after it.
            QSignalBlocker blocker(this);
            refreshRow(keyOf(row), true);
        }
        emit stateChanged();
        emit rowsReset();
        emit currentChanged();
        emit totalsChanged();
    } else {
        // A list read whole gets the new row at m_editRow, its end, whatever the order; the row
        // moves to its sorted place on the next read.
        if (inserting) {
            m_rows.insert(changed, row);
            ++m_loadedRows;
            m_current = changed;
        } else {
            m_rows[changed] = row;
        }
        setState(State::Browse);
        if (inserting)
            emit rowsReset();
        else
            emit rowChanged(changed);
        emit currentChanged();
        emit totalsChanged();
    }
    // posted and afterPost come only after the list and its signals are up to date.
    emit posted();
    if (afterPost)
        afterPost(*this);
    return true;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    // The row index is saved before it is cleared, for the signal below.
    const int row = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    // An insert never entered the list, so only an edited row is repainted.
    if (!inserting)
        emit rowChanged(row);
    emit currentChanged();
    emit totalsChanged();
}

bool Dataset::remove()
{
    // An unposted insert is simply dropped; nothing reaches the database.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    // Typed changes to the current row are dropped before it is deleted.
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        return fail(db::Result::failure(QStringLiteral("没有当前记录！")));
    const Row old = rowAt(m_current);
    if (const db::Result r = guardedWrite(&old, nullptr, [&] { return db::RowGateway(m_db, m_table).remove(old); }); !r)
        return fail(r);
    m_rows.removeAt(m_current);
    --m_loadedRows;
    // Paged totals are adjusted by the deleted row; a list read whole sums its rows on demand.
    if (m_paged)
        adjustTotals(&old, nullptr);
    // Current moves to the new last row when the deleted row was last, or to -1 when the list is
    // now empty; fetch ignores -1.
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    fetch(m_current);
    emit rowsReset();
    emit currentChanged();
    emit totalsChanged();
    return true;
}

QString Dataset::valueText(const QVariant &v)
{
    // Null and invalid values give an empty string.
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        // Whole amounts read as integers, others with their decimals.
        const Money m = v.value<Money>();
        // Trailing zeros and then a bare point are cut, so a decimal string 12.50 gives 12.5 and
        // 12.00 gives 12.
        QString s = m.toDecimalString();
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        return s;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

// Turns a value text into an equality condition on a column and returns false when the text is not
// the column's canonical form. Every case except Text checks that the parsed value prints back as
// the same text, so only exact forms match.
bool Dataset::textCondition(const schema::Column &column, const QString &text, const SqlDialect &dialect, QString *sql,
                            QVariantList *binds)
{
    using schema::ColumnType;
    const QString col = SqlDialect::quote(column.name);
    switch (column.type) {
    case ColumnType::Text:
        *sql = col + QStringLiteral(" = ?");
        *binds << text;
        return true;
    case ColumnType::Integer: {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // Example: "007" parses to 7 but prints as "7", so it is refused.
        if (!ok || QString::number(n) != text)
            return false;
        *sql = col + QStringLiteral(" = ?");
        *binds << n;
        return true;
    }
    case ColumnType::Money: {
        const std::optional<Money> m = Money::parse(text);
        if (!m || valueText(QVariant::fromValue(*m)) != text)
            return false;
        *sql = col + QStringLiteral(" = ?");
        *binds << dialect.toDb(QVariant::fromValue(*m), column.type);
        return true;
    }
    case ColumnType::Bool:
        // Only the exact words that valueText writes are accepted.
        if (text != u"True" && text != u"False")
            return false;
        *sql = col + QStringLiteral(" = ?");
        *binds << dialect.toDb(text == u"True", column.type);
        return true;
    case ColumnType::DateTime: {
        // The text names a whole second.
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        const QDateTime at = QDateTime::fromString(text, format);
        if (!at.isValid() || at.toString(format) != text)
            return false;
        *sql = QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
        *binds << text << at.addSecs(1).toString(format);
        return true;
    }
    // Number columns have no text condition, so locate in a paged list finds nothing on a Number
    // column.
    case ColumnType::Number:
        break;
    }
    return false;
}
