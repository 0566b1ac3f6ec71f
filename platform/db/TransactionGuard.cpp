/*
 * Opens a database transaction in the constructor, or a savepoint when a guard on the same
 * connection name is already open on this thread, and ends it through commit() or rollback(); the
 * destructor rolls back whatever is still active. A thread-local count of open guards per
 * connection name chooses between the two and names savepoints by depth, so the first nested guard
 * uses sp1 and the next sp2. Each statement goes through run(), which keeps the last SQL error so
 * that started(), lockTable() and commit() can answer with it.
 */
#include "platform/db/TransactionGuard.h"

#include "platform/db/SqlDialect.h"

#include <QHash>
#include <QSqlQuery>

namespace db {

namespace {
// Open guards per connection; a connection belongs to one thread.
QHash<QString, int> &depths()
{
    // thread_local gives each thread its own counts, and the key is the connection name, so two
    // handles to one named connection share a depth.
    thread_local QHash<QString, int> d;
    return d;
}
}  // namespace

TransactionGuard::TransactionGuard(QSqlDatabase database, Mode mode) : m_db(std::move(database))
{
    // operator[] inserts 0 for a connection seen for the first time, which makes this guard the
    // outermost.
    int &depth = depths()[m_db.connectionName()];
    if (depth > 0) {
        // The name depends only on the nesting level: a sibling opened after an earlier one at the
        // same level ended gets the same name again.
        m_savepoint = QStringLiteral("sp%1").arg(depth);
        m_active = run(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        const SqlDialect &dialect = SqlDialect::of(m_db);
        // The dialect supplies the begin statement; Snapshot mode uses beginRead().
        m_active = run(mode == Mode::Write ? dialect.beginWrite() : dialect.beginRead());
    }
    // Only a guard that began counts, so a failed one leaves the depth alone and its destructor
    // has nothing to undo.
    if (m_active)
        ++depth;
}

TransactionGuard::~TransactionGuard()
{
    if (m_active)
        rollback();
}

bool TransactionGuard::run(const QString &statement)
{
    QSqlQuery q(m_db);
    if (!q.exec(statement)) {
        // Kept for failed(), which turns it into the Result of every later step.
        m_error = q.lastError();
        return false;
    }
    return true;
}

// A statement Qt failed without an error ran on a closed connection, which
// fromSqlError reports as lost.
Result TransactionGuard::failed() const { return Result::fromSqlError(m_error); }

Result TransactionGuard::started() const { return m_active ? Result() : failed(); }

Result TransactionGuard::lockTable(const QString &table)
{
    if (!m_active)
        return failed();
    const QString statement = SqlDialect::of(m_db).lockTable(table);
    // An empty statement means the dialect takes no lock, which counts as success.
    return statement.isEmpty() || run(statement) ? Result() : failed();
}

Result TransactionGuard::commit()
{
    if (!m_active)
        return failed();
    // A nested guard releases its savepoint, which folds its changes into the enclosing
    // transaction rather than committing them.
    const bool ok = run(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    if (!ok) {
        // Read before rollback() ends the guard, so the caller gets the reason the commit failed.
        const Result why = failed();
        rollback();
        return why;
    }
    m_active = false;
    --depths()[m_db.connectionName()];
    return {};
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    if (m_savepoint.isEmpty()) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO leaves the savepoint in place, so it is released afterwards; neither
        // statement's failure is reported.
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
    m_active = false;
    --depths()[m_db.connectionName()];
}

}  // namespace db
