#pragma once
// A few payments to suppliers and receipts from customers for the sample
// account set, with the partners' settlement fields as saving and auditing
// them leave them.
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace setmanager {

// Writes after the sample documents, inside the caller's transaction.
db::Result writeSampleSettlements(QSqlDatabase database, const QString &madeBy, const QDateTime &today);

}  // namespace setmanager
