// Sales deliveries and returns through the document services: the discount
// line computation as stored, the stock notes of their audits, the reversal.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/trade/TradeKinds.h"
#include "platform/db/Money.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/engine/documents/StockOnHand.h"

#include <QTest>

namespace {

// The delivery kind also supplies the line computation that salesLine runs, so return lines are
// computed by it too.
const DocumentKind &delivery() { return TradeKinds::salesDelivery(); }
const DocumentKind &salesReturn() { return TradeKinds::salesReturn(); }

// Renders a stored money value as decimal text, four places in the expected strings, so that
// values read back from any backend compare as strings.
QString money(const QVariant &v) { return Money::fromVariant(v).toDecimalString(); }

QVariantMap salesHeader()
{
    // The memo set here is expected again on the stock note the audit writes; the department and
    // employee come from the fixture.
    return {{"type", "批发"}, {"date", QDateTime(QDate(2004, 4, 1), QTime(0, 0))}, {"customer", "客'乙"},
            {"department", DocumentFixture::Department}, {"employee", DocumentFixture::Employee}, {"memo", "春季"}};
}

// A sales line as the window stores it: sizes, price and rate, computed by the kind.
QVariantMap salesLine(const QString &goods, const QString &colour, const QList<int> &sizes, const char *price,
                      const char *rate)
{
    // The map's fields are laid out in salesdetail column order, because computeLine works on a
    // positional row, not on names.
    const schema::Table &t = *schema::accountSet().table("salesdetail");
    QVariantMap l = DocumentFixture::line(goods, colour, sizes);
    // Money::parse is dereferenced unchecked, so price and rate must be well-formed decimal text.
    l.insert("unitprice", QVariant::fromValue(*Money::parse(QString::fromLatin1(price))));
    l.insert("discountrate", QVariant::fromValue(*Money::parse(QString::fromLatin1(rate))));
    l.insert("memo", "备");
    QVariantList row(t.columns.size());
    for (auto it = l.begin(); it != l.end(); ++it)
        row[t.columnIndex(it.key())] = it.value();
    // computeLine fills quantity, discount and amount from sizes, price and rate: sizes {4, 6} at
    // 20.00 and rate 8.5 give quantity 10, amount 170 and discount 200 - 170 = 30, as the tests
    // below expect.
    delivery().computeLine(t, row);
    // Only the three derived fields are copied back, so the map keeps what was entered and gains
    // the computed values.
    for (const char *f : {"quantity", "discount", "amount"})
        l.insert(QString::fromLatin1(f), row.at(t.columnIndex(QString::fromLatin1(f))));
    return l;
}

}  // namespace

