/*
 * Holds the rows of one table for a window and lets the window edit them through a buffer. A list
 * is either read whole into m_rows or, when paged, read as pages of m_pageSize rows kept in
 * m_pages; the least recently used pages are dropped. For a paged list the row count and column
 * totals come from an aggregate query, which may run on a ListCounter's own thread and arrives
 * through onCounted. edit and append fill m_buffer, setValue changes it, post writes it through
 * RowGateway inside guardedWrite and then places the row, and cancel drops it. open must come
 * first, and read resets every piece of list state.
 */
#include "engine/data/Dataset.h"

#include "platform/db/ColumnValue.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TransactionGuard.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

using db::SqlDialect;

// The object name identifies the dataset in the error text that setValue returns when no row is
// being edited.
Dataset::Dataset(const QString &objectName, const schema::Table &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    setObjectName(objectName);
}

Dataset::~Dataset()
{
    // Its count is of no use any more.
    cancelCount();
}

// The old master is disconnected first, so a dataset never follows two masters. Passing nullptr
// detaches it. The new link only takes effect at the next read, because nothing is reread here.
void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master) {
        // Both signals are watched, so a reread of the master's rows also rereads the detail's
        // rows, not only a move of the master's current row.
        connect(m_master, &Dataset::currentChanged, this, &Dataset::onMasterMoved);
        connect(m_master, &Dataset::rowsReset, this, &Dataset::onMasterMoved);
    }
}

QVariant Dataset::masterValue() const
{
    // Gives an invalid QVariant when there is no master; lacksMasterRow treats an invalid or null
    // value as "no rows".
    return m_master ? m_master->value(m_masterField) : QVariant();
}

void Dataset::onMasterMoved()
{
    // A closed detail ignores its master. A row that cannot be posted is cancelled, so a row typed
    // under the previous master row never stays pending under the new one.
    if (!isOpen())
        return;
    // Leaving the master row stores a pending detail row, as moving would.
    if (isEditing() && !post())
        cancel();
    read();
}

// setCurrentRow and locate return this when the row asked for is outside the list or cannot be
// found. It is a refusal, not a failure.
static db::Result noSuchRow() { return db::Result::refused(QStringLiteral("没有这条记录！")); }

// Without a guard the write runs alone, with no transaction. With a guard, the guard check and the
// write share one transaction, and the first failing step returns before commit. original is null
// for an insert and row is null for a remove.
db::Result Dataset::guardedWrite(const Row *original, const Row *row, const std::function<db::Result()> &write)
{
    if (!m_writeGuard)
        return write();
    db::TransactionGuard tx(m_db);
    if (db::Result r = tx.started(); !r)
        return r;
    if (db::Result r = m_writeGuard(*this, original, row); !r)
        return r;
    if (db::Result r = write(); !r)
        return r;
    if (db::Result r = tx.commit(); !r)
        return r;
    return {};
}

// Emits only on a real change. open and post set m_state directly so that they decide when
// stateChanged fires.
void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

db::Result Dataset::open()
{
    // An open dataset is not reread; refresh is the call that rereads it.
    if (isOpen())
        return {};
    if (!m_db.isValid())
        return db::Result::failure(QStringLiteral("没有连接到数据库！"));
    // Closed under us: the data module is connecting again.
    if (!m_db.isOpen())
        return db::Result::lostConnection();
    // Browse is set without a signal, so that stateChanged fires only once the rows are there. A
    // failed read returns to Inactive with no signal at all.
    m_state = State::Browse;
    if (db::Result r = read(); !r) {
        m_state = State::Inactive;
        return r;
    }
    emit stateChanged();
    return {};
}

void Dataset::close()
{
    // Clears the same state that read clears, but ends Inactive. A count of 0 with m_counted set
    // means an empty list that is fully counted.
    if (!isOpen())
        return;
    cancelCount();
    m_rows.clear();
    m_pages.clear();
    m_count = 0;
    m_counted = true;
    m_moreRows = false;
    m_totals.clear();
    m_paged = false;
    m_current = -1;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Inactive);
    emit rowsReset();
}

void Dataset::setCounter(ListCounter *counter)
{
    // The job on the old counter is cancelled before the disconnect, so a result for a job this
    // dataset has forgotten never reaches it.
    if (m_counter == counter)
        return;
    if (m_counter) {
        cancelCount();
        disconnect(m_counter, nullptr, this, nullptr);
    }
    m_counter = counter;
    if (m_counter)
        connect(m_counter, &ListCounter::counted, this, &Dataset::onCounted);
}

