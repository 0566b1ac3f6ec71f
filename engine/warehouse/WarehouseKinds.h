#pragma once
// The warehouse documents as the services see them: stock-in "进仓单" and
// stock-out "出仓单" notes (the stock journal itself), transfers "转仓单"
// whose audit writes a stock-in and a stock-out note, and stocktakes
// "盘点单" whose audit writes a surplus and a shortage note.
#include "engine/documents/DocumentKind.h"

namespace WarehouseKinds {

const DocumentKind &stockIn();
const DocumentKind &stockOut();
const DocumentKind &transfer();
const DocumentKind &stocktake();

}  // namespace WarehouseKinds
