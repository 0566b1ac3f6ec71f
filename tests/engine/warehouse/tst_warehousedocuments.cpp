// Stock-in and stock-out notes, transfers and stocktakes through the
// document services, and what they do to stock on hand.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/db/Money.h"
#include "schema/Schema.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/engine/documents/StockDocuments.h"
#include "tests/engine/documents/StockOnHand.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using Stock = QMap<QString, qint64>;
const QString kMain = QStringLiteral("总仓");  // DocumentFixture::Warehouse
// Second warehouse, used as the receiving side of transfers.
const QString kBranch = QStringLiteral("分仓");

using StockDocuments::bandLine;
using StockDocuments::headerWith;

// Saves and audits in one step without naming a warehouse, so it suits only kinds whose header
// names one; a refused audit stops the whole test run with the refusal message.
qint64 audited(DocumentFixture &f, const DocumentKind &kind, const QList<QVariantMap> &lines, const QVariantMap &h)
{
    const qint64 id = f.saveDocument(kind, lines, h);
    const db::Result r = DocumentLifecycle::audit(f.db, kind, id, f.auditor());
    if (!r)
        qFatal("audit: %s", qPrintable(r.message()));
    return id;
}

// Opening stock: 10 pieces of A001 red in each size, audited into the main warehouse.
void openingStock(DocumentFixture &f)
{
    // 10 of each of sizes 1 to 3 makes 30 pieces in the main warehouse, on stock note id 1,
    // numbered from stockno_1.
    audited(f, WarehouseKinds::stockIn(), {DocumentFixture::line("A001", "01", {10, 10, 10})},
            headerWith({{"type", "初始库存"}, {"warehouse", kMain}}));
}

// Decimal text of a stored money value, so values from any backend compare as strings.
QString money(const QVariant &v) { return Money::fromVariant(v).toDecimalString(); }

// A document of each kind whose audit moves stock, as its window saves it.
struct Moving {
    const DocumentKind *kind;
    // Lines as the kind's window saves them, passed unchanged to saveDocument.
    QList<QVariantMap> lines;
    QVariantMap header;
    QString warehouse;  // asked for at the audit; empty when the document names it
};

// The four trade kinds share one header and the same two goods lines and need the main warehouse
// at audit, while stock-out, transfer and stocktake name theirs in the header. A name matching
// none of the six falls through to the stocktake.
Moving moving(const QString &name)
{
    const QVariantMap trade{{"type", "采购"}, {"customer", "客乙"}};
    // Three pieces of A001 and four of B002, so each moving kind changes more than one balance.
    const QList<QVariantMap> goods{DocumentFixture::line("A001", "01", {1, 2, 0}), DocumentFixture::line("B002", "01", {0, 4})};
    if (name == u"采购收货单")
        return {&TradeKinds::purchaseReceipt(), goods, headerWith(trade), kMain};
    if (name == u"采购退货单")
        return {&TradeKinds::purchaseReturn(), goods, headerWith(trade), kMain};
    if (name == u"销售发货单")
        return {&TradeKinds::salesDelivery(), goods, headerWith(trade), kMain};
    if (name == u"销售退货单")
        return {&TradeKinds::salesReturn(), goods, headerWith(trade), kMain};
    if (name == u"出仓单")
        return {&WarehouseKinds::stockOut(), goods, headerWith({{"type", "销售"}, {"warehouse", kMain}}), {}};
    // The transfer moves 4 of size 1 and 1 of size 3 from main to branch.
    if (name == u"转仓单")
        return {&WarehouseKinds::transfer(), {bandLine("A001", "01", {4, 0, 1})},
                headerWith({{"warehouseinid", kBranch}, {"warehouseoutid", kMain}}), {}};
    // Both sides of a count: a surplus and a shortage.
    return {&WarehouseKinds::stocktake(), {bandLine("A001", "01", {2, 0, 0}), bandLine("B002", "01", {0, -3})},
            headerWith({{"warehouse", kMain}}), {}};
}

}  // namespace

