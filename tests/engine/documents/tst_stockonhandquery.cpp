// Stock on hand of one goods and colour, as the size cells show it, against
// the inventory query run for the same warehouse.
#include "engine/documents/StockOnHandQuery.h"
#include "engine/reports/PivotFamily.h"
#include "engine/reports/PivotService.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/engine/documents/StockDocuments.h"

#include <QTest>

namespace {

const QString kMain = QStringLiteral("总仓");
const QString kBranch = QStringLiteral("分仓");

// One document to create: the kind, the A001 red sizes, the source and target warehouses, and
// whether to audit it, which by default it is.
struct Move {
    const DocumentKind *kind;
    QList<int> sizes;
    QString from;
    QString to;
    bool audit = true;
};
using Moves = QList<Move>;
using Sizes = QList<qint64>;

// An audited stock-in into the main warehouse unless another is named.
Move in(const QList<int> &sizes, const QString &w = kMain) { return {&WarehouseKinds::stockIn(), sizes, w, {}}; }

// The first three sizes of A001 red as the inventory query shows them.
Sizes inventory(QSqlDatabase db, const QString &warehouse)
{
    // The warehouse goes in as a header criterion. An empty name gives the all-warehouse figures
    // that the rows expect.
    PivotCriteria criteria;
    criteria.header.insert(QStringLiteral("warehouse"), warehouse);
    PivotResult result;
    if (const db::Result r = PivotService::run(db, PivotFamily::inventory(), criteria, &result); !r)
        qFatal("inventory: %s", qPrintable(r.message()));
    GoodsCriteria goods;
    goods.goodsid = QStringLiteral("A001");
    goods.colorno = QStringLiteral("01");
    const QList<QVariantList> rows = result.filtered(goods);
    // The sums start at zero, so goods absent from the report read as 0, 0, 0.
    Sizes sizes{0, 0, 0};
    // One row per goods and colour; a single selected note lists its lines one by one.
    for (const QVariantList &row : rows)
        for (int k = 0; k < 3; ++k)
            sizes[k] += row.at(result.column(QStringLiteral("x_%1").arg(k + 1))).toLongLong();
    return sizes;
}

Sizes shown(QSqlDatabase db, const QString &warehouse)
{
    StockOnHandQuery::Sizes sizes;
    if (const db::Result r = StockOnHandQuery::sizes(db, QStringLiteral("A001"), QStringLiteral("01"), warehouse, &sizes); !r)
        qFatal("stock: %s", qPrintable(r.message()));
    // A001 has three sizes, so any stock in cells 4 to 8 means the query put figures in the wrong
    // cells.
    for (int k = 3; k < 8; ++k)
        if (sizes[k] != 0)
            qFatal("size %d of a three-size goods holds %lld", k + 1, sizes[k]);
    return {sizes[0], sizes[1], sizes[2]};
}

}  // namespace

Q_DECLARE_METATYPE(Moves)

