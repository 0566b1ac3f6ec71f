#pragma once
// Runs a list's aggregate query (its count and column totals) on a
// connection of its own in a thread of its own, so a long list shows its
// first rows at once and the window keeps taking keys while the database
// counts. One counter serves every dataset of a connection; it lives no
// longer than that connection.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QThread;

class ListCounter : public QObject {
    Q_OBJECT
public:
    // One aggregate: the statement, then its first row or the error.
    struct Job {
        quint64 id = 0;
        QString sql;
        QVariantList binds;
        bool done = false;
        bool cancelled = false;
        QVariantList values;
        QString error;
    };

    // Counts over a clone of the named connection, opened on first use.
    explicit ListCounter(const QString &connectionName, QObject *parent = nullptr);
    ~ListCounter() override;

    // Queues the statement; counted(id) follows on this object's thread.
    std::shared_ptr<Job> start(const QString &sql, const QVariantList &binds);
    // A cancelled job is skipped if it has not started; its result is dropped.
    void cancel(const std::shared_ptr<Job> &job);
    // Blocks until the job has run (or was skipped).
    void wait(const std::shared_ptr<Job> &job);

signals:
    void counted(quint64 id);

private:
    void run();

    QString m_source;
    QThread *m_thread = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_queue;
    quint64 m_nextId = 1;
    bool m_stopping = false;
};