bool Dataset::isPaged() const
{
    // A paged list needs a positive page size and a key. It also needs no master and no rowTest: a
    // rowTest drops rows on the client side, so a SQL count could not match the rows shown.
    if (m_pageSize <= 0 || m_master || m_rowTest || m_table.primaryKey.isEmpty())
        return false;
    // Counting the rows before a key needs an order without NULLs.
    for (int i : orderPositions()) {
        // Each order column must be required or part of the key, because positionOf compares order
        // values with < and =. Example: ordering by an optional date column turns paging off.
        const schema::Column &c = m_table.columns[i];
        if (!c.required && !m_table.primaryKey.contains(c.name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

void Dataset::addTotal(int position)
{
    // Positions out of range and duplicates are ignored. Columns that do not add up are skipped
    // later, in aggregateSql.
    if (position >= 0 && position < m_table.columns.size() && !m_totalPositions.contains(position))
        m_totalPositions << position;
}

QList<int> Dataset::orderPositions() const
{
    // Example: with m_order "date" and key (id), the positions are [date, id]. If m_order is
    // itself the key column, it appears once. An unknown m_order name is ignored.
    QList<int> out;
    if (!m_order.isEmpty()) {
        const int i = fieldIndex(m_order);
        if (i >= 0)
            out << i;
    }
    // The key ends the order, so that equal order values keep one sequence.
    for (const QString &k : m_table.primaryKey) {
        const int i = fieldIndex(k);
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
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(u',');
}

QString Dataset::selectList() const
{
    QStringList cols;
    // Every column is selected in schema order, so that value i can be converted with
    // columns[i].type.
    for (const schema::Column &c : m_table.columns)
        cols << SqlDialect::quote(c.name);
    return cols.join(u',');
}

static db::Result noField(const QString &table, const QString &field)
{
    return db::Result::failure(QStringLiteral("%1 has no field %2").arg(table, field));
}

// The condition of the rows the dataset presents: the master link and the
// filter.
db::Expected<Dataset::Condition> Dataset::selection() const
{
    QStringList parts;
    Condition out;
    // The detail field must exist, or the whole selection fails. The master's value is converted
    // with the detail column's type.
    if (m_master) {
        const int i = fieldIndex(m_detailField);
        if (i < 0)
            return noField(m_table.name, m_detailField);
        parts << SqlDialect::quote(m_table.columns[i].name) + QStringLiteral(" = ?");
        out.binds << SqlDialect::of(m_db).toDb(masterValue(), m_table.columns[i].type);
    }
    if (m_filter) {
        const Condition c = m_filter(*this);
        // The filter's SQL is put in parentheses so its ORs cannot mix with the master link.
        // Example: "a = ?" plus "b = 1 OR c = 2" gives "a = ? AND (b = 1 OR c = 2)". A filter with
        // empty SQL adds neither text nor binds.
        if (!c.sql.isEmpty()) {
            parts << u'(' + c.sql + u')';
            out.binds << c.binds;
        }
    }
    out.sql = parts.join(QStringLiteral(" AND "));
    return out;
}

// A detail with no master row to follow has no rows.
bool Dataset::lacksMasterRow() const
{
    // A dataset with no master always has its rows.
    if (!m_master)
        return false;
    const QVariant link = masterValue();
    return !link.isValid() || link.isNull();
}

static QString whereClause(const QString &where, const QString &more = {})
{
    // Example: where "x = ?" with more "k = ?" gives " WHERE x = ? AND k = ?"; both empty gives an
    // empty string. Callers put more in parentheses when it holds an OR.
    if (where.isEmpty())
        return more.isEmpty() ? QString() : QStringLiteral(" WHERE ") + more;
    return QStringLiteral(" WHERE ") + where + (more.isEmpty() ? QString() : QStringLiteral(" AND ") + more);
}

db::Expected<Dataset::Row> Dataset::readRow(const QString &sql, const QVariantList &binds) const
{
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, sql, binds);
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    Row row;
    // Only the first result row is taken. An empty Row tells callers that no row matched.
    if (q->next()) {
        const SqlDialect &dialect = SqlDialect::of(m_db);
        for (int i = 0; i < q->record().count(); ++i)
            row << (i < m_table.columns.size() ? dialect.fromDb(q->value(i), m_table.columns[i].type) : q->value(i));
    }
    // finish ends the result set, so the cached statement can be run again.
    q->finish();
    return row;
}

db::Result Dataset::read()
{
    // Every piece of list state is reset first, so a failure further down still leaves an empty,
    // consistent list.
    cancelCount();
    m_rows.clear();
    m_pages.clear();
    m_count = 0;
    m_counted = true;
    m_moreRows = false;
    m_totals.clear();
    m_current = -1;
    m_buffer.clear();
    m_editRow = -1;
    // An Inactive dataset stays Inactive so that open can raise it. An editing state drops to
    // Browse because the buffer was just cleared.
    if (m_state != State::Inactive)
        m_state = State::Browse;
    m_where.clear();
    m_whereBinds.clear();
    const db::Expected<Condition> where = selection();
    if (!where) {
        emit rowsReset();
        return where.result();
    }
    // The condition and its binds are kept, so that pages, counts, totals and positions all use
    // the same rows.
    m_where = where->sql;
    m_whereBinds = where->binds;
    m_paged = isPaged();
    db::Result r;
    // A detail with no master row keeps the default, successful result and shows no rows.
    if (!lacksMasterRow())
        r = m_paged ? readFirstPage() : readAll();
    // A failed read leaves an empty list, still counted, and rowsReset tells the views so.
    if (!r) {
        cancelCount();
        m_rows.clear();
        m_pages.clear();
        m_count = 0;
        m_counted = true;
        m_moreRows = false;
        emit rowsReset();
        return r;
    }
    // The first row becomes current, or -1 for an empty list. fetch ignores -1.
    m_current = rowCount() == 0 ? -1 : 0;
    fetch(m_current);
    emit rowsReset();
    emit currentChanged();
    emit totalsChanged();
    return {};
}

db::Result Dataset::readAll()
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), SqlDialect::quote(m_table.name))
                        + whereClause(m_where) + orderBy(false);
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, sql, m_whereBinds);
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    const SqlDialect &dialect = SqlDialect::of(m_db);
    const int n = m_table.columns.size();
    while (q->next()) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << dialect.fromDb(q->value(i), m_table.columns[i].type);
        // rowTest filters on the client side. This is why isPaged refuses a dataset that has one.
        if (!m_rowTest || m_rowTest(*this, row))
            m_rows << row;
    }
    q->finish();
    return {};
}

// Money adds up in ten-thousandths as whole numbers, exactly on both backends.
static QString sumExpression(const schema::Column &c)
{
    const QString col = SqlDialect::quote(c.name);
    // Money is summed as whole units: for example, 12.3456 times the scale is 123456 units.
    // sumValue turns the sum back into Money.
    if (c.type == schema::ColumnType::Money)
        return QStringLiteral("SUM(CAST(ROUND(%1 * %2) AS BIGINT))").arg(col).arg(Money::Scale);
    return QStringLiteral("SUM(%1)").arg(col);
}

static QVariant sumValue(const QVariant &v, schema::ColumnType type)
{
    // SUM over no rows gives NULL, which becomes zero here. Types that do not add up give an
    // invalid value.
    switch (type) {
    case schema::ColumnType::Money: return QVariant::fromValue(Money::fromUnits(v.isNull() ? 0 : v.toLongLong()));
    case schema::ColumnType::Integer: return v.isNull() ? qint64(0) : v.toLongLong();
    case schema::ColumnType::Number: return v.isNull() ? 0.0 : v.toDouble();
    default: return {};
    }
}