class TestStockOnHandQuery : public QObject {
    Q_OBJECT
private slots:
    void figuresEqualTheInventoryQuery_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Moves>("moves");
        QTest::addColumn<Sizes>("main");
        QTest::addColumn<Sizes>("branch");
        QTest::addColumn<Sizes>("all");
        const Move transfer{&WarehouseKinds::transfer(), {2, 1, 0}, kMain, kBranch};
        // A stocktake adds its signed figures: 5 + 1 = 6, 3 - 2 = 1 and 2 + 0 = 2.
        const Move stocktake{&WarehouseKinds::stocktake(), {1, -2, 0}, kMain, {}};
        // For S, 5 - 2 + 1 = 4. For M, 5 - 1 = 4 after the purchase return, and for L, 5 - 1 = 4
        // after the delivery.
        const Moves trade{{&TradeKinds::purchaseReceipt(), {5, 5, 5}, kMain, {}},
                          {&TradeKinds::salesDelivery(), {2, 0, 1}, kMain, {}},
                          {&TradeKinds::salesReturn(), {1, 0, 0}, kMain, {}},
                          {&TradeKinds::purchaseReturn(), {0, 1, 0}, kMain, {}}};
        for (const QString &b : testing::backends()) {
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + u' ' + QLatin1String(name))) << b); };
            *row("stock-in") << Moves{in({5, 3, 2})} << Sizes{5, 3, 2} << Sizes{0, 0, 0} << Sizes{5, 3, 2};
            *row("stock-out") << Moves{in({5, 3, 2}), {&WarehouseKinds::stockOut(), {1, 1, 0}, kMain, {}}}
                              << Sizes{4, 2, 2} << Sizes{0, 0, 0} << Sizes{4, 2, 2};
            *row("unaudited notes not counted")
                << Moves{in({5, 3, 2}), {&WarehouseKinds::stockIn(), {9, 9, 9}, kMain, {}, false},
                         {&WarehouseKinds::stockOut(), {1, 0, 0}, kMain, {}, false}}
                << Sizes{5, 3, 2} << Sizes{0, 0, 0} << Sizes{5, 3, 2};
            *row("another warehouse not counted") << Moves{in({4, 0, 0}, kBranch)} << Sizes{0, 0, 0} << Sizes{4, 0, 0}
                                                  << Sizes{4, 0, 0};
            *row("transfer") << Moves{in({5, 3, 2}), transfer} << Sizes{3, 2, 2} << Sizes{2, 1, 0} << Sizes{5, 3, 2};
            *row("stocktake") << Moves{in({5, 3, 2}), stocktake} << Sizes{6, 1, 2} << Sizes{0, 0, 0} << Sizes{6, 1, 2};
            *row("receipt, delivery and returns") << trade << Sizes{4, 4, 4} << Sizes{0, 0, 0} << Sizes{4, 4, 4};
        }
    }
    void figuresEqualTheInventoryQuery()
    {
        QFETCH(QString, backend);
        QFETCH(Moves, moves);
        QFETCH(Sizes, main);
        QFETCH(Sizes, branch);
        QFETCH(Sizes, all);
        DocumentFixture f(backend);
        for (const Move &m : moves) {
            // Every document also carries a blue line of 7, 7, 7, so the figures prove that the
            // lookup keeps to colour 01.
            const QList<QVariantMap> lines{StockDocuments::line(*m.kind, QStringLiteral("A001"), QStringLiteral("01"), m.sizes),
                                           StockDocuments::line(*m.kind, QStringLiteral("A001"), QStringLiteral("02"), {7, 7, 7})};
            if (m.audit)
                StockDocuments::audited(f.db, *m.kind, lines, m.from, m.to);
            else
                StockDocuments::saved(f.db, *m.kind, lines, m.from, m.to);
        }
        // The expected figures come first; then each warehouse, and the empty all-warehouse case,
        // must match the inventory report.
        QCOMPARE(shown(f.db, kMain), main);
        QCOMPARE(shown(f.db, kBranch), branch);
        QCOMPARE(shown(f.db, QString()), all);
        QCOMPARE(shown(f.db, kMain), inventory(f.db, kMain));
        QCOMPARE(shown(f.db, kBranch), inventory(f.db, kBranch));
        QCOMPARE(shown(f.db, QString()), inventory(f.db, QString()));
    }

    // The guard's grouped form gives every goods and colour of a document at once.
    void documentLinesInOneQuery_data() { testing::addBackendRows(); }
    void documentLinesInOneQuery()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const DocumentKind &note = WarehouseKinds::stockIn();
        // B002 has eight sizes, so its 6 pieces sit in the eighth cell.
        StockDocuments::audited(f.db, note,
                                {StockDocuments::line(note, "A001", "01", {5, 3, 2}),
                                 StockDocuments::line(note, "B002", "01", {0, 0, 0, 0, 0, 0, 0, 6})},
                                kMain);
        const DocumentKind &delivery = TradeKinds::salesDelivery();
        const qint64 id = StockDocuments::saved(f.db, delivery,
                                                {StockDocuments::line(delivery, "A001", "01", {1, 1, 1}),
                                                 StockDocuments::line(delivery, "A001", "02", {1, 0, 0}),
                                                 StockDocuments::line(delivery, "B002", "01", {0, 0, 0, 0, 0, 0, 0, 1})},
                                                kMain);
        QHash<StockOnHandQuery::GoodsColour, StockOnHandQuery::Sizes> stock;
        // Gives the stock in the main warehouse for every goods and colour on the delivery's lines
        // in one call, keyed by goods and colour.
        QVERIFY(StockOnHandQuery::ofLines(f.db, delivery.lineTable, delivery.idField, id, kMain, &stock).ok());
        QCOMPARE(stock.size(), 2);  // A001 blue was never in stock
        QCOMPARE(stock.value({"A001", "01"})[0], 5);
        QCOMPARE(stock.value({"A001", "01"})[2], 2);
        QCOMPARE(stock.value({"B002", "01"})[7], 6);
        QVERIFY(StockOnHandQuery::ofLines(f.db, delivery.lineTable, delivery.idField, id, kBranch, &stock).ok());
        // Nothing was ever stocked in the branch, so no key is returned at all.
        QVERIFY(stock.isEmpty());
    }
};

QTEST_MAIN(TestStockOnHandQuery)
#include "tst_stockonhandquery.moc"
