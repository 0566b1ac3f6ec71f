/*
 * Derives a goods line's quantity as the sum of its eight size cells, and its amount as that
 * quantity times the unit price, writing both into the line's value list in place.
 * quantityAndAmount runs quantityOnly first, so the amount always uses the freshly summed
 * quantity.
 */
#include "client/documents/LineComputation.h"

#include "platform/db/Money.h"

namespace LineComputation {

qint64 quantity(const schema::Table &lines, const QVariantList &line)
{
    qint64 sum = 0;
    // Size columns missing from the table or lying beyond the list are skipped; for example sizes
    // 2, null and 3 sum to 5.
    for (int k = 1; k <= 8; ++k) {
        const int i = lines.columnIndex(QStringLiteral("x_%1").arg(k));
        if (i >= 0 && i < line.size())
            sum += line.at(i).toLongLong();  // null reads as 0
    }
    return sum;
}

void quantityOnly(const schema::Table &lines, QVariantList &line)
{
    const int q = lines.columnIndex(QStringLiteral("quantity"));
    if (q >= 0 && q < line.size())
        line[q] = quantity(lines, line);
}

void quantityAndAmount(const schema::Table &lines, QVariantList &line)
{
    quantityOnly(lines, line);
    const int q = lines.columnIndex(QStringLiteral("quantity"));
    const int price = lines.columnIndex(QStringLiteral("unitprice"));
    const int amount = lines.columnIndex(QStringLiteral("amount"));
    if (q < 0 || price < 0 || amount < 0 || amount >= line.size())
        return;
    // The quantity is read back from the line just written; 5 pieces at a unit price of 12.50 give
    // 62.50.
    line[amount] = QVariant::fromValue(Money::fromVariant(line.at(price)) * line.at(q).toLongLong());
}

}  // namespace LineComputation
