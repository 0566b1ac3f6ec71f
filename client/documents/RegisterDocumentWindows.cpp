#include "client/documents/DocumentWindow.h"
#include "client/documents/PurchaseDocuments.h"
#include "client/documents/SalesDocuments.h"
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
    WindowRegistry::add({QStringLiteral("300"), QStringLiteral("TForm20"), true, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(SalesDocuments::delivery(), parent);
                         }});
    WindowRegistry::add({QStringLiteral("301"), QStringLiteral("TForm27"), true, [](QWidget *parent) -> BusinessWindow * {
                             return new DocumentWindow(SalesDocuments::salesReturn(), parent);
                         }});
}
