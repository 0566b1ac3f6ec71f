#include "client/mainwindow/WindowRegistry.h"

// Adds the finished document windows to the registry.
void registerDocumentWindows()
{
}
