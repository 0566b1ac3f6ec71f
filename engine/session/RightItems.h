#pragma once
// Navigation items whose right more than one feature's service checks.
#include <QString>

namespace RightItems {

// "货品资料": goods, their colours and their barcodes.
inline QString goods() { return QStringLiteral("100"); }

}  // namespace RightItems
