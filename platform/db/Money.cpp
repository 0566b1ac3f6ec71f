/*
 * Money's parsing, conversion, formatting and rounding, all on integer ten-thousandths.
 * Intermediate values are __int128, so a scaled or multiplied amount cannot overflow before it is
 * rounded back to int64. divideHalfEven() is the one rounding step behind roundedToCents(),
 * toDisplayString() and times().
 */
#include "platform/db/Money.h"

namespace {

// Divides with rounding half to even.
std::int64_t divideHalfEven(__int128 value, __int128 divisor)
{
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    const __int128 abs = divisor < 0 ? -divisor : divisor;
    const bool negative = (value < 0) != (divisor < 0);
    // Ties go to the even quotient: 250/100 gives q=2, twice=100 equal to abs, q even, stays 2;
    // 350/100 gives 3, odd, becomes 4; -350/100 gives -3, becomes -4.
    if (twice > abs || (twice == abs && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

}  // namespace

std::optional<Money> Money::parse(const QString &input)
{
    QString text = input.trimmed();
    text.remove(u',');
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    for (QChar c : whole + frac)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Fourteen whole digits times 10000 still fit in int64.
    if (whole.size() > 14)
        return std::nullopt;
    __int128 value = whole.isEmpty() ? 0 : whole.toLongLong();
    // Keep one digit past the fourth decimal and every further digit as a sticky flag.
    QString digits = frac.left(5);
    while (digits.size() < 5) digits += u'0';
    // "1.23456" gives value 123456; units 12345, fifth digit 6, so 12346. "0.00005" ties with
    // units 0 even, so 0; "0.000051" sets sticky and gives 1.
    value = value * 100000 + digits.toLongLong();
    bool sticky = false;
    for (qsizetype i = 5; i < frac.size(); ++i)
        if (frac[i] != u'0') sticky = true;
    __int128 units = value / 10;
    const int fifth = static_cast<int>(value % 10);
    if (fifth > 5 || (fifth == 5 && (sticky || units % 2 != 0)))
        ++units;
    Money m;
    // The sign is applied after rounding, so negative amounts round like positive ones.
    m.m_units = static_cast<std::int64_t>(negative ? -units : units);
    return m;
}

Money Money::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInteger(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // SQLite keeps NUMERIC as REAL; four decimals give back the stored amount.
        return parse(QString::number(value.toDouble(), 'f', 4)).value_or(Money{});
    default:
        return parse(value.toString()).value_or(Money{});
    }
}

QString Money::toDecimalString() const
{
    const std::int64_t a = m_units < 0 ? -m_units : m_units;
    // The sign is written apart, since a / Scale loses it for amounts under one: -5000 gives
    // "-0.5000".
    return QStringLiteral("%1%2.%3")
        .arg(m_units < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

Money Money::roundedToCents() const
{
    return fromUnits(divideHalfEven(m_units, 100) * 100);
}

QString Money::toDisplayString() const
{
    const std::int64_t cents = divideHalfEven(m_units, 100);
    const std::int64_t a = cents < 0 ? -cents : cents;
    QString whole = QString::number(a / 100);
    // Commas go in from the right every three digits: "1234567" becomes "1234,567", then
    // "1,234,567".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

Money Money::times(Money factor) const
{
    // Both factors carry Scale, so the product carries it twice; one division brings it back: 1.5
    // × 2 is 15000 × 20000 / 10000 = 30000.
    return fromUnits(divideHalfEven(static_cast<__int128>(m_units) * factor.m_units, Scale));
}
