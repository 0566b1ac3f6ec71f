#pragma once
// The size columns every goods line, size ratio and report row shares:
// x_1 .. x_8, a goods type's sizes in order, and quantity, their sum.
#include <QString>
#include <QStringList>

namespace schema {

struct SizeColumns {
    static constexpr int count = 8;

    // The column of size k, 1 .. count.
    static QString name(int k) { return QStringLiteral("x_%1").arg(k); }
    static QString quantity() { return QStringLiteral("quantity"); }
    // x_1 .. x_8.
    static const QStringList &names()
    {
        static const QStringList n = [] {
            QStringList out;
            for (int k = 1; k <= count; ++k)
                out << name(k);
            return out;
        }();
        return n;
    }
    // x_1 .. x_8 and quantity: what is summed and negated together.
    static const QStringList &withQuantity()
    {
        static const QStringList n = names() + QStringList{quantity()};
        return n;
    }
};

}  // namespace schema
