#include "client/settlement/SettlementWindows.h"
#include "client/documents/DescribedWindows.h"
#include "client/settlement/SettlementDocuments.h"

// Adds the payment and receipt windows to the registry; they need no size groups.
void registerSettlementWindows()
{
    registerDescribedWindows({
        {"500", &SettlementDocuments::payment(), false},
        {"501", &SettlementDocuments::receipt(), false},
    });
}
