#include "client/mainwindow/WindowRegistry.h"

// Adds the finished master-data windows to the registry.
void registerMasterDataWindows()
{
}
