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
    QSqlDatabase open(const QString &name, const QString &connectionName, Result *error = nullptr) override;
    void close(const QString &connectionName) override;
    Result ping() override;

    QString pathOf(const QString &name) const;

private:
    bool inUse(const QString &name) const;
    void removeFiles(const QString &path) const;

    QString m_dataDir;
};

}  // namespace db
