#pragma once
// Fills an account set with generated documents for benchmarks.
#include "platform/db/DbError.h"

#include <QSqlDatabase>

namespace bench {

// `documents` purchase receipts of `linesPerDocument` lines each, dated over
// one year, over a few hundred goods in several colours.
db::Result fillPurchases(QSqlDatabase database, int documents, int linesPerDocument);

// `headers` purchase headers without lines, numbered from firstId, set-based
// in one statement: dated hourly over one year, one in ten a return, two in
// three audited, twenty suppliers.
db::Result fillPurchaseHeaders(QSqlDatabase database, qint64 firstId, int headers);

}  // namespace bench