static bool adds(schema::ColumnType type)
{
    // Only these three types have totals, in aggregateSql, sumLoadedRows, total and setValue's
    // signal.
    return type == schema::ColumnType::Money || type == schema::ColumnType::Integer || type == schema::ColumnType::Number;
}

// Adds (sign 1) or takes away (sign -1) a value from a running sum.
static void addTo(QVariant &sum, const QVariant &v, int sign, schema::ColumnType type)
{
    // A sign of -1 subtracts; total uses this to take a stored row's value out before adding the
    // typed value.
    if (type == schema::ColumnType::Money)
        sum = QVariant::fromValue(sum.value<Money>() + (sign > 0 ? Money::fromVariant(v) : -Money::fromVariant(v)));
    else if (type == schema::ColumnType::Integer)
        sum = sum.toLongLong() + sign * v.toLongLong();
    else
        sum = sum.toDouble() + sign * v.toDouble();
}

// Rows from offset in the list's order (or backwards from the end), up to
// limit (at most a page and one row). The limit is written into the
// statement: a planner that sees it finds a short filtered list through its
// index (the date) rather than walking the key order; one page size keeps
// one statement.
db::Expected<QVector<Dataset::Row>> Dataset::readPage(int offset, int limit, bool reverse) const
{
    // The LIMIT is always m_pageSize + 1 whatever limit is asked, so one statement text serves
    // every call, and limit trims on the client side. Example with page size 50: LIMIT 51, and a
    // last page of 20 keeps the first 20 rows read.
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), SqlDialect::quote(m_table.name))
                        + whereClause(m_where) + orderBy(reverse) + QStringLiteral(" LIMIT %1 OFFSET ?").arg(m_pageSize + 1);
    QVariantList binds = m_whereBinds;
    // The offset is bound after the where binds, matching the order in the SQL text.
    binds << qlonglong(offset);
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, sql, binds);
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    const SqlDialect &dialect = SqlDialect::of(m_db);
    const int n = m_table.columns.size();
    QVector<Row> rows;
    rows.reserve(limit);
    while (rows.size() < limit && q->next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << dialect.fromDb(q->value(i), m_table.columns[i].type);
        rows << r;
    }
    q->finish();
    // A reverse read counts its offset from the end and comes back last row first; reversing
    // restores the list's order.
    if (reverse)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// The first page, and one row more to tell whether the list goes on. A
// list that fits is counted and added up from its rows; a longer one is
// counted by the aggregate query.
db::Result Dataset::readFirstPage()
{
    // Example with page size 50: 51 rows read means the list goes on, so 50 are kept, the count is
    // a provisional 50 and the aggregate query is started. 30 rows read means the count is exactly
    // 30 and the totals come from those rows.
    db::Expected<QVector<Row>> read = readPage(0, m_pageSize + 1, false);
    if (!read)
        return read.result();
    QVector<Row> rows = std::move(*read);
    m_moreRows = rows.size() > m_pageSize;
    if (m_moreRows)
        rows.resize(m_pageSize);
    m_count = rows.size();
    if (!rows.isEmpty())
        storePage(0, std::move(rows));
    if (m_moreRows) {
        m_counted = false;
        countRows();
    } else {
        m_counted = true;
        sumLoadedRows();
    }
    return {};
}

void Dataset::sumLoadedRows()
{
    // Runs only when the first page holds the whole list. Every column that adds up gets a total
    // here, not only the ones registered in m_totalPositions.
    m_totals.clear();
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::ColumnType type = m_table.columns[i].type;
        if (!adds(type))
            continue;
        QVariant sum = sumValue(QVariant(), type);
        for (const auto &[number, page] : m_pages)
            for (const Row &row : page.rows)
                addTo(sum, row.value(i), 1, type);
        m_totals.insert(i, sum);
    }
}

// Keeps the page, and forgets the page used longest ago when more than
// kMaxPages are held; the current row's page stays.
void Dataset::storePage(int page, QVector<Row> rows) const
{
    // The clock rises on each store and each touch in fetch, so the smallest used value marks the
    // page used longest ago. The method is const because rowAt and fetch read pages lazily.
    Page &p = m_pages[page];
    p.rows = std::move(rows);
    p.used = ++m_pageClock;
    const int keep = m_current >= 0 ? m_current / m_pageSize : -1;
    // The page just stored and the current row's page are never dropped. If only those two remain,
    // the loop stops even above kMaxPages.
    while (int(m_pages.size()) > kMaxPages) {
        auto oldest = m_pages.end();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it->first != page && it->first != keep && (oldest == m_pages.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest == m_pages.end())
            break;
        m_pages.erase(oldest);
    }
}

void Dataset::dropPagesFrom(int page)
{
    // Drops every page numbered page or higher; a negative number drops all pages. Example:
    // dropPagesFrom(3) keeps pages 0 to 2.
    m_pages.erase(m_pages.lower_bound(std::max(page, 0)), m_pages.end());
}

bool Dataset::allLoaded() const
{
    // True only when the count is exact and the held pages add up to it. refreshRow relies on this
    // to treat a row missing from the pages as not listed.
    if (!m_counted)
        return false;
    int held = 0;
    for (const auto &[number, page] : m_pages)
        held += page.rows.size();
    return held == m_count;
}

int Dataset::loadedPosition(const QVariantList &key) const
{
    // Searches only the pages held, so -1 means "not held", not "not listed". Example with page
    // size 50: page 2, row 5 gives position 105.
    for (const auto &[number, page] : m_pages)
        for (int r = 0; r < page.rows.size(); ++r)
            if (keyOf(page.rows[r]) == key)
                return number * m_pageSize + r;
    return -1;
}

