#pragma once
// The purchase receipt "采购收货单" (TForm17) and the purchase return
// "采购退货单" (TForm26): two descriptions of one document window.
#include "client/documents/DocumentDescription.h"

namespace PurchaseDocuments {

const DocumentDescription &receipt();
const DocumentDescription &purchaseReturn();

}  // namespace PurchaseDocuments
