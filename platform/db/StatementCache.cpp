/*
 * Keeps one prepared QSqlQuery per connection name and SQL text: run() goes through prepared(),
 * which hands back a stored query or prepares and stores a new one, and release() drops a
 * connection's whole set before it closes.
 */
#include "platform/db/StatementCache.h"

#include <QHash>
#include <QSqlError>
#include <memory>

namespace db {

namespace {

using Statements = QHash<QString, std::shared_ptr<QSqlQuery>>;

// Connections belong to one thread each, and so do their statements.
QHash<QString, Statements> &cache()
{
    thread_local QHash<QString, Statements> c;
    return c;
}

}  // namespace

Expected<QSqlQuery *> StatementCache::prepared(const QSqlDatabase &database, const QString &sql)
{
    Statements &statements = cache()[database.connectionName()];
    if (auto it = statements.constFind(sql); it != statements.constEnd()) {
        (*it)->finish();
        return it->get();
    }
    auto q = std::make_shared<QSqlQuery>(database);
    q->setForwardOnly(true);
    // A failed prepare returns before the insert, so the next call tries again.
    if (!q->prepare(sql))
        return Result::fromSqlError(q->lastError());
    statements.insert(sql, q);
    return q.get();
}

Expected<QSqlQuery *> StatementCache::run(const QSqlDatabase &database, const QString &sql, const QVariantList &binds)
{
    const Expected<QSqlQuery *> prepared = StatementCache::prepared(database, sql);
    if (!prepared)
        return prepared;
    QSqlQuery *q = *prepared;
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds.at(i));
    if (!q->exec()) {
        const Result failed = Result::fromSqlError(q->lastError());
        // Frees the failed run's state; the query stays cached for later calls.
        q->finish();
        return failed;
    }
    return q;
}

void StatementCache::release(const QString &connectionName)
{
    cache().remove(connectionName);
}

int StatementCache::size(const QString &connectionName)
{
    return cache().value(connectionName).size();
}

}  // namespace db