QString Dataset::aggregateSql(QList<int> *positions) const
{
    // positions receives the total columns in the order of their SUMs, so value k + 1 belongs to
    // positions[k]. Example: totals [3, 7] give "SELECT COUNT(*),SUM(c3),SUM(c7) ...".
    QStringList exprs{QStringLiteral("COUNT(*)")};
    positions->clear();
    for (int i : std::as_const(m_totalPositions))
        if (adds(m_table.columns[i].type)) {
            exprs << sumExpression(m_table.columns[i]);
            *positions << i;
        }
    return QStringLiteral("SELECT %1 FROM %2").arg(exprs.join(u','), SqlDialect::quote(m_table.name)) + whereClause(m_where);
}

db::Expected<QVariantList> Dataset::aggregateHere(QList<int> *positions) const
{
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, aggregateSql(positions), m_whereBinds);
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    // No result row is treated as the query's own error.
    if (!q->next()) {
        const db::Result failed = db::Result::fromSqlError(q->lastError());
        q->finish();
        return failed;
    }
    QVariantList values;
    // The loop reads COUNT(*) plus one value for each sum, so it runs positions->size() + 1 times.
    for (int k = 0; k <= positions->size(); ++k)
        values << q->value(k);
    q->finish();
    return values;
}

// Starts counting the list and adding up its totals: off this thread when a
// counter is set, else here and now.
void Dataset::countRows()
{
    // Three paths lead from here. With no counter, the count runs here and now. With
    // m_countWhenShown, the count waits until postCountStart or the fallback timer starts it.
    // Otherwise it starts on the counter at once.
    cancelCount();
    m_counted = false;
    m_moreRows = true;
    if (!m_counter) {
        countHere();
    } else if (m_countWhenShown) {
        m_countPending = true;
        if (!m_countFallback) {
            m_countFallback = new QTimer(this);
            m_countFallback->setSingleShot(true);
            connect(m_countFallback, &QTimer::timeout, this, &Dataset::startPendingCount);
        }
        // If nothing asks for the count sooner, the timer starts it after m_countFallbackMs.
        m_countFallback->start(m_countFallbackMs);
    } else {
        startCount();
    }
}

void Dataset::startCount()
{
    // The pending flag is cleared, so a later fallback or queued start finds nothing to do.
    m_countPending = false;
    if (m_countFallback)
        m_countFallback->stop();
    if (m_counter)
        m_countJob = m_counter->start(aggregateSql(&m_countPositions), m_whereBinds);
    else
        countHereAndAnnounce();
}

void Dataset::startPendingCount()
{
    // The timer and the queued call may both fire; only the first one finds the count pending.
    if (m_countPending)
        startCount();
}

void Dataset::postCountStart()
{
    // The flag stays set while a queued start is outstanding; the queued call clears it.
    m_countStartPosted = true;
    // Queued: the paint that asked for the rows finishes first.
    QMetaObject::invokeMethod(this, [this] {
        m_countStartPosted = false;
        startPendingCount();
    }, Qt::QueuedConnection);
}

// Counts on the dataset's own connection. A count that cannot be had leaves
// the rows known so far (the error is logged).
void Dataset::countHere()
{
    QList<int> positions;
    if (const db::Expected<QVariantList> values = aggregateHere(&positions)) {
        applyCount(*values, positions);
    } else {
        // When the count fails, m_count stays the number of rows seen so far, and the totals stay
        // cleared.
        m_counted = true;
        m_moreRows = false;
    }
}

void Dataset::countHereAndAnnounce()
{
    // The current row is remembered because applyCount may move it back inside a shrunk count.
    const int before = m_current;
    countHere();
    announceCount(before);
}

void Dataset::cancelCount()
{
    m_countPending = false;
    if (m_countFallback)
        m_countFallback->stop();
    // Resetting the job makes onCounted ignore any later result that carries its id.
    if (m_countJob && m_counter)
        m_counter->cancel(m_countJob);
    m_countJob.reset();
}

void Dataset::waitForCount()
{
    // A deferred count is replaced by one done here. A running job is waited for and applied now
    // rather than when its signal arrives. fetchMore at the end of the list, setCurrentRow past
    // the next row, and last all need the exact count.
    if (m_countPending) {
        cancelCount();
        countHereAndAnnounce();
        return;
    }
    if (!m_countJob)
        return;
    if (m_counter)
        m_counter->wait(m_countJob);
    onCounted(m_countJob->id);
}

void Dataset::onCounted(quint64 id)
{
    // Results for cancelled or replaced jobs carry other ids and are dropped.
    if (!m_countJob || m_countJob->id != id)
        return;
    // The job is taken out first, so this result is applied once even if onCounted is reached
    // again.
    const std::shared_ptr<ListCounter::Job> job = std::move(m_countJob);
    m_countJob.reset();
    if (m_counter)
        m_counter->wait(job);  // done already; this makes its values ours
    const int before = m_current;
    // The counter could not run it (its connection failed): count here.
    if (job->error.isEmpty())
        applyCount(job->values, m_countPositions);
    else
        countHere();
    announceCount(before);
}

void Dataset::announceCount(int currentBefore)
{
    // countChanged and totalsChanged always fire; currentChanged fires only when the count moved
    // the current row.
    emit countChanged();
    emit totalsChanged();
    if (m_current != currentBefore)
        emit currentChanged();
}

void Dataset::applyCount(const QVariantList &values, const QList<int> &positions)
{
    // values[0] is COUNT(*); values[k + 1] is the sum for positions[k].
    m_count = values.value(0).toInt();
    m_counted = true;
    m_moreRows = false;
    m_totals.clear();
    for (int k = 0; k < positions.size(); ++k)
        m_totals.insert(positions[k], sumValue(values.value(k + 1), m_table.columns[positions[k]].type));
    // Rows gone meanwhile: the pages past the end go.
    dropPagesFrom((m_count + m_pageSize - 1) / m_pageSize);
    if (m_state == State::Insert)
        m_editRow = m_count;
    // The current row is pulled back to the last row. A count of 0 gives -1, which fetch ignores.
    if (m_current >= m_count) {
        m_current = m_count - 1;
        fetch(m_current);
    }
}

