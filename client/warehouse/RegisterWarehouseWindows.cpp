#include "client/documents/DocumentWindow.h"
#include "client/mainwindow/WindowRegistry.h"
#include "client/warehouse/WarehouseDocuments.h"

// Adds the finished warehouse document windows to the registry; each opens
// only once size groups exist.
void registerWarehouseWindows()
{
    const QList<std::pair<const char *, const DocumentDescription *>> windows{
        {"400", &WarehouseDocuments::stockIn()},
        {"401", &WarehouseDocuments::stockOut()},
        {"402", &WarehouseDocuments::transfer()},
        {"403", &WarehouseDocuments::stocktake()},
    };
    for (const auto &[item, description] : windows) {
        const DocumentDescription *d = description;
        WindowRegistry::add({QString::fromLatin1(item), d->windowName, true,
                             [d](QWidget *parent) -> BusinessWindow * { return new DocumentWindow(*d, parent); }});
    }
}
