#pragma once
// The purchase receipt "采购收货单" and return "采购退货单", the sales
// delivery "销售发货单" and return "销售退货单" as the services see them:
// tables, numbering, required fields, texts, what a reversal negates, the
// stock note each audit writes, and the partner's balance each step updates.
#include "engine/documents/DocumentKind.h"

namespace TradeKinds {

const DocumentKind &purchaseReceipt();
const DocumentKind &purchaseReturn();
const DocumentKind &salesDelivery();
const DocumentKind &salesReturn();

}  // namespace TradeKinds
