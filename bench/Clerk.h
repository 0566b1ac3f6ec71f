#pragma once
// A clerk entering purchase receipts through the document services, as the
// receipt window does: the master data the receipts name, and one receipt of
// three lines (one per colour) from draft to audit.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <functional>

namespace bench {

// Goods A001 in three colours, supplier 厂甲, department, employee, warehouse 总仓.
db::Result fillClerkMasterData(QSqlDatabase database);

// Draft, three lines, save and audit; `timed` hears how many milliseconds
// each of these writes took. Stops at the first failure.
db::Result enterReceipt(QSqlDatabase database, const OperatorSession &by, qint64 *savedId = nullptr,
                        const std::function<void(double ms)> &timed = {});

}  // namespace bench
