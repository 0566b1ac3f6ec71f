#pragma once
// A small garment wholesaler to look at: sizes, goods with colours and
// materials, partners, organisation, settlement methods and a few saved
// purchase receipts and sales deliveries.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace setmanager {

// Writes into a fresh account set, inside the caller's transaction. The
// documents are dated in the days before `today`, made and audited by the
// operator logged in as `by`.
db::Result fillSampleData(QSqlDatabase database, const OperatorSession &by,
                          const QDateTime &today = QDateTime::currentDateTime());

}  // namespace setmanager
