/*
 * Queues aggregate statements and runs them one at a time, in queue order, on a single worker
 * thread that the first start() creates. The worker clones the source connection under a name of
 * its own. For each job it stores the first row's values or an error text, marks the job done,
 * wakes waiters and emits counted(id). The destructor stops the worker, waits for it, and then
 * marks every job still queued as cancelled and done.
 */
#include "engine/data/ListCounter.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

ListCounter::ListCounter(const QString &connectionName, QObject *parent) : QObject(parent), m_source(connectionName) {}

ListCounter::~ListCounter()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock before notifying, so the worker's wait predicate cannot miss the
        // stop.
        m_stopping = true;
    }
    m_changed.notify_all();
    // There is a thread only if start() was ever called.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    // Whatever never ran counts as done, so nobody waits for it.
    for (const std::shared_ptr<Job> &job : m_queue) {
        job->cancelled = true;
        job->done = true;
    }
}

std::shared_ptr<ListCounter::Job> ListCounter::start(const QString &sql, const QVariantList &binds)
{
    auto job = std::make_shared<Job>();
    job->sql = sql;
    job->binds = binds;
    {
        std::lock_guard lock(m_mutex);
        // Ids start at 1 and grow by one per job; counted() reports this id.
        job->id = m_nextId++;
        m_queue.push_back(job);
    }
    if (!m_thread) {
        m_thread = QThread::create([this] { run(); });
        m_thread->start();
    }
    m_changed.notify_all();
    return job;
}

void ListCounter::cancel(const std::shared_ptr<Job> &job)
{
    if (!job)
        return;
    std::lock_guard lock(m_mutex);
    // The flag is read only when the worker takes the job off the queue; a job already taken still
    // runs to the end.
    job->cancelled = true;
}

void ListCounter::wait(const std::shared_ptr<Job> &job)
{
    std::unique_lock lock(m_mutex);
    // Returns at once if the job is already done; otherwise it rechecks done under the lock on
    // each notify.
    m_changed.wait(lock, [&] { return job->done; });
}

void ListCounter::run()
{
    const QString name = m_source + QStringLiteral("-count");
    {
        // Cloned here: a connection belongs to the thread that opens it.
        QSqlDatabase d = QSqlDatabase::cloneDatabase(m_source, name);
        // A failed open does not end the loop: every job then gets the open error as its error.
        const bool open = d.open();
        const QString openError = open ? QString() : d.lastError().text();
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                // Stopping wins over a nonempty queue; jobs left queued are marked by the
                // destructor.
                if (m_stopping)
                    break;
                job = m_queue.front();
                m_queue.pop_front();
                // A skipped job is marked done and wakes waiters, but no counted() is emitted for
                // it.
                if (job->cancelled) {
                    job->done = true;
                    m_changed.notify_all();
                    continue;
                }
            }
            QVariantList values;
            QString error = openError;
            if (open) {
                QSqlQuery q(d);
                q.setForwardOnly(true);
                if (!q.prepare(job->sql)) {
                    error = q.lastError().text();
                } else {
                    for (int i = 0; i < job->binds.size(); ++i)
                        q.bindValue(i, job->binds.at(i));
                    // Only the first row is read; its columns become values in order.
                    if (q.exec() && q.next()) {
                        for (int i = 0; i < q.record().count(); ++i)
                            values << q.value(i);
                    } else {
                        error = q.lastError().text();
                        // A statement that returns no row leaves no driver error, so a fixed text
                        // marks the failure.
                        if (error.isEmpty())
                            error = QStringLiteral("no row");
                    }
                }
            }
            {
                std::lock_guard lock(m_mutex);
                job->values = values;
                job->error = error;
                job->done = true;
            }
            m_changed.notify_all();
            emit counted(job->id);
        }
        d.close();
    }
    // Runs after the clone handle has left the inner scope, so no handle still refers to the
    // connection when it is removed.
    QSqlDatabase::removeDatabase(name);
}
