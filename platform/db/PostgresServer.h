/*
 * Declares the PostgreSQL backend of DbServer. Each public operation takes a plain database name,
 * and the private helpers work with the prefixed name that serverName builds. Host, port, user and
 * prefix are fixed at construction and kept as the only state. repair works on a Maintenance
 * object, which maintenance() hands over as an owned pointer.
 */
#pragma once
#include "platform/db/DbServer.h"

#include <memory>

namespace db {

class Maintenance;

// A PostgreSQL server; database X is "<prefix>X" there. The password is
// never ours to keep: libpq reads ~/.pgpass, PGPASSWORD or a service file.
class PostgresServer : public DbServer {
public:
    PostgresServer(QString host, int port, QString user, QString prefix);

    QString backendName() const override { return QStringLiteral("postgres"); }
    QStringList databases() override;
    bool exists(const QString &name) override;
    Result create(const QString &name) override;
    Result drop(const QString &name) override;
    Result backup(const QString &name, const QString &file) override;
    Result restore(const QString &name, const QString &file) override;
    Result createFrom(const QString &name, const QString &file) override;
    bool inUse(const QString &name) override;
    Expected<QSqlDatabase> open(const QString &name, const QString &connectionName) override;
    Result ping() override;
    void recoverInterrupted() override;
    Result reopen(const QString &connectionName) override;

private:
    // No separator is added between prefix and name: with prefix "acct_" and name "demo", the
    // server database is "acct_demo".
    QString serverName(const QString &name) const { return m_prefix + name; }
    void configure(QSqlDatabase &database, const QString &serverDatabase) const;
    Result runOnServer(const QString &statement);
    bool serverHas(const QString &serverDatabase);
    std::unique_ptr<Maintenance> maintenance();
    void repair(Maintenance &m, const QString &name);
    Result install(const QString &name, const QString &file, bool replace);

    QString m_host;
    int m_port;
    QString m_user;
    QString m_prefix;
};

}  // namespace db
