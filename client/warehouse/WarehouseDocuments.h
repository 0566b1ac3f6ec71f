#pragma once
// The windows of the warehouse documents: stock-in "进仓单" (TForm21),
// stock-out "出仓单" (TForm22), transfer "转仓单" (TForm23) and stocktake
// "盘点单" (TForm25), four descriptions of the one document window.
#include "client/documents/DocumentDescription.h"

namespace WarehouseDocuments {

const DocumentDescription &stockIn();
const DocumentDescription &stockOut();
const DocumentDescription &transfer();
const DocumentDescription &stocktake();

}  // namespace WarehouseDocuments