class TestWarehouseDocuments : public QObject {
    Q_OBJECT
private slots:
    void stockNotesCountOnceAudited_data() { testing::addBackendRows(); }
    void stockNotesCountOnceAudited()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        openingStock(f);
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/2"), 10);
        // The audit of a note moves stock but writes no further note.
        QCOMPARE(f.count("stock"), 1);  // the audit of a note writes no other note

        const DocumentKind &out = WarehouseKinds::stockOut();
        const qint64 id = f.saveDocument(out, {DocumentFixture::line("A001", "01", {0, 3, 0})},
                                                        headerWith({{"type", "销售"}, {"warehouse", kMain}}));
        // Saving alone numbers the stock-out note from stockno_2 and sets direction -1; stock
        // moves only at audit.
        QCOMPARE(f.value("stock", "no", "stockid", id).toString(), QStringLiteral("00000001"));
        QCOMPARE(f.value("stock", "direction", "stockid", id).toInt(), -1);
        QCOMPARE(f.counter("stockno_2"), 1);
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/2"), 10);  // saved, not yet audited
        QVERIFY(DocumentLifecycle::audit(f.db, out, id, f.auditor()));
        // Taking 3 of size 2 leaves 7; the other sizes keep their 10.
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/2"), 7);
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/1"), 10);
        // Posting changes no balance.
        QVERIFY(DocumentLifecycle::post(f.db, out, id, f.auditor()));
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/2"), 7);
        QCOMPARE(f.count("stock"), 2);

