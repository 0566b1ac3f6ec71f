/*
 * Adds each described document window to WindowRegistry under its item code, window name and
 * size-group flag. Each entry gets a factory that builds a DocumentWindow over its description.
 */
#include "client/documents/DescribedWindows.h"
#include "client/documents/DocumentWindow.h"
#include "client/documents/PurchaseDocuments.h"
#include "client/documents/SalesDocuments.h"
#include "client/mainwindow/WindowRegistry.h"

void registerDescribedWindows(const QList<DescribedWindow> &windows)
{
    for (const DescribedWindow &w : windows) {
        const DocumentDescription *d = w.description;
        // The lambda keeps only the description's pointer, so the description must outlive every
        // window the registry creates.
        WindowRegistry::add({QString::fromLatin1(w.item), d->windowName, w.needsSizeGroups,
                             [d](QWidget *parent) -> BusinessWindow * { return new DocumentWindow(*d, parent); }});
    }
}

// Adds the finished purchase and sales windows to the registry.
void registerDocumentWindows()
{
    registerDescribedWindows({
        {"200", &PurchaseDocuments::receipt(), true},
        {"201", &PurchaseDocuments::purchaseReturn(), true},
        {"300", &SalesDocuments::delivery(), true},
        {"301", &SalesDocuments::salesReturn(), true},
    });
}
