#include "client/documents/DocumentWindow.h"
#include "client/documents/PurchaseDocuments.h"
#include "client/mainwindow/WindowRegistry.h"

// Adds the finished document windows to the registry.
void registerDocumentWindows()
{
    WindowRegistry::add({QStringLiteral("200"), QStringLiteral("TForm17"), true, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(PurchaseDocuments::receipt(), parent);
                         }});
    WindowRegistry::add({QStringLiteral("201"), QStringLiteral("TForm26"), true, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(PurchaseDocuments::purchaseReturn(), parent);
                         }});
}
