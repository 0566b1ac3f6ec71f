#pragma once
// Fills an account set with generated documents for benchmarks.
#include "platform/db/DbError.h"

#include <QSqlDatabase>

namespace bench {

// `documents` purchase receipts of `linesPerDocument` lines each, dated over
// one year, over a few hundred goods in several colours.
db::Result fillPurchases(QSqlDatabase database, int documents, int linesPerDocument);

}  // namespace bench
