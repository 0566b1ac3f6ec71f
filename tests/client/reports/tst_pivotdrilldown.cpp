// The documents behind a pivot row add up to the row, for every family and
// under the run's criteria; a generated stock note leads to its document.
#include "client/reports/DrillDownList.h"
#include "client/reports/DrillDownModel.h"
#include "client/reports/PivotReportDescription.h"
#include "client/reports/PivotReportWindow.h"
#include "client/reports/PivotResultModel.h"
#include "engine/data/DataModule.h"
#include "engine/reports/PivotDrillDown.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/client/documents/Shots.h"
#include "engine/reports/PivotService.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "tests/engine/reports/PivotFixture.h"

#include <QTest>
#include <QToolButton>

namespace {

using Header = PivotFixture::Header;
using Line = PivotFixture::Line;

// Builds a line without a name; sizes fill the size columns in order, so {3, 2} counts 3 under x_1
// and 2 under x_2.
Line line(const QString &goods, const QString &colour, QList<int> sizes, const QString &amount)
{
    Line l;
    l.goods = goods;
    l.colour = colour;
    l.sizes = std::move(sizes);
    l.amount = amount;
    return l;
}

// Every header is of type 批发. Audited defaults to true, and the expected counts in the tests leave
// unaudited headers out of both the report and its drill-down.
Header header(qint64 id, int direction, QList<Line> lines, QMap<QString, QString> values, bool audited = true)
{
    Header h;
    h.id = id;
    h.direction = direction;
    h.type = QStringLiteral("批发");
    h.lines = std::move(lines);
    h.values = std::move(values);
    h.audited = audited;
    return h;
}

// Deliveries and a return to two customers, purchases and a purchase return,
// stock notes in two warehouses; one unaudited document of each.
void documents(PivotFixture &f)
{
    const auto &sales = PivotFamily::sales(), &purchase = PivotFamily::purchase(), &stock = PivotFamily::inventory();
    // For A001 01 the audited sales are header 1 (3 + 2 = 5 pieces, 150.00), header 2 (0 + 1 + 4 =
    // 5, 175.00) and return 3 (-1, -30.00). That makes three documents, 9 pieces and 295.00;
    // header 4 is unaudited.
    f.add(sales, header(1, 1, {line("A001", "01", {3, 2}, "150.00"), line("S1", "01", {1}, "40.00")}, {{"customer", "甲"}}));
    f.add(sales, header(2, 1, {line("A001", "01", {0, 1, 4}, "175.00")}, {{"customer", "乙"}}));
    f.add(sales, header(3, -1, {line("A001", "01", {1}, "30.00")}, {{"customer", "甲"}}));
    f.add(sales, header(4, 1, {line("A001", "01", {9}, "900.00")}, {{"customer", "甲"}}, false));
    f.add(purchase, header(1, 1, {line("A001", "01", {10, 10}, "400.00")}, {{"supplier", "厂"}}));
    f.add(purchase, header(2, -1, {line("A001", "01", {2}, "40.00")}, {{"supplier", "厂"}}));
    f.add(purchase, header(3, 1, {line("A001", "01", {5}, "100.00")}, {{"supplier", "厂"}}, false));
    f.add(stock, header(1, 1, {line("A001", "01", {10, 10}, "400.00")}, {{"warehouse", "总仓"}}));
    // This outgoing stock note carries the delivery's number in salesorderno, and
    // noteLeadsToItsDocument follows it back.
    f.add(stock, header(2, -1, {line("A001", "01", {3, 2}, "150.00")}, {{"warehouse", "总仓"}, {"salesorderno", "销售发货单00000001"}}));
    f.add(stock, header(3, 1, {line("A001", "01", {4}, "80.00")}, {{"warehouse", "分仓"}}));
    f.add(stock, header(4, 1, {line("A001", "01", {7}, "70.00")}, {{"warehouse", "总仓"}}, false));
}

}  // namespace

