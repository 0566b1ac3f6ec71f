// A line's quantity is the sum of its sizes, its amount quantity x price.
#include "engine/documents/LineComputation.h"
#include "platform/db/Money.h"

#include <QTest>

// Each row of a data table builds one detail row, runs a LineComputation call on it and compares
// the quantity and amount cells that the call writes back.
class TestLineComputation : public QObject {
    Q_OBJECT
private slots:
    void quantityAndAmount_data()
    {
        // Eight cells map to x_1 to x_8 in order. An invalid QVariant leaves that size cell unset,
        // and the rows expect an unset cell to count as zero.
        QTest::addColumn<QVariantList>("sizes");  // x_1 .. x_8, invalid = empty
        QTest::addColumn<QString>("price");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("amount");
        const QVariant none;
        // 2 + 3 + 5 gives 10 pieces, and 10 x 10.50 gives 105; the amount is always compared with
        // four decimals.
        QTest::newRow("three sizes of eight") << QVariantList{2, 3, 5, none, none, none, none, none} << "10.50" << qint64(10) << "105.0000";
        // 8 x 0.3333 = 2.6664, which is exact at four decimals, so no rounding is involved.
        QTest::newRow("all eight") << QVariantList{1, 1, 1, 1, 1, 1, 1, 1} << "0.3333" << qint64(8) << "2.6664";
        // Only 4, 0 and 6 are set, giving 10 pieces; 10 x 20 = 200.
        QTest::newRow("gaps count as zero") << QVariantList{none, 4, none, 0, none, none, none, 6} << "20" << qint64(10) << "200.0000";
        // Negative sizes give a negative quantity and an amount with the same magnitude as the
        // first row.
        QTest::newRow("negated copy") << QVariantList{-2, -3, -5, none, none, none, none, none} << "10.50" << qint64(-10) << "-105.0000";
        // With no unit price the amount must become zero; it must not keep the 999 that the test
        // preloads.
        QTest::newRow("no price") << QVariantList{1, 2, none, none, none, none, none, none} << "" << qint64(3) << "0.0000";
    }
    void quantityAndAmount()
    {
        QFETCH(QVariantList, sizes);
        QFETCH(QString, price);
        QFETCH(qint64, quantity);
        QFETCH(QString, amount);
        // The purchase detail schema supplies the column positions, so every cell is addressed by
        // its name rather than by a fixed index.
        const schema::Table &lines = *schema::accountSet().table("purchasedetail");
        // The row has one cell per column, and each cell starts invalid; only the sizes, unitprice
        // and amount cells are filled.
        QVariantList line(lines.columns.size());
        for (int k = 0; k < 8; ++k)
            line[lines.columnIndex(QStringLiteral("x_%1").arg(k + 1))] = sizes[k];
        line[lines.columnIndex("unitprice")] = price.isEmpty() ? QVariant() : QVariant::fromValue(*Money::parse(price));
        // The amount is preloaded with 999 so the test can tell that quantityAndAmount overwrites
        // it, even in the no-price row.
        line[lines.columnIndex("amount")] = QVariant::fromValue(*Money::parse("999"));
        LineComputation::quantityAndAmount(lines, line);
        QCOMPARE(line.at(lines.columnIndex("quantity")).toLongLong(), quantity);
        QCOMPARE(Money::fromVariant(line.at(lines.columnIndex("amount"))).toDecimalString(), amount);

        // The amount is reset to 999 before quantityOnly runs. That call must recompute the
        // quantity and leave the amount untouched.
        line[lines.columnIndex("amount")] = QVariant::fromValue(*Money::parse("999"));
        LineComputation::quantityOnly(lines, line);
        QCOMPARE(line.at(lines.columnIndex("quantity")).toLongLong(), quantity);
        QCOMPARE(Money::fromVariant(line.at(lines.columnIndex("amount"))).toDecimalString(), QStringLiteral("999.0000"));
    }

    // The discount rate counts the tenths of the gross to be paid.
    void discounted_data()
    {
        QTest::addColumn<qint64>("pieces");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");  // empty: none
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("amount");
        // The gross is 10 x 20 = 200. Paying 8.5 tenths gives 170, so the discount is 30.
        QTest::newRow("8.5 tenths") << qint64(10) << "20.00" << "8.5" << "30.0000" << "170.0000";
        // A rate of 0, a missing rate and a rate of 10 all give no discount, so a zero rate does
        // not mean that nothing is paid.
        QTest::newRow("rate 0") << qint64(10) << "20.00" << "0" << "0.0000" << "200.0000";
        QTest::newRow("no rate") << qint64(10) << "20.00" << "" << "0.0000" << "200.0000";
        QTest::newRow("rate 10") << qint64(10) << "20.00" << "10" << "0.0000" << "200.0000";
        QTest::newRow("negated copy") << qint64(-10) << "20.00" << "8.5" << "-30.0000" << "-170.0000";
        // 100 x 8.8888 / 10 = 88.888, which is 88.8880 at four decimals; the discount is 100 -
        // 88.888 = 11.1120.
        QTest::newRow("four decimals") << qint64(1) << "100.00" << "8.8888" << "11.1120" << "88.8880";
        // The gross is 0.0001, and half of it, 0.00005, is a tie at four decimals. It rounds to
        // the even 0.0000, so the whole 0.0001 stays as the amount.
        QTest::newRow("tie to even down") << qint64(1) << "0.0001" << "5" << "0.0000" << "0.0001";
        // The gross is 0.0003 and the discount tie is 0.00015, which rounds to the even 0.0002;
        // the amount left is 0.0001.
        QTest::newRow("tie to even up") << qint64(3) << "0.0001" << "5" << "0.0002" << "0.0001";
        // The gross is 1000000 x 99999.99 = 99999990000, and 0.73 of it is 72999992700. These
        // figures are far beyond 32-bit range.
        QTest::newRow("large amounts") << qint64(1000000) << "99999.99" << "7.3" << "26999997300.0000" << "72999992700.0000";
    }
    void discounted()
    {
        QFETCH(qint64, pieces);
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        QFETCH(QString, amount);
        const schema::Table &lines = *schema::accountSet().table("salesdetail");
        QVariantList line(lines.columns.size());
        // Every piece goes into x_1, so the quantity that discounted writes must equal pieces.
        line[lines.columnIndex("x_1")] = pieces;
        line[lines.columnIndex("unitprice")] = QVariant::fromValue(*Money::parse(price));
        line[lines.columnIndex("discountrate")] = rate.isEmpty() ? QVariant() : QVariant::fromValue(*Money::parse(rate));
        LineComputation::discounted(lines, line);
        // discounted also fills the quantity, not only the discount and the amount.
        QCOMPARE(line.at(lines.columnIndex("quantity")).toLongLong(), pieces);
        QCOMPARE(Money::fromVariant(line.at(lines.columnIndex("discount"))).toDecimalString(), discount);
        QCOMPARE(Money::fromVariant(line.at(lines.columnIndex("amount"))).toDecimalString(), amount);
    }
};

QTEST_MAIN(TestLineComputation)
#include "tst_linecomputation.moc"
