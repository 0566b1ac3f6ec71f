/*
 * Registers the four purchase and sales document windows under their keys.
 */
#include "client/trade/TradeWindows.h"
#include "client/documents/DescribedWindows.h"
#include "client/trade/PurchaseDocuments.h"
#include "client/trade/SalesDocuments.h"

void registerTradeWindows()
{
    // Each entry is key, description and true for the flag that the settlement windows pass as
    // false.
    registerDescribedWindows({
        {"200", &PurchaseDocuments::receipt(), true},
        {"201", &PurchaseDocuments::purchaseReturn(), true},
        {"300", &SalesDocuments::delivery(), true},
        {"301", &SalesDocuments::salesReturn(), true},
    });
}
