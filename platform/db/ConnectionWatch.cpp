#include "platform/db/ConnectionWatch.h"

#include <QHash>
#include <QMutex>

namespace db {

namespace {

struct Listeners {
    QMutex mutex;
    QHash<int, ConnectionWatch::Listener> byId;
    int next = 1;
};

Listeners &listeners()
{
    static Listeners l;
    return l;
}

}  // namespace

int ConnectionWatch::listen(Listener listener)
{
    Listeners &l = listeners();
    const QMutexLocker lock(&l.mutex);
    const int id = l.next++;
    l.byId.insert(id, std::move(listener));
    return id;
}

void ConnectionWatch::stopListening(int id)
{
    Listeners &l = listeners();
    const QMutexLocker lock(&l.mutex);
    l.byId.remove(id);
}

void ConnectionWatch::reportLost()
{
    // Called under the lock, so that a listener that stopped listening is never called after.
    Listeners &l = listeners();
    const QMutexLocker lock(&l.mutex);
    for (const Listener &call : std::as_const(l.byId))
        call();
}

}  // namespace db
