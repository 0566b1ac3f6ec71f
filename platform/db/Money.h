#pragma once
// Fixed-point money: ten-thousandths in an int64. Never a double in code.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.m_units = tenThousandths; return m; }
    static constexpr Money fromInteger(std::int64_t whole) { return fromUnits(whole * Scale); }
    // Parses "1234.56", "-0.5", "1,234.5"; more than four decimals round half to even.
    static std::optional<Money> parse(const QString &text);
    // From a database or editor value: numbers, decimal text, Money; null gives zero.
    static Money fromVariant(const QVariant &value);

    constexpr std::int64_t units() const { return m_units; }
    // "1234.5600": exact decimal text for binding to NUMERIC columns.
    QString toDecimalString() const;
    // The display format ",0.00": thousands separators, two decimals (half to even).
    QString toDisplayString() const;
    // Rounded to two decimals, half to even.
    Money roundedToCents() const;

    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator*(std::int64_t quantity) const { return fromUnits(m_units * quantity); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    // Product of two amounts (a price and a rate), rounded half to even to four decimals.
    Money times(Money factor) const;
    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool isZero() const { return m_units == 0; }

private:
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Money)
