#pragma once
// A generated stock journal for the report benchmarks.
#include "platform/db/DbError.h"

#include <QSqlDatabase>

namespace bench {

constexpr int kLinesPerStockNote = 10;

// Stock notes first..last of ten lines each, set-based: one in five a
// stock-out, nine in ten audited, over `goods` goods in eight colours, one
// line per goods and colour in a note. Refreshes the planner's figures.
db::Result fillStockJournal(QSqlDatabase database, qint64 firstNote, qint64 lastNote, int goods);

}  // namespace bench
