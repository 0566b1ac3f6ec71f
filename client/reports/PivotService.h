#pragma once
// The size pivot of a report family, set-based: stage 1 takes the signed lines
// of the selected audited headers in one INSERT ... SELECT, stages 2 and 3 are
// one grouped INSERT ... SELECT each, the gross-profit cost one grouped query
// of the purchase lines. One transaction that holds the family's work tables,
// so runs of several workstations follow one another; a failed or cancelled
// run leaves the previous result as it was.
#include "client/reports/PivotCriteria.h"
#include "client/reports/PivotFamily.h"
#include "client/reports/PivotResult.h"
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
