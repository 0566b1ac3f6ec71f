#pragma once
// The payment "付款单" (TForm32) and the receipt "收款单" (TForm34): two
// descriptions of the one document window, with the allocation row and the
// open-document lists as their lines part.
#include "client/documents/DocumentDescription.h"

namespace SettlementDocuments {

const DocumentDescription &payment();
const DocumentDescription &receipt();

}  // namespace SettlementDocuments
