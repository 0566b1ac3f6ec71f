#pragma once
// A small garment wholesaler to look at: sizes, goods with colours and
// materials, partners, organisation, settlement methods and a few saved
// purchase receipts and sales deliveries.
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace setmanager {

// Writes into a fresh account set, inside the caller's transaction. The
// documents are dated in the days before `today` and made by `madeBy`.
db::Result fillSampleData(QSqlDatabase database, const QString &madeBy,
                          const QDateTime &today = QDateTime::currentDateTime());

}  // namespace setmanager
