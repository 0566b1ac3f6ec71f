#include "client/warehouse/WarehouseWindows.h"
#include "client/documents/DescribedWindows.h"
#include "client/warehouse/WarehouseDocuments.h"

// Adds the finished warehouse document windows to the registry; each opens
// only once size groups exist.
void registerWarehouseWindows()
{
    registerDescribedWindows({
        {"400", &WarehouseDocuments::stockIn(), true},
        {"401", &WarehouseDocuments::stockOut(), true},
        {"402", &WarehouseDocuments::transfer(), true},
        {"403", &WarehouseDocuments::stocktake(), true},
    });
}
