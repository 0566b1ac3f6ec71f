#pragma once
// The computations of a goods line: its quantity is the sum of its size
// quantities (an empty size counts as 0), its amount quantity x unit price.
#include "schema/Schema.h"

#include <QVariantList>

namespace LineComputation {

// Sum of x_1 .. x_8.
qint64 quantity(const schema::Table &lines, const QVariantList &line);
// quantity = sum of sizes; amount = quantity x unitprice (Money).
void quantityAndAmount(const schema::Table &lines, QVariantList &line);
// quantity only; the amount stays as entered.
void quantityOnly(const schema::Table &lines, QVariantList &line);

// quantity = sum of sizes; gross = quantity x unitprice; discountrate counts
// the tenths of the gross to be paid (8.5: 85 per cent), so discount =
// gross x (1 - rate / 10) and amount = gross - discount. A rate of 0 or none
// gives no discount. Rounded once to four decimals, ties to even.
void discounted(const schema::Table &lines, QVariantList &line);

}  // namespace LineComputation