db::Result Dataset::fetchMore()
{
    if (!canFetchMore())
        return {};
    // Example with page size 50: a count of 100 reads page 2 from offset 100. A count of 120
    // rereads page 2, whose first 20 rows are already known.
    const int page = m_count / m_pageSize;
    db::Expected<QVector<Row>> read = readPage(page * m_pageSize, m_pageSize + 1, false);
    if (!read)
        return read.result();
    QVector<Row> rows = std::move(*read);
    m_moreRows = rows.size() > m_pageSize;
    if (m_moreRows)
        rows.resize(m_pageSize);
    const int count = page * m_pageSize + int(rows.size());
    if (!rows.isEmpty())
        storePage(page, std::move(rows));
    // The count only grows here; a page that comes back shorter leaves the known count as it was.
    if (count != m_count) {
        m_count = std::max(count, m_count);
        emit countChanged();
    }
    // At the end: the count and totals are due now.
    if (!m_moreRows)
        waitForCount();
    return {};
}

// Reads the page of a row not read yet. A page near the end is read
// backwards, so that the offset stays short either way.
void Dataset::fetch(int row) const
{
    // Only a paged list reads lazily, and only for rows inside the known count.
    if (!m_paged || row < 0 || row >= m_count)
        return;
    const int page = row / m_pageSize;
    const int start = page * m_pageSize;
    const int count = std::min(m_pageSize, m_count - start);
    if (auto it = m_pages.find(page); it != m_pages.end()) {
        // A held page is used only if it has every row its place needs. A page read while the list
        // was shorter is read again.
        if (it->second.rows.size() >= count) {
            it->second.used = ++m_pageClock;
            return;
        }
        m_pages.erase(it);  // read while the list was shorter
    }
    // Reading backwards needs the exact end, so it happens only once the list is counted. Example
    // with a count of 230 and page size 50: row 210 is on page 4, which starts at 200 and holds 30
    // rows. The rows after it number 230 - 230 = 0, so the page is read backwards from offset 0.
    // Page 1 has 130 rows after it, so it is read forwards.
    const bool reverse = m_counted && start > m_count - (start + count);
    // A page that cannot be read (the error is logged, a lost connection
    // told) shows as empty rows, as rows gone meanwhile do.
    QVector<Row> rows = std::move(readPage(reverse ? m_count - (start + count) : start, count, reverse).value());
    // A short backwards read is padded at the front, so the rows it did get stay aligned with the
    // end of the list.
    if (reverse && rows.size() < count)
        rows.insert(0, count - rows.size(), Row());
    // Rows gone meanwhile read as empty values until the next refresh.
    const int n = m_table.columns.size();
    // Empty padding rows become rows of n invalid values, so that at() calls stay in range.
    rows.resize(count);
    for (Row &r : rows)
        if (r.isEmpty())
            r = Row(n);
    storePage(page, std::move(rows));
}

const Dataset::Row &Dataset::rowAt(int row) const
{
    // Callers keep row inside the list; an unpaged list indexes m_rows directly.
    if (!m_paged)
        return m_rows.at(row);
    fetch(row);
    // fetch has made sure the page exists and holds the row.
    return m_pages.at(row / m_pageSize).rows.at(row % m_pageSize);
}

QVariantList Dataset::keyOf(const Row &row) const
{
    QVariantList key;
    // Values come in primaryKey order. An unknown key field gives an invalid value.
    for (const QString &k : m_table.primaryKey)
        key << row.value(fieldIndex(k));
    return key;
}

QVariantList Dataset::currentKey() const
{
    // An empty key means there is nothing to follow: refresh then keeps the current row by its
    // index instead.
    if (m_current < 0 || m_current >= rowCount() || m_table.primaryKey.isEmpty())
        return {};
    return keyOf(rowAt(m_current));
}

QString Dataset::keyCondition(const Row &row, QVariantList &binds) const
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList parts;
    // row here is a key list in primaryKey order, so value k matches key column k. Example: key
    // (7, "A") on (id, code) gives "id = ? AND code = ?".
    for (int k = 0; k < m_table.primaryKey.size(); ++k) {
        const int i = fieldIndex(m_table.primaryKey[k]);
        parts << SqlDialect::quote(m_table.columns[i].name) + QStringLiteral(" = ?");
        // Binds are appended after whatever the caller already put in, so the list's where binds
        // come first, as in whereClause(m_where, match).
        binds << dialect.toDb(row.value(k), m_table.columns[i].type);
    }
    return parts.join(QStringLiteral(" AND "));
}

db::Expected<int> Dataset::positionOf(const QVariantList &key) const
{
    // An unpaged list is searched in memory and needs no query.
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
    // The first query reads the row's order values under the list's condition. No row means the
    // row is not listed.
    QVariantList binds = m_whereBinds;
    const QString match = keyCondition(key, binds);
    const db::Expected<Row> values = readRow(
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(m_table.name)) + whereClause(m_where, match),
        binds);
    if (!values)
        return values.result();
    if (values->isEmpty())
        return -1;
    // Rows before it: (a < x) OR (a = x AND b < y) ...
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList alternatives;
    // Each later query starts from the where binds, because whereClause puts m_where first.
    QVariantList beforeBinds = m_whereBinds;
    for (int k = 0; k < order.size(); ++k) {
        QStringList terms;
        for (int j = 0; j <= k; ++j) {
            terms << cols[j] + (j < k ? QStringLiteral(" = ?") : QStringLiteral(" < ?"));
            beforeBinds << dialect.toDb(values->at(j), m_table.columns[order[j]].type);
        }
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
    }
    // The count of listed rows that sort before the row is its position. Example: 120 rows before
    // it puts it at position 120.
    const db::Expected<Row> count =
        readRow(QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlDialect::quote(m_table.name))
                    + whereClause(m_where, u'(' + alternatives.join(QStringLiteral(" OR ")) + u')'),
                beforeBinds);
    if (!count)
        return count.result();
    return count->isEmpty() ? -1 : count->at(0).toInt();
}

