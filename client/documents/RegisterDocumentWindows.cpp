#include "client/documents/DocumentWindow.h"
#include "client/documents/PurchaseDocuments.h"
#include "client/mainwindow/WindowRegistry.h"
#include "client/settlement/SettlementDocuments.h"

// Adds the finished document windows to the registry.
void registerDocumentWindows()
{
    WindowRegistry::add({QStringLiteral("200"), QStringLiteral("TForm17"), true, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(PurchaseDocuments::receipt(), parent);
                         }});
    WindowRegistry::add({QStringLiteral("201"), QStringLiteral("TForm26"), true, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(PurchaseDocuments::purchaseReturn(), parent);
                         }});
    WindowRegistry::add({QStringLiteral("500"), QStringLiteral("TForm32"), false, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(SettlementDocuments::payment(), parent);
                         }});
    WindowRegistry::add({QStringLiteral("501"), QStringLiteral("TForm34"), false, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(SettlementDocuments::receipt(), parent);
                         }});
}
