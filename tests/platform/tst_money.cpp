/*
 * Tests Money, a fixed-point amount held in integer units of one ten-thousandth (10.50 is 105000
 * units). It is parsed from text, shown grouped with two decimals, and multiplied. Parsing rounds
 * half to even at the fifth decimal, display does the same at the third, and a decimal string read
 * back gives the same units.
 */
#include "platform/db/Money.h"

#include <QTest>

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void parseAndDisplay_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<QString>("display");
        QTest::newRow("plain") << "10.50" << 105000LL << "10.50";
        QTest::newRow("thousands") << "1234567.891" << 12345678910LL << "1,234,567.89";
        QTest::newRow("negative") << "-1234.56" << -12345600LL << "-1,234.56";
        QTest::newRow("fifth decimal half to even down") << "0.00005" << 0LL << "0.00";
        // 0.00015 is 1.5 units; half to even gives 2.
        QTest::newRow("fifth decimal half to even up") << "0.00015" << 2LL << "0.00";
        // The digits after the tie push it past half, so the value rounds up to 1 unit.
        QTest::newRow("sticky digits round up") << "0.000050001" << 1LL << "0.00";
        QTest::newRow("display half to even") << "0.125" << 1250LL << "0.12";
        // 0.135 rounds to the even 4, so half to even also rounds upward here.
        QTest::newRow("display half up odd") << "0.135" << 1350LL << "0.14";
        QTest::newRow("grouped input") << "1,000" << 10000000LL << "1,000.00";
    }
    void parseAndDisplay()
    {
        QFETCH(QString, input);
        QFETCH(qlonglong, units);
        QFETCH(QString, display);
        const auto m = Money::parse(input);
        QVERIFY(m.has_value());
        QCOMPARE(m->units(), units);
        QCOMPARE(m->toDisplayString(), display);
        QCOMPARE(Money::parse(m->toDecimalString())->units(), units);
    }

    void rejectsGarbage()
    {
        // Each input must fail to parse; this includes a bare minus sign and a fifteen-digit whole
        // number.
        for (const char *bad : {"", "abc", "1.2.3", "12a", "-", "1e5", "123456789012345"})
            QVERIFY2(!Money::parse(QString::fromLatin1(bad)).has_value(), bad);
    }

    void arithmetic()
    {
        // A line of 10 pieces at 10.50 is exactly 105.
        QCOMPARE((*Money::parse("10.50") * 10).toDecimalString(), QStringLiteral("105.0000"));
        QCOMPARE(Money::parse("0.0001")->times(*Money::parse("0.5")).units(), 0LL);  // 0.00005 half to even
        // 0.00015 is 1.5 units, which rounds to the even 2.
        QCOMPARE(Money::parse("0.0003")->times(*Money::parse("0.5")).units(), 2LL);
        // Values read back from REAL storage keep their decimals.
        QCOMPARE(Money::fromVariant(QVariant(1234.56)).units(), 12345600LL);
        // The double sum is slightly above 0.3; rounding to four decimals gives 3000 units.
        QCOMPARE(Money::fromVariant(QVariant(0.1 + 0.2)).units(), 3000LL);
        // An empty variant reads as zero.
        QCOMPARE(Money::fromVariant(QVariant()).units(), 0LL);
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
