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
    QSqlDatabase open(const QString &name, const QString &connectionName, Result *error = nullptr) override;
    void close(const QString &connectionName) override;
    Result ping() override;

    QString pathOf(const QString &name) const;

private:
    // A flock on the database's lock file, released with its scope.
    class Lock {
    public:
        explicit Lock(int fd) : m_fd(fd) {}
        Lock(Lock &&other) noexcept : m_fd(other.release()) {}
        Lock &operator=(Lock &&) = delete;
        ~Lock();
        explicit operator bool() const { return m_fd >= 0; }
        int release();

    private:
        int m_fd;
    };
    Lock lock(const QString &name, bool exclusive, int waitMs) const;
    // A connection of this process that bypassed open() uses the file.
    bool openHere(const QString &name) const;
    Result install(const QString &name, const QString &file, bool replace);
    void removeFiles(const QString &path) const;

    QString m_dataDir;
};

}  // namespace db
