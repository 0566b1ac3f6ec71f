#pragma once
// The payment "付款单" and the receipt "收款单" as document kinds: their
// tables, numbering by id, required fields, texts, what a reversal negates,
// and the settlement hooks.
#include "engine/documents/DocumentKind.h"

namespace SettlementKinds {

const DocumentKind &payment();
const DocumentKind &receipt();

}  // namespace SettlementKinds
