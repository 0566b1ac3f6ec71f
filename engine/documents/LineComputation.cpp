/*
 * Fills the computed cells of one goods line in place, a QVariantList laid out by the line table's
 * columns. quantityAndAmount and discounted first run quantityOnly, then derive amount (and
 * discount) from that fresh quantity and unitprice, returning with those cells untouched when a
 * needed column is absent.
 */
#include "engine/documents/LineComputation.h"

#include "platform/db/Money.h"
#include "schema/SizeColumns.h"

namespace LineComputation {

qint64 quantity(const schema::Table &lines, const QVariantList &line)
{
    qint64 sum = 0;
    // Size columns are numbered from 1; a column the table lacks, or one past the row's end, is
    // skipped.
    for (int k = 1; k <= schema::SizeColumns::count; ++k) {
        const int i = lines.columnIndex(schema::SizeColumns::name(k));
        if (i >= 0 && i < line.size())
            sum += line.at(i).toLongLong();  // null reads as 0
    }
    return sum;
}

void quantityOnly(const schema::Table &lines, QVariantList &line)
{
    const int q = lines.columnIndex(schema::SizeColumns::quantity());
    if (q >= 0 && q < line.size())
        line[q] = quantity(lines, line);
}

void quantityAndAmount(const schema::Table &lines, QVariantList &line)
{
    quantityOnly(lines, line);
    const int q = lines.columnIndex(schema::SizeColumns::quantity());
    const int price = lines.columnIndex(QStringLiteral("unitprice"));
    const int amount = lines.columnIndex(QStringLiteral("amount"));
    if (q < 0 || price < 0 || amount < 0 || amount >= line.size())
        return;
    // The quantity is read back from the cell quantityOnly just wrote; for example, 3 pieces at
    // 12.5 give 37.5.
    line[amount] = QVariant::fromValue(Money::fromVariant(line.at(price)) * line.at(q).toLongLong());
}

void discounted(const schema::Table &lines, QVariantList &line)
{
    quantityOnly(lines, line);
    const int q = lines.columnIndex(schema::SizeColumns::quantity());
    const int price = lines.columnIndex(QStringLiteral("unitprice"));
    const int rateAt = lines.columnIndex(QStringLiteral("discountrate"));
    const int discountAt = lines.columnIndex(QStringLiteral("discount"));
    const int amountAt = lines.columnIndex(QStringLiteral("amount"));
    if (q < 0 || price < 0 || rateAt < 0 || discountAt < 0 || amountAt < 0 || amountAt >= line.size())
        return;
    const Money gross = Money::fromVariant(line.at(price)) * line.at(q).toLongLong();
    const Money rate = Money::fromVariant(line.at(rateAt));
    Money discount;
    if (!rate.isZero()) {
        // gross x (10 - rate) / 10 with both factors in ten-thousandths: one division, half to even.
        const __int128 numerator = static_cast<__int128>(gross.units()) * (10 * Money::Scale - rate.units());
        const __int128 denominator = 10 * Money::Scale;
        __int128 quotient = numerator / denominator;
        const __int128 remainder = numerator % denominator;
        const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
        // C++ division truncates toward zero, so the quotient moves one step away from zero when
        // the remainder is over half, or exactly half with an odd quotient.
        if (twice > denominator || (twice == denominator && quotient % 2 != 0))
            quotient += numerator < 0 ? -1 : 1;
        discount = Money::fromUnits(static_cast<std::int64_t>(quotient));
    }
    line[discountAt] = QVariant::fromValue(discount);
    line[amountAt] = QVariant::fromValue(gross - discount);
}

}  // namespace LineComputation
