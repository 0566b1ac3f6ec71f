#pragma once
// The sales delivery "销售发货单" (TForm20) and the sales return
// "销售退货单" (TForm27): two descriptions of one document window.
#include "client/documents/DocumentDescription.h"

namespace SalesDocuments {

const DocumentDescription &delivery();
const DocumentDescription &salesReturn();

}  // namespace SalesDocuments