db::Result Dataset::refresh()
{
    // A closed dataset is simply opened.
    if (!isOpen())
        return open();
    const QVariantList key = currentKey();
    const int oldRow = m_current;
    // Signals stay blocked during the reread, so the views see one rowsReset only after the
    // current row has been restored.
    QSignalBlocker blocker(this);
    if (db::Result r = read(); !r)
        return r;
    if (!key.isEmpty()) {
        // The rows are read; a place that cannot be found leaves the first row current.
        const db::Expected<int> at = positionOf(key);
        const int r = at ? *at : -1;
        // Rows before it exist, whether counted yet or not.
        if (r >= m_count && m_paged && !m_counted)
            m_count = r + 1;
        if (r >= 0 && r < rowCount())
            m_current = r;
    } else if (oldRow >= 0 && oldRow < rowCount()) {
        m_current = oldRow;
    }
    fetch(m_current);
    blocker.unblock();
    emit rowsReset();
    emit currentChanged();
    emit totalsChanged();
    return {};
}

void Dataset::adjustTotals(const Row *removed, const Row *added)
{
    // Only totals already held change: the old values are taken out and the new ones added.
    // Example: a money total of 100, an old row of 30 and a fresh row of 45 give 115.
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

db::Result Dataset::refreshRow(const QVariantList &key, bool makeCurrent)
{
    if (!isOpen())
        return open();
    // Refused while a row is being edited, since the row read afresh would not match the buffer.
    if (isEditing())
        return db::Result::failure(QStringLiteral("数据正在编辑，请先保存或取消！"));
    // A list read at once, or no row to follow: the list is read again.
    if (!m_paged || key.isEmpty() || key.size() != m_table.primaryKey.size()) {
        if (db::Result r = refresh(); !r)
            return r;
        // After a full reread, the row with the key becomes current only if it is still listed.
        if (makeCurrent && key.size() == m_table.primaryKey.size() && !key.isEmpty()) {
            const db::Expected<int> at = positionOf(key);
            if (at && *at >= 0)
                setCurrentRow(*at);
        }
        return {};
    }
    // Among the rows held, or known not listed when every row is held.
    const int oldPos = loadedPosition(key);
    // The old row is copied before placeRow changes the pages.
    const Row old = oldPos >= 0 ? rowAt(oldPos) : Row();
    return placeRow(key, oldPos >= 0 || allLoaded(), oldPos, &old, makeCurrent);
}

// Reads the row with these key values again and puts it where the list's
// order and condition now place it. With knownBefore, oldPos says where it
// was listed (-1: not listed) and old what it held; the count and totals
// follow exactly. Otherwise, or while the list is being counted, the list
// is counted again.
db::Result Dataset::placeRow(const QVariantList &key, bool knownBefore, int oldPos, const Row *old, bool makeCurrent)
{
    // The row is read under the list's condition. An empty result means it is no longer listed,
    // whether it was deleted or filtered out.
    QVariantList binds = m_whereBinds;
    const QString match = keyCondition(key, binds);
    const db::Expected<Row> read = readRow(
        QStringLiteral("SELECT %1 FROM %2").arg(selectList(), SqlDialect::quote(m_table.name)) + whereClause(m_where, match),
        binds);
    if (!read)
        return read.result();
    const Row &fresh = *read;
    int newPos = -1;
    if (!fresh.isEmpty()) {
        // Where it goes cannot be told: the list stays as it was.
        const db::Expected<int> at = positionOf(key);
        if (!at)
            return at.result();
        newPos = *at;
    }
    const bool listed = newPos >= 0;
    bool reshaped = false;
    // With the old place known and the list counted, the count, totals and current row are
    // adjusted exactly. Example: a row moves from 10 to 40 while row 20 is current. The count
    // loses one and gains one, and the current row goes to 19, since 19 is below 40.
    if (knownBefore && m_counted) {
        adjustTotals(oldPos >= 0 ? old : nullptr, listed ? &fresh : nullptr);
        if (oldPos >= 0 && newPos == oldPos) {
            if (auto it = m_pages.find(oldPos / m_pageSize); it != m_pages.end() && oldPos % m_pageSize < it->second.rows.size())
                it->second.rows[oldPos % m_pageSize] = fresh;
        } else if (oldPos >= 0 || listed) {
            if (oldPos >= 0) {
                --m_count;
                if (m_current > oldPos)
                    --m_current;
            }
            if (listed) {
                ++m_count;
                if (m_current >= newPos)
                    ++m_current;
            }
            // The rows from the first place touched on move by one.
            dropPagesFrom(std::min(oldPos >= 0 ? oldPos : m_count, listed ? newPos : m_count) / m_pageSize);
            reshaped = true;
        }
    } else {
        // Where it was is not known: every row held may have moved.
        const QVariantList current = makeCurrent ? QVariantList() : currentKey();
        dropPagesFrom(0);
        if (listed && newPos >= m_count)
            m_count = newPos + 1;
        // The recount may be deferred; in the meantime the count has been raised so the row's own
        // place is inside it.
        countRows();
        if (!current.isEmpty()) {
            // Where the current row went may not be known: the place stays.
            const db::Expected<int> r = positionOf(current);
            if (r && *r >= 0 && *r < rowCount())
                m_current = *r;
        }
        reshaped = true;
    }
    // The current row is clamped into the list first, then makeCurrent moves it to the row's new
    // place. A list that was empty before but has rows now starts at its first row.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    if (makeCurrent && listed)
        m_current = newPos;
    if (m_current < 0 && rowCount() > 0)
        m_current = 0;
    fetch(m_current);
    // A change of shape resets the views. A row changed in place redraws that row only. A row that
    // was not listed and still is not sends neither signal.
    if (reshaped)
        emit rowsReset();
    else if (listed)
        emit rowChanged(newPos);
    emit currentChanged();
    emit totalsChanged();
    return {};
}

db::Result Dataset::setCurrentRow(int row)
{
    if (row < 0)
        return noSuchRow();
    // Past the rows known while the list is being counted.
    if (row >= rowCount() && canFetchMore()) {
        // Asking for exactly the next row reads one more page. Asking for a row further out needs
        // the exact count first.
        if (row != rowCount())
            waitForCount();
        else if (db::Result r = fetchMore(); !r)
            return r;
    }
    if (row >= rowCount())
        return noSuchRow();
    // Moving to the same row while editing still posts, and then signals.
    if (row == m_current && !isEditing())
        return {};
    // Leaving a row stores what was typed into it.
    if (isEditing())
        if (db::Result r = post(); !r)
            return r;
    m_current = row;
    fetch(row);
    emit currentChanged();
    return {};
}

db::Result Dataset::last()
{
    // Without the exact count, the last row known would not be the true last row. An empty list
    // asks for row -1 and is refused.
    if (m_paged && !m_counted)
        waitForCount();
    return setCurrentRow(rowCount() - 1);
}

db::Result Dataset::locate(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        return noField(m_table.name, field);
    if (!m_paged) {
        // Values are compared as text, so an integer 5 and the text "5" match. The first match in
        // list order wins.
        for (int r = 0; r < m_rows.size(); ++r)
            if (valueText(m_rows[r].at(i)) == valueText(value))
                return setCurrentRow(r);
        return noSuchRow();
    }
    // The first listed row with that value, found by the database.
    QString match;
    QVariantList binds = m_whereBinds;
    // Text that has no exact form in the column's type finds no row rather than a near value.
    if (!textCondition(m_table.columns[i], valueText(value), SqlDialect::of(m_db), &match, &binds))
        return noSuchRow();
    QStringList key;
    for (const QString &k : m_table.primaryKey)
        key << SqlDialect::quote(m_table.columns[fieldIndex(k)].name);
    // LIMIT 1 in list order returns the key of the first listed match. positionOf then turns that
    // key into a position.
    const db::Expected<Row> first =
        readRow(QStringLiteral("SELECT %1 FROM %2").arg(key.join(u','), SqlDialect::quote(m_table.name))
                    + whereClause(m_where, u'(' + match + u')') + orderBy(false) + QStringLiteral(" LIMIT 1"),
                binds);
    if (!first)
        return first.result();
    if (first->isEmpty())
        return noSuchRow();
    const db::Expected<int> at = positionOf(*first);
    if (!at)
        return at.result();
    const int r = *at;
    if (r < 0)
        return noSuchRow();
    if (r >= m_count && !m_counted) {
        // It is there, so are the rows before it.
        m_count = r + 1;
        emit countChanged();
    }
    return setCurrentRow(r);
}

QVariant Dataset::value(int position) const
{
    if (position < 0 || position >= m_table.columns.size())
        return {};
    // While editing, every position reads from the buffer, including an inserted row that is not
    // in the list yet.
    if (isEditing())
        return m_buffer.value(position);
    if (m_current < 0)
        return {};
    return rowAt(m_current).at(position);
}

QVariant Dataset::value(const QString &field) const { return value(fieldIndex(field)); }

QVariant Dataset::valueAt(int row, int position) const
{
    // Only the row being edited in place reads from the buffer. An inserted row sits at rowCount,
    // outside the list, and reads as invalid.
    if (isEditing() && row == m_editRow && m_state == State::Edit)
        return m_buffer.value(position);
    if (row < 0 || row >= rowCount() || position < 0 || position >= m_table.columns.size())
        return {};
    return rowAt(row).at(position);
}

QVariant Dataset::total(int position) const
{
    if (position < 0 || position >= m_table.columns.size() || !adds(m_table.columns[position].type))
        return {};
    const schema::ColumnType type = m_table.columns[position].type;
    QVariant sum = sumValue(QVariant(), type);
    if (m_paged) {
        // A total asked for the first time is registered, so later aggregate queries compute it as
        // well. While the list is still being counted the total is invalid; otherwise one SUM
        // query reads it now.
        if (!m_totals.contains(position)) {
            // Not known yet: it comes with the count.
            if (!m_totalPositions.contains(position))
                m_totalPositions << position;
            if (!m_counted)
                return {};
            // First asked for: from now on the aggregate query computes it too.
            // A sum that cannot be read counts as none (the error is logged).
            const db::Expected<Row> r = readRow(
                QStringLiteral("SELECT %1 FROM %2").arg(sumExpression(m_table.columns[position]), SqlDialect::quote(m_table.name))
                    + whereClause(m_where),
                m_whereBinds);
            m_totals.insert(position, sumValue(r ? r->value(0) : QVariant(), type));
        }
        sum = m_totals.value(position);
    } else {
        // An unpaged list adds up its rows on every call.
        for (const Row &row : std::as_const(m_rows))
            addTo(sum, row.at(position), 1, type);
    }
    // What is being typed counts as shown.
    if (m_state == State::Edit && m_editRow >= 0 && m_editRow < rowCount()) {
        addTo(sum, rowAt(m_editRow).at(position), -1, type);
        addTo(sum, m_buffer.value(position), 1, type);
    } else if (m_state == State::Insert) {
        addTo(sum, m_buffer.value(position), 1, type);
    }
    return sum;
}

db::Result Dataset::setValue(int position, const QVariant &v)
{
    if (position < 0 || position >= m_table.columns.size())
        return noField(m_table.name, QString::number(position));
    if (!isEditing())
        return db::Result::failure(QStringLiteral("%1 is not being edited").arg(objectName()));
    // Keep the column's natural type, whatever an editor hands in.
    const schema::ColumnType type = m_table.columns[position].type;
    // Null and invalid values are stored as they are; other values are converted to the column's
    // type.
    m_buffer[position] = v.isValid() && !v.isNull() ? db::columnValue(v, type) : v;
    // Only an in-place edit has a list row to redraw.
    if (m_state == State::Edit)
        emit rowChanged(m_editRow);
    if (adds(type))
        emit totalsChanged();
    return {};
}

db::Result Dataset::setValue(const QString &field, const QVariant &v)
{
    const int i = fieldIndex(field);
    if (i < 0)
        return noField(m_table.name, field);
    return setValue(i, v);
}

db::Result Dataset::append()
{
    if (!isOpen())
        return db::Result::failure(QStringLiteral("数据没有打开！"));
    // A row still pending is posted first; if that post fails, nothing new starts.
    if (isEditing())
        if (db::Result r = post(); !r)
            return r;
    m_buffer = Row(m_table.columns.size());
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns[i];
        // Columns start invalid, except Bool columns with a default: the text "true" gives true,
        // and any other text gives false.
        if (c.type == schema::ColumnType::Bool && !c.defaultValue.isEmpty())
            m_buffer[i] = c.defaultValue == u"true";
    }
    // A detail row starts linked to the master's current row.
    if (m_master)
        m_buffer[fieldIndex(m_detailField)] = masterValue();
    // The new row sits just after the last row. The unpaged post inserts it there.
    m_editRow = rowCount();
    setState(State::Insert);
    // currentChanged fires because value now reads from the buffer.
    emit currentChanged();
    return {};
}

