/*
 * Gives each caller its own uniquely named Qt connection and tears it down when the object goes
 * out of scope, so temporary work never leaves a registered connection behind.
 */
#pragma once
// A named QSqlDatabase connection that is closed and removed with its scope.
#include "platform/db/StatementCache.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QString>

namespace db {

class ScopedConnection {
public:
    explicit ScopedConnection(const QString &driver)
    {
        // Static and atomic, so names stay unique across every instance and thread: 0, 1, 2 and so
        // on.
        static QAtomicInt counter;
        m_name = QStringLiteral("durora-scoped-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase::addDatabase(driver, m_name);
    }
    ~ScopedConnection()
    {
        // Cached statements are dropped first, since they must go before the connection closes.
        StatementCache::release(m_name);
        {
            // Kept in its own block so this handle is gone before removeDatabase runs.
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

}  // namespace db
