#include "client/frame/WindowRegistry.h"

#include <QList>

namespace WindowRegistry {

namespace {
QList<WindowEntry> &entries()
{
    static QList<WindowEntry> e;
    return e;
}
}  // namespace

void add(const WindowEntry &entry)
{
    // Windows that no navigation item opens (the colour chart) have no key
    // and are told apart by their name.
    for (WindowEntry &e : entries())
        if (entry.menuId.isEmpty() ? e.objectName == entry.objectName : e.menuId == entry.menuId) {
            e = entry;
            return;
        }
    entries().append(entry);
}

const WindowEntry *find(const QString &menuId)
{
    for (const WindowEntry &e : entries())
        if (e.menuId == menuId)
            return &e;
    return nullptr;
}

const WindowEntry *findByObjectName(const QString &objectName)
{
    for (const WindowEntry &e : entries())
        if (e.objectName == objectName)
            return &e;
    return nullptr;
}

QStringList objectNames()
{
    QStringList names;
    for (const WindowEntry &e : entries())
        names << e.objectName;
    return names;
}

}  // namespace WindowRegistry
