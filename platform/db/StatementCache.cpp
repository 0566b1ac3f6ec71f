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

QSqlQuery *StatementCache::prepared(const QSqlDatabase &database, const QString &sql, QSqlError *error)
{
    Statements &statements = cache()[database.connectionName()];
    if (auto it = statements.constFind(sql); it != statements.constEnd()) {
        (*it)->finish();
        return it->get();
    }
    auto q = std::make_shared<QSqlQuery>(database);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        if (error)
            *error = q->lastError();
        return nullptr;
    }
    statements.insert(sql, q);
    return q.get();
}

QSqlQuery *StatementCache::run(const QSqlDatabase &database, const QString &sql, const QVariantList &binds,
                               QSqlError *error)
{
    QSqlQuery *q = prepared(database, sql, error);
    if (!q)
        return nullptr;
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds.at(i));
    if (!q->exec()) {
        if (error)
            *error = q->lastError();
        q->finish();
        return nullptr;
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
