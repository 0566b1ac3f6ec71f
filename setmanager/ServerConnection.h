#pragma once
// A connection to one database of a server, closed with its scope. Queries
// must end before it does.
#include "platform/db/DbServer.h"

#include <QAtomicInt>

namespace setmanager {

class ServerConnection {
public:
    ServerConnection(db::DbServer &server, const QString &database) : m_server(server)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("setkeeper-%1").arg(counter.fetchAndAddRelaxed(1));
        db::Expected<QSqlDatabase> opened = server.open(database, m_name);
        m_db = opened.take();
        m_result = opened.result();
    }
    ~ServerConnection()
    {
        m_db = QSqlDatabase();
        m_server.close(m_name);
    }
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    const db::Result &result() const { return m_result; }
    bool isOpen() const { return m_result.ok() && m_db.isOpen(); }
    QSqlDatabase db() const { return m_db; }

private:
    db::DbServer &m_server;
    QString m_name;
    QSqlDatabase m_db;
    db::Result m_result;
};

}  // namespace setmanager
