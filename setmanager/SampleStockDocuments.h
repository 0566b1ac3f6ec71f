#pragma once
// The sample account set's stock journal and the documents that move stock
// without buying or selling: opening stock-in notes (audited, so the goods
// are on hand), a stock-out note, a transfer, a stocktake and a sales return,
// the last four saved for a clerk to audit.
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace setmanager {

// Runs after the goods, partners and organisation are written, inside the
// caller's transaction; reads the goods' names and prices back from them.
db::Result fillSampleStockDocuments(QSqlDatabase database, const QString &madeBy, const QDateTime &today);

}  // namespace setmanager