db::Result Dataset::edit()
{
    // Calling edit while already editing keeps the buffer as it was typed.
    if (isEditing())
        return {};
    if (m_current < 0)
        return db::Result::failure(QStringLiteral("没有当前记录！"));
    m_buffer = rowAt(m_current);
    m_editRow = m_current;
    setState(State::Edit);
    return {};
}

db::Result Dataset::post()
{
    if (!isEditing())
        return {};
    // beforePost can veto a post; then nothing is written.
    if (beforePost && !beforePost(*this))
        return db::Result::failure(QStringLiteral("数据未能保存！"));
    Row row = m_buffer;
    const bool inserting = m_state == State::Insert;
    db::RowGateway gateway(m_db, m_table);
    // The stored row is read before the write, so that update and the guard receive what the
    // database held.
    const Row original = inserting ? Row() : rowAt(m_editRow);
    const db::Result r = guardedWrite(inserting ? nullptr : &original, &row,
                                      [&] { return inserting ? gateway.insert(row) : gateway.update(original, row); });
    if (!r) {
        // A failing field is named by its caption, looked up in lower case.
        const db::Result failed = r.field().isEmpty() ? r : r.namingField(m_captions.value(r.field().toLower()));
        // The row stays in its state with the values typed, whatever went
        // wrong (a lost connection too): the clerk can post it again.
        if (onPostError)
            onPostError(*this, failed);
        return failed;
    }
    const int changed = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    if (m_paged) {
        // The list's order and condition place the row.
        m_state = State::Browse;
        {
            QSignalBlocker blocker(this);
            // makeCurrent makes the stored row current wherever it now sorts. An insert passes -1
            // with knownBefore set, so a counted list adjusts its count and totals exactly.
            placeRow(keyOf(row), true, inserting ? -1 : changed, &original, true);
        }
        // Signals blocked inside placeRow are sent once here, the same set for every outcome.
        emit stateChanged();
        emit rowsReset();
        emit currentChanged();
        emit totalsChanged();
    } else {
        if (inserting) {
            // The inserted row goes at m_editRow, which append set to the end of the list.
            m_rows.insert(changed, row);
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
    // posted and afterPost come last, when the list already shows the stored row.
    emit posted();
    if (afterPost)
        afterPost(*this);
    return {};
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    const int row = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    // An inserted row was never in the list, so only an edited row has stored values to redraw.
    if (!inserting)
        emit rowChanged(row);
    emit currentChanged();
    emit totalsChanged();
}

db::Result Dataset::remove()
{
    // A row being inserted was never written, so removing it only cancels the insert.
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    // A row being edited is removed as it is stored, and the typing is dropped.
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        return db::Result::failure(QStringLiteral("没有当前记录！"));
    const Row old = rowAt(m_current);
    if (const db::Result r = guardedWrite(&old, nullptr, [&] { return db::RowGateway(m_db, m_table).remove(old); }); !r)
        return r;
    if (m_paged) {
        // The rows after it move up by one.
        dropPagesFrom(m_current / m_pageSize);
        --m_count;
        // An uncounted list is counted again, because the removed row's values cannot be taken out
        // of totals that are not known yet.
        if (m_counted)
            adjustTotals(&old, nullptr);
        else
            countRows();
    } else {
        m_rows.removeAt(m_current);
    }
    // Removing the last row makes the new last row current; an empty list gets -1.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    fetch(m_current);
    emit rowsReset();
    emit currentChanged();
    emit totalsChanged();
    return {};
}

QString Dataset::valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        // Whole amounts read as integers, others with their decimals.
        const Money m = v.value<Money>();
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

bool Dataset::textCondition(const schema::Column &column, const QString &text, const SqlDialect &dialect, QString *sql,
                            QVariantList *binds)
{
    using schema::ColumnType;
    // Returns false when the text is not the exact form that valueText gives for the type, so
    // locate never matches a near value.
    const QString col = SqlDialect::quote(column.name);
    switch (column.type) {
    case ColumnType::Text:
        *sql = col + QStringLiteral(" = ?");
        *binds << text;
        return true;
    case ColumnType::Integer: {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // The text must survive a round trip: "007" parses as 7 but reads back "7", so it fails.
        if (!ok || QString::number(n) != text)
            return false;
        *sql = col + QStringLiteral(" = ?");
        *binds << n;
        return true;
    }
    case ColumnType::Money: {
        const std::optional<Money> m = Money::parse(text);
        // The text must read back exactly as valueText shows money.
        if (!m || valueText(QVariant::fromValue(*m)) != text)
            return false;
        *sql = col + QStringLiteral(" = ?");
        *binds << dialect.toDb(QVariant::fromValue(*m), column.type);
        return true;
    }
    case ColumnType::Bool:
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
    // Number columns are never located in a paged list.
    case ColumnType::Number:
        break;
    }
    return false;
}
