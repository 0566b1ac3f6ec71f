/*
 * Calls the registration function of each of six subsystems in a fixed order, so that one call to
 * WindowRegistry::registerAll registers all their business windows.
 */
#include "client/mainwindow/WindowRegistry.h"

// Each subsystem registers its finished business windows.
void registerMasterDataWindows();
void registerDocumentWindows();
void registerAdminWindows();
void registerReportWindows();
void registerWarehouseWindows();
void registerSettlementWindows();

namespace WindowRegistry {

void registerAll()
{
    registerMasterDataWindows();
    registerDocumentWindows();
    registerAdminWindows();
    registerReportWindows();
    registerWarehouseWindows();
    registerSettlementWindows();
}

}  // namespace WindowRegistry
