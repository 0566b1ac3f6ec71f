#pragma once
// How much of a payment or receipt goes to one purchase or sales document,
// and what a partner carries forward. Plain values in, plain values out.
#include "platform/db/Money.h"

#include <QList>

namespace SettlementAllocation {

// An earlier allocation row of the same document, in key order.
struct Earlier {
    Money due;      // its apamount / aramount
    Money applied;  // its paymentamount / receivalamount
};

struct Allocation {
    Money due;      // direction x the document's amountsum
    Money settled;  // what earlier allocations applied
    Money open;     // due - settled
    Money applied;  // what this document takes of the money available
};

// The partner's carry-forward: carried + amount - lastApplied.
Money carryForward(Money carried, Money amount, Money lastApplied);

// direction 1 (receipt, delivery) or -1 (return). Earlier allocations count
// only when the first of them has the sign of this one. The document takes
// its open amount when more than that is available, else what is available.
Allocation allocate(int direction, Money documentAmount, const QList<Earlier> &earlier, Money available);

// The allocation settles the document's open amount exactly.
bool settles(Money due, Money settled, Money applied);

}  // namespace SettlementAllocation
