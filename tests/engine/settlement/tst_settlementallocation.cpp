// The allocation of money to one purchase or sales document.
#include "engine/settlement/SettlementAllocation.h"

#include <QTest>

// Checks the settlement arithmetic: allocate turns a direction, a document amount, the document's
// earlier allocation rows and the money on hand into due, settled, open and applied, settles
// judges whether that closes the document, and carryForward sums what a payment passes on. Each
// data row goes through allocate and then through settles with allocate's own results, so the two
// are tested together. Registering the list of Earlier rows as a metatype lets it travel through
// the QTest data table.
Q_DECLARE_METATYPE(QList<SettlementAllocation::Earlier>)

namespace QTest {
// Lets QCOMPARE and QTEST print Money as decimal text on a mismatch; the text is copied with
// qstrdup because QTest releases it with delete[].
template <> char *toString(const Money &m) { return qstrdup(qPrintable(m.toDecimalString())); }
}  // namespace QTest

namespace {
// Dereferences the parse result unchecked, so only literals that parse belong here.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
}  // namespace

class TestSettlementAllocation : public QObject {
    Q_OBJECT
private slots:
    // In each Earlier pair the second value is what counts toward settled, as 0.03 + 0.07 = 0.10
    // shows below.
    void allocate_data()
    {
        using E = SettlementAllocation::Earlier;
        QTest::addColumn<int>("direction");
        QTest::addColumn<Money>("amount");
        QTest::addColumn<QList<E>>("earlier");
        QTest::addColumn<Money>("available");
        QTest::addColumn<Money>("due");
        QTest::addColumn<Money>("settled");
        QTest::addColumn<Money>("applied");
        QTest::addColumn<bool>("settles");
        const QList<E> none;
        // Open is 5000 − 2000 = 3000; 1500 fits, so all of it applies, and 2000 + 1500 falls short
        // of 5000.
        QTest::newRow("part of the open amount") << 1 << m("5000") << QList<E>{{m("5000"), m("2000")}} << m("1500")
                                                 << m("5000") << m("2000") << m("1500") << false;
        // 4500 exceeds the 3000 open, so applied stops at 3000 and the document settles.
        QTest::newRow("more than open takes the open amount") << 1 << m("5000") << QList<E>{{m("5000"), m("2000")}} << m("4500")
                                                              << m("5000") << m("2000") << m("3000") << true;
        QTest::newRow("exactly the open amount") << 1 << m("5000") << QList<E>{{m("5000"), m("2000")}} << m("3000")
                                                 << m("5000") << m("2000") << m("3000") << true;
        // Settled is the sum 0.03 + 0.07 = 0.10, leaving 100.00 open, which is all that applies
        // out of 1000 on hand.
        QTest::newRow("several earlier rows add up") << 1 << m("100.10") << QList<E>{{m("100.10"), m("0.03")}, {m("100.10"), m("0.07")}}
                                                     << m("1000") << m("100.10") << m("0.10") << m("100.00") << true;
        QTest::newRow("nothing before") << 1 << m("2000") << none << m("500") << m("2000") << m("0") << m("500") << false;
        // A return's due is its amount negated, −800, and all of it applies though 1000 is on
        // hand.
        QTest::newRow("a return takes its negative open amount") << -1 << m("800") << none << m("1000")
                                                                 << m("-800") << m("0") << m("-800") << true;
        // On hand is 0, yet the whole −800 − (−300) = −500 open applies: a return is not limited
        // by the money available.
        QTest::newRow("a return with earlier return rows") << -1 << m("800") << QList<E>{{m("-800"), m("-300")}} << m("0")
                                                           << m("-800") << m("-300") << m("-500") << true;
        // Earlier rows of the other sign (a number reused across directions) do not count.
        QTest::newRow("earlier rows of the other sign") << 1 << m("700") << QList<E>{{m("-700"), m("-700")}} << m("100")
                                                        << m("700") << m("0") << m("100") << false;
        // Settled plus applied equals due here, yet a zero document does not settle.
        QTest::newRow("a document of nothing never settles") << 1 << m("0") << none << m("0")
                                                             << m("0") << m("0") << m("0") << false;
    }
    void allocate()
    {
        QFETCH(int, direction);
        QFETCH(Money, amount);
        QFETCH(QList<SettlementAllocation::Earlier>, earlier);
        QFETCH(Money, available);
        const SettlementAllocation::Allocation a = SettlementAllocation::allocate(direction, amount, earlier, available);
        QTEST(a.due, "due");
        QTEST(a.settled, "settled");
        // Open has no data column; it is checked as due less settled.
        QCOMPARE(a.open, a.due - a.settled);
        QTEST(a.applied, "applied");
        QTEST(SettlementAllocation::settles(a.due, a.settled, a.applied), "settles");
    }

    void carryForward()
    {
        // 200 carried in, 1000 paid, 900 of it applied: 300 goes on.
        QCOMPARE(SettlementAllocation::carryForward(m("200"), m("1000"), m("900")), m("300"));
        // 0.01 − 1000 + 999.99 = 0: the signed sums cancel to the cent.
        QCOMPARE(SettlementAllocation::carryForward(m("0.01"), m("-1000"), m("-999.99")), m("0"));
    }
};

QTEST_GUILESS_MAIN(TestSettlementAllocation)
#include "tst_settlementallocation.moc"
