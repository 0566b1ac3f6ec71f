#pragma once
#include "platform/db/DbServer.h"

namespace db {

// A data folder: database X is the file X.sqlite there.
class SqliteServer : public DbServer {
public:
    explicit SqliteServer(QString dataDir);

    QString backendName() const override { return QStringLiteral("sqlite"); }
    QStringList databases() override;
    bool exists(const QString &name) override;
    Result create(const QString &name) override;
    Result drop(const QString &name) override;
    Result backup(const QString &name, const QString &file) override;
    Result restore(const QString &name, const QString &file) override;
    Result createFrom(const QString &name, const QString &file) override;
    bool inUse(const QString &name) override;
    Expected<QSqlDatabase> open(const QString &name, const QString &connectionName) override;
    void close(const QString &connectionName) override;
    Result reopen(const QString &connectionName) override;
    Result ping() override;
    void recoverInterrupted() override;

    QString pathOf(const QString &name) const;

private:
    // A flock on the database's lock file, released with its scope.
    class Lock {
    public:
        explicit Lock(int fd, int error = 0) : m_fd(fd), m_error(error) {}
        Lock(Lock &&other) noexcept : m_fd(other.release()), m_error(other.m_error) {}
        Lock &operator=(Lock &&) = delete;
        ~Lock();
        explicit operator bool() const { return m_fd >= 0; }
        int release();
        // Why it was not taken: EWOULDBLOCK while another holds it, else the
        // lock file's own trouble.
        int error() const { return m_error; }

    private:
        int m_fd;
        int m_error;
    };
    Lock lock(const QString &name, bool exclusive, int waitMs) const;
    // What a lock not taken means: `held` (busy, in use) when another holds
    // it, else what keeps the folder from being written.
    Result lockRefusal(const Lock &lock, const Result &held) const;
    Result folderRefusal(int error, const QString &path) const;
    // A connection of this process that bypassed open() uses the file.
    bool openHere(const QString &name) const;
    Result install(const QString &name, const QString &file, bool replace);
    void removeFiles(const QString &path) const;
    QString scratchOf(const QString &name) const;
    // Removes the scratch copy a killed restore left; the caller holds the name's lock.
    void removeScratch(const QString &name) const;

    QString m_dataDir;
};

}  // namespace db
