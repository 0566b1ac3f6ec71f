#include "client/mainwindow/WindowRegistry.h"

// Each subsystem registers its finished business windows.
void registerMasterDataWindows();
void registerDocumentWindows();

namespace WindowRegistry {

void registerAll()
{
    registerMasterDataWindows();
    registerDocumentWindows();
}

}  // namespace WindowRegistry