        // Cancelling the audit of a posted note is refused; unposting first allows it, and the warehouse stays.
        const db::Result refused = DocumentLifecycle::unaudit(f.db, out, id, f.auditor());
        QVERIFY(!refused);
        QCOMPARE(refused.message(), QStringLiteral("该单据已记帐，不能取消审核！"));
        QVERIFY(DocumentLifecycle::unpost(f.db, out, id, f.auditor()));
        QVERIFY(DocumentLifecycle::unaudit(f.db, out, id, f.auditor()));
        QCOMPARE(f.value("stock", "warehouse", "stockid", id).toString(), kMain);
        // The unaudit puts the 3 pieces back into size 2.
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/2"), 10);
    }

    void stockNoteReversalKeepsTypeWarehouseAndDirection_data() { testing::addBackendRows(); }
    void stockNoteReversalKeepsTypeWarehouseAndDirection()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        openingStock(f);
        const DocumentKind &in = WarehouseKinds::stockIn();
        qint64 copy = 0;
        // The opening note is stock id 1; its reversal keeps type, warehouse and direction and
        // negates quantities, 3 sizes × 10 giving -30.
        QVERIFY(DocumentLifecycle::reverse(f.db, in, 1, f.auditor(), &copy));
        auto field = [&](const char *name) { return f.value("stock", QString::fromLatin1(name), "stockid", copy); };
        QCOMPARE(field("type").toString(), QStringLiteral("初始库存"));
        QCOMPARE(field("warehouse").toString(), kMain);
        QCOMPARE(field("direction").toInt(), 1);
        QCOMPARE(field("no").toString(), QStringLiteral("00000002"));
        QCOMPARE(field("memo").toString(), QStringLiteral("冲销进仓单00000001"));
        QCOMPARE(field("quantitysum").toInt(), -30);
        QCOMPARE(money(field("amountsum")), QStringLiteral("-315.0000"));
        // The copy is saved unaudited, so the balance stays 10 until the audit below, after which
        // every balance nets to zero.
        QCOMPARE(field("auditflag").toBool(), false);
        QCOMPARE(f.value("stockdetail", "x_2", "stockid", copy).toInt(), -10);
        QCOMPARE(StockOnHand::of(f.db).value("总仓/A001/01/2"), 10);  // the copy counts once audited
        QVERIFY(DocumentLifecycle::audit(f.db, in, copy, f.auditor()));
        QVERIFY(StockOnHand::of(f.db).isEmpty());
    }

    // Each backend moves 5 of size 1 either to the branch, leaving 5 in each warehouse, or from
    // main to main, where the in and out notes cancel and the opening balances remain.
    void transferMovesStockBetweenWarehouses_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("to");
        QTest::addColumn<Stock>("after");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " main to branch"))
                << b << kBranch << Stock{{"总仓/A001/01/1", 5}, {"分仓/A001/01/1", 5}, {"总仓/A001/01/2", 10}, {"总仓/A001/01/3", 10}};
            QTest::newRow(qPrintable(b + " main to main"))
                << b << kMain << Stock{{"总仓/A001/01/1", 10}, {"总仓/A001/01/2", 10}, {"总仓/A001/01/3", 10}};
        }
    }
    void transferMovesStockBetweenWarehouses()
    {
        QFETCH(QString, backend);
        QFETCH(QString, to);
        QFETCH(Stock, after);
        DocumentFixture f(backend);
        openingStock(f);
        const DocumentKind &transfer = WarehouseKinds::transfer();
        const qint64 id = audited(f, transfer, {bandLine("A001", "01", {5, 0, 0})},
                                  headerWith({{"warehouseinid", to}, {"warehouseoutid", kMain}}));
        // The transfer is the first stockmove row, so its id and number are both 1.
        QCOMPARE(id, 1);
        QCOMPARE(f.value("stockmove", "no", "stockmoveid", id).toString(), QStringLiteral("00000001"));
        QCOMPARE(f.value("stockmove", "auditflag", "stockmoveid", id).toBool(), true);
        QCOMPARE(StockOnHand::of(f.db), after);
        // total sums one goods/colour/size key across warehouses; it stays 10 in both rows, since
        // a transfer neither adds nor removes pieces overall.
        QCOMPARE(StockOnHand::total(StockOnHand::of(f.db), "A001/01/1"), 10);

        // Two audited notes: in to the receiving warehouse, out of the issuing one, each numbered on its counter.
        QCOMPARE(f.count("stock"), 3);
        // Stock id 1 is the opening note, so the transfer's notes are 2, incoming, and 3,
        // outgoing. The in note is numbered 00000002 because stockno_1 already gave 00000001 to
        // the opening note; the out note takes 00000001 from stockno_2.
        auto note = [&](qint64 stockId, const char *name) { return f.value("stock", QString::fromLatin1(name), "stockid", stockId); };
        QCOMPARE(note(2, "type").toString(), QStringLiteral("转仓进仓"));
        QCOMPARE(note(2, "warehouse").toString(), to);
        QCOMPARE(note(2, "direction").toInt(), 1);
        QCOMPARE(note(2, "no").toString(), QStringLiteral("00000002"));
        QCOMPARE(note(3, "type").toString(), QStringLiteral("转仓出仓"));
        QCOMPARE(note(3, "warehouse").toString(), kMain);
        QCOMPARE(note(3, "direction").toInt(), -1);
        QCOMPARE(note(3, "no").toString(), QStringLiteral("00000001"));
        // Both notes carry the transfer's reference, the full 5 pieces and the audited flag, and
        // their lines get the brand filled in.
        for (qint64 n : {2, 3}) {
            QCOMPARE(note(n, "salesorderno").toString(), QStringLiteral("转仓单00000001"));
            QCOMPARE(note(n, "quantitysum").toInt(), 5);
            QCOMPARE(note(n, "auditflag").toBool(), true);
            QCOMPARE(f.value("stockdetail", "x_1", "stockid", n).toInt(), 5);
            QCOMPARE(f.value("stockdetail", "brand", "stockid", n).toString(), QStringLiteral("雅"));
        }
        QCOMPARE(f.counter("stockno_1"), 2);
        QCOMPARE(f.counter("stockno_2"), 1);

        // The reversal, once audited, takes the goods back.
        qint64 copy = 0;
        QVERIFY(DocumentLifecycle::reverse(f.db, transfer, id, f.auditor(), &copy));
        // The copy takes the next stockmove id, 2, and a number equal to it.
        QCOMPARE(copy, 2);
        QCOMPARE(f.value("stockmove", "no", "stockmoveid", copy).toString(), QStringLiteral("00000002"));
        QCOMPARE(f.value("stockmove", "memo", "stockmoveid", copy).toString(), QStringLiteral("冲销转仓单00000001"));
        QCOMPARE(f.value("stockmove", "quantitysum", "stockmoveid", copy).toInt(), -5);
        // Audited, the copy's notes move the 5 pieces back, restoring the opening balances in
        // either data row.
        QVERIFY(DocumentLifecycle::audit(f.db, transfer, copy, f.auditor()));
        QCOMPARE(StockOnHand::of(f.db),
                 (Stock{{"总仓/A001/01/1", 10}, {"总仓/A001/01/2", 10}, {"总仓/A001/01/3", 10}}));
    }

    void failingNoteLeavesTheDocumentUnaudited_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("stocktake");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " transfer")) << b << false;
            QTest::newRow(qPrintable(b + " stocktake")) << b << true;
        }
    }
    void failingNoteLeavesTheDocumentUnaudited()
    {
        QFETCH(QString, backend);
        QFETCH(bool, stocktake);
        DocumentFixture f(backend);
        const DocumentKind &kind = stocktake ? WarehouseKinds::stocktake() : WarehouseKinds::transfer();
        const QVariantMap h = stocktake ? headerWith({{"warehouse", kMain}})
                                        : headerWith({{"warehouseinid", kBranch}, {"warehouseoutid", kMain}});
        // Saved before the counters are deleted, so only the audit needs them.
        const qint64 id = f.saveDocument(kind, {bandLine("A001", "01", {5, 0, 0})}, h);
        // Without the counters row no stock note can be numbered.
        QSqlQuery q(f.db);
        QVERIFY(q.exec(QStringLiteral("DELETE FROM \"controlno\"")));
        // The audit fails when it comes to number its first note.
        const db::Result r = DocumentLifecycle::audit(f.db, kind, id, f.auditor());
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("单据编号表不完整，不能生成单据编号！"));
        // The refusal leaves no trace: the header stays unaudited with a null audit field and no
        // note header or line survives, so the audit's writes are undone together.
        QCOMPARE(f.value(kind.headerTable, "auditflag", kind.idField, id).toBool(), false);
        QVERIFY(f.value(kind.headerTable, "audit", kind.idField, id).isNull());
        QCOMPARE(f.count("stock"), 0);
        QCOMPARE(f.count("stockdetail"), 0);
    }

    void stocktakeWritesSurplusAndShortage_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<QVariantMap>>("lines");
        QTest::addColumn<QStringList>("notes");  // type:quantitysum, in stockid order
        QTest::addColumn<Stock>("after");
        QTest::addColumn<QStringList>("reversed");  // the notes of the audited reversal
        // The surplus adds 3 of size 1; the shortage removes 2 of size 2.
        const QVariantMap surplus = bandLine("A001", "01", {3, 0, 0});
        const QVariantMap shortage = bandLine("B002", "01", {0, -2});
        // Sizes that cancel out: nothing on balance, but two sizes moved.
        const QVariantMap cancelling = bandLine("A001", "02", {2, -2, 0});
        for (const QString &b : testing::backends()) {
            // The notes hold line totals as positive sums, surplus first; the reversal negates
            // each line, so the shortage of 2 becomes a surplus of 2 and the surplus of 3 a
            // shortage of 3.
            QTest::newRow(qPrintable(b + " both sides")) << b << QList<QVariantMap>{surplus, shortage}
                << QStringList{"盘盈:3", "盘亏:2"} << Stock{{"总仓/A001/01/1", 3}, {"总仓/B002/01/2", -2}}
                << QStringList{"盘盈:2", "盘亏:3"};
            QTest::newRow(qPrintable(b + " surplus only")) << b << QList<QVariantMap>{surplus}
                << QStringList{"盘盈:3"} << Stock{{"总仓/A001/01/1", 3}} << QStringList{"盘亏:3"};
            QTest::newRow(qPrintable(b + " shortage only")) << b << QList<QVariantMap>{shortage}
                << QStringList{"盘亏:2"} << Stock{{"总仓/B002/01/2", -2}} << QStringList{"盘盈:2"};
            // The data expects a line whose sizes sum to 0 to land on a surplus note with sum 0
            // beside the shortage; reversed, it still sums to 0 and joins the surplus from the
            // reversed shortage, giving one note of 2.
            QTest::newRow(qPrintable(b + " sizes cancel")) << b << QList<QVariantMap>{cancelling, shortage}
                << QStringList{"盘盈:0", "盘亏:2"} << Stock{{"总仓/A001/02/1", 2}, {"总仓/A001/02/2", -2}, {"总仓/B002/01/2", -2}}
                << QStringList{"盘盈:2"};
        }
    }
    void stocktakeWritesSurplusAndShortage()
    {
        QFETCH(QString, backend);
        QFETCH(QList<QVariantMap>, lines);
        QFETCH(QStringList, notes);
        QFETCH(Stock, after);
        QFETCH(QStringList, reversed);
        DocumentFixture f(backend);
        const DocumentKind &stocktake = WarehouseKinds::stocktake();
        const qint64 id = audited(f, stocktake, lines, headerWith({{"warehouse", kMain}}));
        // Lists every stock note as type:quantitysum in stored order, read from columns 1 and 7.
        auto written = [&] {
            QStringList out;
            for (const QVariantList &row : f.rows("stock", {}, {}))
                out << row.at(1).toString() + u':' + row.at(7).toString();  // type, quantitysum
            return out;
        };
        QCOMPARE(written(), notes);
        QCOMPARE(StockOnHand::of(f.db), after);
        // Direction is looked up by name, while the other columns are read at fixed positions.
        const int direction = schema::accountSet().table(QStringLiteral("stock"))->columnIndex(QStringLiteral("direction"));
        for (const QVariantList &row : f.rows("stock", {}, {})) {
            QCOMPARE(row.at(9).toString(), QStringLiteral("盘点单00000001"));  // salesorderno
            QVERIFY(row.at(8).isNull());  // no amountsum
            // Surplus notes come in (1), shortage notes go out (-1).
            QCOMPARE(row.at(direction).toInt(), row.at(1).toString() == u"盘盈" ? 1 : -1);
        }
        // Surpluses are numbered as stock-in notes, shortages as stock-out notes.
        QCOMPARE(f.counter("stockno_1"), notes.filter(QStringLiteral("盘盈")).size());
        QCOMPARE(f.counter("stockno_2"), notes.filter(QStringLiteral("盘亏")).size());

        // The audited reversal swaps the sides and undoes the count.
        qint64 copy = 0;
        QVERIFY(DocumentLifecycle::reverse(f.db, stocktake, id, f.auditor(), &copy));
        QCOMPARE(f.value("stocktaking", "memo", "stocktakingid", copy).toString(), QStringLiteral("冲销盘点单00000001"));
        QVERIFY(DocumentLifecycle::audit(f.db, stocktake, copy, f.auditor()));
        // Every balance, the per-size ones of the cancelling line included, returns to zero, and
        // the map is expected to be empty.
        QVERIFY(StockOnHand::of(f.db).isEmpty());
        // The reversal's notes follow the original's in stored order, so skipping the first
        // notes.size() entries leaves only theirs.
        QCOMPARE(written().mid(notes.size()), reversed);
    }

    // Audit, unaudit and audit again: the stock is counted once, whatever the
    // kind, for the unaudit takes back the notes the audit wrote.
    void reauditCountsStockOnce_data()
    {
        // Seven kinds per backend, each named as moving() expects.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("kind");
        for (const QString &b : testing::backends())
            for (const char *kind : {"采购收货单", "采购退货单", "销售发货单", "销售退货单", "出仓单", "转仓单", "盘点单"})
                QTest::newRow(qPrintable(b + u':' + QString::fromUtf8(kind))) << b << QString::fromUtf8(kind);
    }
    void reauditCountsStockOnce()
    {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        DocumentFixture f(backend);
        openingStock(f);
        const Moving m = moving(kind);
        const qint64 id = f.saveDocument(*m.kind, m.lines, m.header);
        const Stock opening = StockOnHand::of(f.db);
        // Counts the stock notes that point back to this document through sourcetable and
        // sourceid; -1 marks a failed query so it can't match a real count.
        auto notes = [&] {
            QSqlQuery q(f.db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM \"stock\" WHERE \"sourcetable\" = ? AND \"sourceid\" = ?"));
            q.addBindValue(m.kind->headerTable);
            q.addBindValue(id);
            return q.exec() && q.next() ? q.value(0).toInt() : -1;
        };
        // m.warehouse is empty for kinds whose header names the warehouse.
        QVERIFY(DocumentLifecycle::audit(f.db, *m.kind, id, f.auditor(), m.warehouse));
        const Stock once = StockOnHand::of(f.db);
        // Each kind must move some stock, or the comparisons below would prove nothing.
        QVERIFY(once != opening);
        const int sides = notes();
        // One note per side the kind declares, e.g. 2 for a transfer or for this stocktake with
        // its surplus and shortage.
        QCOMPARE(sides, int(m.kind->stockNotes.size()));
        // Two rounds show that repeated unaudit and audit reach the same state each time instead
        // of piling up notes or balances.
        for (int round = 0; round < 2; ++round) {
            const db::Result r = DocumentLifecycle::unaudit(f.db, *m.kind, id, f.auditor());
            QVERIFY2(r, qPrintable(r.message()));
            QCOMPARE(StockOnHand::of(f.db), opening);
            QCOMPARE(notes(), 0);
            QVERIFY(DocumentLifecycle::audit(f.db, *m.kind, id, f.auditor(), m.warehouse));
            QCOMPARE(StockOnHand::of(f.db), once);
            QCOMPARE(notes(), sides);
        }
    }

    void transfersAreNumberedFromTheirIds_data() { testing::addBackendRows(); }
    void transfersAreNumberedFromTheirIds()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const DocumentKind &transfer = WarehouseKinds::transfer();
        const QVariantMap h = headerWith({{"warehouseinid", kBranch}, {"warehouseoutid", kMain}});
        // Another workstation's draft has a negative id and takes no number.
        qint64 draft = 0;
        // startDraft hands out a negative id, outside the range saved documents take.
        QVERIFY(DocumentStore::startDraft(f.db, transfer, f.auditor(), &draft));
        QVERIFY(draft < 0);
        // Saved transfers get ids 1 and 2 despite the draft, and each number is its id in eight
        // digits.
        const qint64 first = f.saveDocument(transfer, {bandLine("A001", "01", {1})}, h);
        const qint64 second = f.saveDocument(transfer, {bandLine("A001", "01", {1})}, h);
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        QCOMPARE(f.value("stockmove", "no", "stockmoveid", second).toString(), QStringLiteral("00000002"));
        QVERIFY(DocumentStore::remove(f.db, transfer, second, f.auditor()));
        const qint64 third = f.saveDocument(transfer, {bandLine("A001", "01", {1})}, h);
        // After id 2 is removed the next save takes 2 again, so the number follows the id, not a
        // stored counter.
        QCOMPARE(third, 2);
        // No counter is kept for them.
        QCOMPARE(f.counter("lastid"), 0);
        // Nor is the stock-in counter touched, since nothing was audited.
        QCOMPARE(f.counter("stockno_1"), 0);
    }
};

QTEST_GUILESS_MAIN(TestWarehouseDocuments)
#include "tst_warehousedocuments.moc"
