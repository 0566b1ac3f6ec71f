#pragma once
// The size pivot of a report family, set-based: stage 3 is grouped straight
// from the selected audited lines joined to their headers (signed), stage 2
// filled from it, stage 1 left empty; the gross-profit cost is one grouped
// query of the purchase lines. A run reads and groups from one snapshot
// without blocking anyone's saves, then stores the result in one short
// transaction that holds the family's work tables, so
// runs of several workstations never interleave; a failed or cancelled run
// leaves the previous result as it was.
#include "engine/reports/PivotCriteria.h"
#include "engine/reports/PivotFamily.h"
#include "engine/reports/PivotResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QSqlDatabase>
#include <functional>

class PivotService {
public:
    // Called after each step; returning false cancels the run (rolled back).
    using Progress = std::function<bool(int step, int steps)>;

    static const QString &cancelledText();

    // Runs the pivot and hands back the result rows as the run left them.
    static db::Result run(QSqlDatabase database, const PivotFamily &family, const PivotCriteria &criteria,
                          PivotResult *result, const Progress &progress = {});
    // Empties the family's three work tables.
    static db::Result clear(QSqlDatabase database, const PivotFamily &family);
    // The result table as it stands now.
    static db::Result read(QSqlDatabase database, const PivotFamily &family, PivotResult *result);

    // Average cost: amount / quantity to the nearest ten-thousandth (ties to
    // even), zero when the quantity is zero.
    static Money averageCost(Money amount, qint64 quantity);
};