class TestSalesDocuments : public QObject {
    Q_OBJECT
private slots:
    // Each backend runs once with both lines and once with only the first, the discounted B002
    // line.
    void deliveryAuditWritesAStockOutNote_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("lines");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " two lines")) << b << 2;
            QTest::newRow(qPrintable(b + " one line")) << b << 1;
        }
    }
    void deliveryAuditWritesAStockOutNote()
    {
        QFETCH(QString, backend);
        QFETCH(int, lines);
        DocumentFixture f(backend);
        // Seeding the stock-out counter at 4 shows the note takes the next number, 00000005, and
        // advances the counter to 5.
        f.setCounter("stockno_2", 4);
        QList<QVariantMap> entered{salesLine("B002", "01", {4, 6}, "20.00", "8.5"),
                                   salesLine("A001", "02", {1, 1, 1}, "30.00", "0")};
        entered = entered.mid(0, lines);
        const qint64 id = f.saveDocument(delivery(), entered, salesHeader());
        QCOMPARE(f.value("sales", "no", "salesid", id).toString(), QStringLiteral("00000001"));
        QCOMPARE(f.value("sales", "direction", "salesid", id).toInt(), 1);
        // Only the B002 line is discounted; the A001 line at rate 0 is stored at its full 3 × 30 =
        // 90, so the discount sum is 30 either way and the amount sum is 170 or 170 + 90 = 260.
        QCOMPARE(money(f.value("sales", "discountsum", "salesid", id)), QStringLiteral("30.0000"));
        QCOMPARE(money(f.value("sales", "amountsum", "salesid", id)), lines == 2 ? QStringLiteral("260.0000") : QStringLiteral("170.0000"));
        // The delivery's own number comes from salesno_1, and its id is recorded in lastid.
        QCOMPARE(f.counter("salesno_1"), 1);
        QCOMPARE(f.counter("lastid"), id);
        // The warehouse is passed to the audit because the sales header names none.
        QVERIFY(DocumentLifecycle::audit(f.db, delivery(), id, f.auditor(), DocumentFixture::Warehouse));

        // One audit of a delivery writes a single stock note, and it is outgoing (direction -1).
        QCOMPARE(f.count("stock"), 1);
        auto note = [&](const char *name) { return f.value("stock", QString::fromLatin1(name), "stockid", 1); };
        QCOMPARE(note("type").toString(), QStringLiteral("销售"));
        QCOMPARE(note("no").toString(), QStringLiteral("00000005"));
        QCOMPARE(f.counter("stockno_2"), 5);
        QCOMPARE(note("direction").toInt(), -1);
        // The note points back to the delivery by its kind name followed by its number.
        QCOMPARE(note("salesorderno").toString(), QStringLiteral("销售发货单00000001"));
        QCOMPARE(note("memo").toString(), QStringLiteral("春季"));
        QCOMPARE(note("warehouse").toString(), DocumentFixture::Warehouse);
        // Goods .. unit price by position, then amount at 17, brand at 20 and kind at 21; no discount, remark or size index.
        const QList<QVariantList> source = f.rows("salesdetail", "salesid", id);
        const QList<QVariantList> copied = f.rows("stockdetail", "stockid", 1);
        QCOMPARE(copied.size(), lines);
        for (int i = 0; i < lines; ++i) {
            // Columns 1 to 16, goods through unit price, carry over unchanged; amount moves from
            // salesdetail position 20 to stockdetail 17, while 18 and 19 are left null.
            for (int p = 1; p <= 16; ++p)
                QCOMPARE(copied[i].at(p).toString(), source[i].at(p).toString());
            QCOMPARE(money(copied[i].at(17)), money(source[i].at(20)));
            QVERIFY(copied[i].at(18).isNull());
            QVERIFY(copied[i].at(19).isNull());
            // Brand and kind are filled on the note lines although the sales line never set them.
            QCOMPARE(copied[i].at(20).toString(), QStringLiteral("雅"));
            QCOMPARE(copied[i].at(21).toString(), QStringLiteral("自己销"));
        }
        QCOMPARE(money(copied.last().at(16)), QStringLiteral("20.0000"));  // B002, the 8.5 line
        // 10 pieces at 20.00 with rate 8.5 is 170.
        QCOMPARE(money(copied.last().at(17)), QStringLiteral("170.0000"));
        // Stock on hand is keyed warehouse/goods/colour/size; the note takes 4 of size 1 and 6 of
        // size 2 from an empty warehouse, leaving negative balances.
        QCOMPARE(StockOnHand::of(f.db).value("总仓/B002/01/1"), -4);
        QCOMPARE(StockOnHand::of(f.db).value("总仓/B002/01/2"), -6);
    }

    void returnAuditWritesAStockInNote_data() { testing::addBackendRows(); }
    void returnAuditWritesAStockInNote()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // lastid is seeded to 77 so the check below shows the return leaves it alone.
        f.setCounter("lastid", 77);
        // Sizes {0, 2} at 30.00 and rate 9 give 60 × 0.9 = 54, the amount checked on the stock
        // note line.
        const qint64 id = f.saveDocument(salesReturn(), {salesLine("A001", "01", {0, 2}, "30.00", "9")},
                                                        salesHeader());
        // The return's header has direction -1, and its stock note comes out incoming, direction
        // 1.
        QCOMPARE(f.value("sales", "direction", "salesid", id).toInt(), -1);
        QCOMPARE(f.counter("salesno_2"), 1);
        QCOMPARE(f.counter("lastid"), 77);  // a return keeps lastid
        QVERIFY(DocumentLifecycle::audit(f.db, salesReturn(), id, f.auditor(), DocumentFixture::Warehouse));
        QCOMPARE(f.value("stock", "type", "stockid", 1).toString(), QStringLiteral("销售退货"));
        QCOMPARE(f.value("stock", "direction", "stockid", 1).toInt(), 1);
        QCOMPARE(f.value("stock", "salesorderno", "stockid", 1).toString(), QStringLiteral("销售退货单00000001"));
        // An incoming note is numbered from stockno_1, so stockno_2 stays at 0.
        QCOMPARE(f.counter("stockno_1"), 1);
        QCOMPARE(f.counter("stockno_2"), 0);
        QCOMPARE(money(f.value("stockdetail", "amount", "stockid", 1)), QStringLiteral("54.0000"));
        // Only size 2 moves, so the map holds exactly one entry.
        QCOMPARE(StockOnHand::of(f.db), (QMap<QString, qint64>{{"总仓/A001/01/2", 2}}));
    }

    void reversalNegatesTheDiscount_data() { testing::addBackendRows(); }
    void reversalNegatesTheDiscount()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(delivery(), {salesLine("B002", "01", {10}, "20.00", "8.5")},
                                                        salesHeader());
        QVERIFY(DocumentLifecycle::audit(f.db, delivery(), id, f.auditor(), DocumentFixture::Warehouse));
        qint64 copy = 0;
        // reverse writes a new unaudited copy and reports its id through copy; the copy takes the
        // next delivery number from salesno_1.
        QVERIFY(DocumentLifecycle::reverse(f.db, delivery(), id, f.auditor(), &copy));
        auto header = [&](const char *name) { return f.value("sales", QString::fromLatin1(name), "salesid", copy); };
        QCOMPARE(header("no").toString(), QStringLiteral("00000002"));
        QCOMPARE(header("memo").toString(), QStringLiteral("冲销销售发货单00000001"));
        // Quantities, discount and amount are negated while price, rate and direction stay, so the
        // copy's values still agree: -10 at 20.00 and rate 8.5 is -170 with a discount of -30.
        QCOMPARE(header("quantitysum").toInt(), -10);
        QCOMPARE(money(header("discountsum")), QStringLiteral("-30.0000"));
        QCOMPARE(money(header("amountsum")), QStringLiteral("-170.0000"));
        QCOMPARE(header("direction").toInt(), 1);
        auto line = [&](const char *name) { return f.value("salesdetail", QString::fromLatin1(name), "salesid", copy); };
        QCOMPARE(line("x_1").toInt(), -10);
        QCOMPARE(line("quantity").toInt(), -10);
        QCOMPARE(money(line("unitprice")), QStringLiteral("20.0000"));
        QCOMPARE(money(line("discountrate")), QStringLiteral("8.5000"));
        QCOMPARE(money(line("discount")), QStringLiteral("-30.0000"));
        QCOMPARE(money(line("amount")), QStringLiteral("-170.0000"));
        QCOMPARE(f.counter("salesno_1"), 2);
        // Audited, the copy brings the goods back.
        QVERIFY(DocumentLifecycle::audit(f.db, delivery(), copy, f.auditor(), DocumentFixture::Warehouse));
        // The copy's note puts the 10 pieces back; the -10 and +10 net to zero and the map is
        // expected to be empty.
        QVERIFY(StockOnHand::of(f.db).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSalesDocuments)
#include "tst_salesdocuments.moc"