class TestPivotDrillDown : public QObject {
    Q_OBJECT
private slots:
    void rowsAddUpToTheReportRow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("documents");
        // The expected counts for A001 01 follow from documents(): customer 甲 has sales 1 and 3,
        // purchase keeps 1 and 2 of three, and warehouse 总仓 keeps stock notes 1 and 2 because 4 is
        // unaudited.
        for (const QString &b : testing::backends()) {
            // Streams the backend first and returns a pointer to the new row, so each line below
            // continues with family, column, value and the expected document count.
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + u' ' + QLatin1String(name))) << b); };
            *row("sales") << "sales" << QString() << QString() << 3;
            *row("sales of one customer") << "sales" << "customer" << "甲" << 2;
            *row("gross profit") << "profit" << QString() << QString() << 3;
            *row("purchase") << "purchase" << QString() << QString() << 2;
            *row("inventory") << "inventory" << QString() << QString() << 3;
            *row("inventory of one warehouse") << "inventory" << "warehouse" << "总仓" << 2;
        }
    }
    void rowsAddUpToTheReportRow()
    {
        QFETCH(QString, backend);
        QFETCH(QString, family);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, documents);
        PivotFixture f(backend);
        ::documents(f);
        const PivotFamily &fam = *PivotFamily::byName(family);
        PivotCriteria criteria;
        // An empty column means no header criterion, so the run covers every audited document of
        // the family.
        if (!column.isEmpty())
            criteria.header.insert(column, value);
        PivotResult result;
        // The report runs first. Each of its rows then gives the goods and colour whose documents
        // are fetched under the same criteria.
        QVERIFY(PivotService::run(f.db, fam, criteria, &result).ok());
        QVERIFY(!result.isEmpty());
        for (const QVariantList &row : result.rows()) {
            const QString goods = row.at(result.column(QStringLiteral("goodsid"))).toString();
            const QString colour = row.at(result.column(QStringLiteral("colorno"))).toString();
            QList<DrillDownRow> rows;
            QVERIFY(PivotDrillDown::rows(f.db, fam, criteria, goods, colour, &rows).ok());
            // The document count is checked only for A001, because S1 appears in sales header 1
            // alone and would give a different count.
            if (goods == u"A001")
                QCOMPARE(rows.size(), documents);
            qint64 quantity = 0;
            // Eight size sums, matching the report's columns x_1 to x_8.
            std::array<qint64, 8> sizes{};
            Money amount;
            for (const DrillDownRow &r : rows) {
                quantity += r.quantity;
                amount += r.amount;
                for (int k = 0; k < 8; ++k)
                    sizes[k] += r.sizes[k];
            }
            // Quantities and every size must add up exactly; for sales A001 01 that is 5 + 5 - 1 =
            // 9.
            QCOMPARE(quantity, row.at(result.column(QStringLiteral("quantity"))).toLongLong());
            for (int k = 0; k < 8; ++k)
                QCOMPARE(sizes[k], row.at(result.column(QStringLiteral("x_%1").arg(k + 1))).toLongLong());
            // Families without amounts skip the money check. Both sides go through Money and are
            // compared as decimal strings, so the variant type the report returns does not matter.
            if (fam.hasAmount)
                QCOMPARE(amount.toDecimalString(), Money::fromVariant(row.at(result.column(QStringLiteral("amount")))).toDecimalString());
        }
    }

    void noteLeadsToItsDocument_data() { testing::addBackendRows(); }
    void noteLeadsToItsDocument()
    {
        QFETCH(QString, backend);
        PivotFixture f(backend);
        ::documents(f);
        QList<DrillDownRow> rows;
        // With empty criteria the rows are stock notes 1, 2 and 3 for A001 01; note 4 is
        // unaudited.
        QVERIFY(PivotDrillDown::rows(f.db, PivotFamily::inventory(), {}, "A001", "01", &rows).ok());
        QCOMPARE(rows.size(), 3);
        // The second row is note 2, and its quantity is -(3 + 2) because its direction is -1.
        QCOMPARE(rows.at(1).reference, QStringLiteral("销售发货单00000001"));
        QCOMPARE(rows.at(1).quantity, -5);
        // These are the kinds searched for a document whose number matches the reference.
        const QList<const DocumentKind *> kinds{&TradeKinds::purchaseReceipt(), &TradeKinds::salesDelivery(),
                                                &TradeKinds::salesReturn(), &WarehouseKinds::transfer()};
        PivotDrillDown::Source source;
        // The reference resolves to the sales delivery with id 1, the first header added to the
        // sales family.
        QVERIFY(PivotDrillDown::sourceOf(f.db, rows.at(1).reference, kinds, &source).ok());
        QCOMPARE(source.kind, &TradeKinds::salesDelivery());
        QCOMPARE(source.id, 1);
        // A return numbered alike is not a delivery; a typed reference names nothing.
        QVERIFY(PivotDrillDown::sourceOf(f.db, QStringLiteral("销售退货单00000001"), kinds, &source).ok());
        // The call succeeds with a null kind, so finding no document is not an error.
        QVERIFY(!source.kind);
        QVERIFY(PivotDrillDown::sourceOf(f.db, QStringLiteral("客户自提"), kinds, &source).ok());
        QVERIFY(!source.kind);
    }

    // From the inventory report's row to its documents; the delivery's note opens the delivery.
    void listFromTheReportWindow()
    {
        PivotFixture f(QStringLiteral("sqlite"));
        ::documents(f);
        ScriptedPrompt prompt;
        DataModule dm;
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("reports"), {}, QStringLiteral("sa"), {}, {}});
        QVERIFY(dm.connectAccountSet().ok());
        f.addSizes();
        PivotReportWindow w(PivotReportDescription::inventory(), &dm);
        w.show();
        w.goodsCriteria()->findChild<QToolButton *>(QStringLiteral("SearchButton"))->click();
        QCOMPARE(w.model()->value(0, QStringLiteral("goodsid")).toString(), QStringLiteral("A001"));
        // drillDown(0) opens the list for the first report row; the unique_ptr owns the list and
        // deletes it when the test ends.
        const std::unique_ptr<DrillDownList> list{w.drillDown(0)};
        QVERIFY(list);
        DrillDownModel *m = list->model();
        QCOMPARE(m->rowCount(), 3);
        // The list's quantity footer equals the report row's quantity, the same sum
        // rowsAddUpToTheReportRow checks without widgets.
        QCOMPARE(m->headerData(DrillDownModel::Quantity, Qt::Horizontal, GridRole::Footer).toString(),
                 w.model()->value(0, QStringLiteral("quantity")).toString());
        QCOMPARE(m->headerData(DrillDownModel::FirstSize, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("S"));
        // Row 1, the note carrying the delivery's number, leads to a different target than row 0;
        // both carry id 1, the delivery's id and the first note's id.
        QCOMPARE(list->target(1), (std::pair<QString, qint64>{QStringLiteral("300"), 1}));
        QCOMPARE(list->target(0), (std::pair<QString, qint64>{QStringLiteral("400"), 1}));
        list->resize(1000, 300);
        list->show();
        // Saves a picture of the list through the shared shot helper.
        shot(list.get(), "drill-down-list");
    }
};

QTEST_MAIN(TestPivotDrillDown)
#include "tst_pivotdrilldown.moc"
