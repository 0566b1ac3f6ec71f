/*
 * Calls the registration function of each of the six feature areas in turn, so that one call fills
 * the window registry with every finished business window.
 */
#include "client/FeatureWindows.h"

#include "client/admin/AdminWindows.h"
#include "client/masterdata/MasterDataWindows.h"
#include "client/reports/ReportWindows.h"
#include "client/settlement/SettlementWindows.h"
#include "client/trade/TradeWindows.h"
#include "client/warehouse/WarehouseWindows.h"

void registerFeatureWindows()
{
    registerMasterDataWindows();
    registerTradeWindows();
    registerAdminWindows();
    registerReportWindows();
    registerWarehouseWindows();
    registerSettlementWindows();
}
