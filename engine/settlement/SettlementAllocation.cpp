/*
 * Computes, from plain money values, a partner's carry-forward, how much of the available money
 * one trade document takes, and whether that exactly settles it.
 */
#include "engine/settlement/SettlementAllocation.h"

namespace SettlementAllocation {

Money carryForward(Money carried, Money amount, Money lastApplied) { return carried + amount - lastApplied; }

Allocation allocate(int direction, Money documentAmount, const QList<Earlier> &earlier, Money available)
{
    Allocation a;
    a.due = documentAmount * direction;
    const bool sameSign = !earlier.isEmpty()
        && (direction < 0 ? earlier.first().due < Money() : earlier.first().due > Money());
    if (sameSign)
        for (const Earlier &e : earlier)
            a.settled += e.applied;
    a.open = a.due - a.settled;
    // For example, take due 100 and earlier applied amounts of 30 and 20: settled is 50 and open
    // is 50, so available 80 gives 50 and available 40 gives 40.
    a.applied = available > a.open ? a.open : available;
    return a;
}

bool settles(Money due, Money settled, Money applied) { return !due.isZero() && due == settled + applied; }

}  // namespace SettlementAllocation
