// The report windows driven through their real widgets and named commands,
// offscreen, with a scripted Prompt.
#include "client/datamodule/DataModule.h"
#include "client/documents/CriteriaStrip.h"
#include "client/documents/DatePicker.h"
#include "client/reports/PivotReportWindow.h"
#include "client/reports/PivotResultModel.h"
#include "client/reports/TopGoodsChart.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/client/reports/PivotFixture.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

using Header = PivotFixture::Header;
using Line = PivotFixture::Line;

struct Connected {
    PivotFixture data;
    ScriptedPrompt prompt;
    DataModule dm;
    explicit Connected(const QString &backend) : data(backend)
    {
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("reports"), {}, QStringLiteral("sa"), {}, {}});
        if (const db::Result r = dm.connectAccountSet(); !r)
            qFatal("connect: %s", qPrintable(r.message()));
        data.addSizes();
    }
};

Header sale(qint64 id, int direction, const QString &type, QList<Line> lines, bool audited = true)
{
    Header h;
    h.id = id;
    h.direction = direction;
    h.type = type;
    h.lines = std::move(lines);
    h.audited = audited;
    h.values.insert(QStringLiteral("department"), QStringLiteral("销售部"));
    return h;
}

Line line(const QString &goods, const QString &colour, QList<int> sizes, const QString &amount)
{
    Line l;
    l.goods = goods;
    l.colour = colour;
    l.sizes = std::move(sizes);
    l.amount = amount;
    return l;
}

// The grid as a clerk reads it: shown rows, "goods colour quantity amount".
QStringList shown(PivotReportWindow &w)
{
    QStringList out;
    PivotResultModel *m = w.model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(m->value(r, "goodsid").toString(), m->value(r, "colorno").toString(),
                        m->value(r, "quantity").toString(),
                        m->data(m->index(r, m->column("amount")), Qt::DisplayRole).toString());
    return out;
}

QString footer(PivotReportWindow &w, const QString &field)
{
    return w.model()->headerData(w.model()->column(field), Qt::Horizontal, GridRole::Footer).toString();
}

QString title(PivotReportWindow &w, const QString &field)
{
    return w.model()->headerData(w.model()->column(field), Qt::Horizontal, Qt::DisplayRole).toString();
}

void setCombo(CriteriaStrip *strip, const QString &name, const QString &text)
{
    auto *combo = strip->findChild<QComboBox *>(name);
    QVERIFY2(combo, qPrintable(name));
    combo->setEditText(text);
}

void clickSearch(PivotReportWindow &w)
{
    w.goodsCriteria()->findChild<QToolButton *>("SearchButton")->click();
}

}  // namespace

class PivotReportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void firstSearchRunsThenOnlyHeaderCriteriaRecompute_data() { testing::addBackendRows(); }
    void firstSearchRunsThenOnlyHeaderCriteriaRecompute();
    void sizeTitlesStackedAndOfTheCurrentGoods();
    void commandNumbers_data();
    void commandNumbers();
    void gridCommands();
    void printTextsTakeTheCriteria();
    void chartRanksTheGoodsShown();
};

void PivotReportWindowTest::firstSearchRunsThenOnlyHeaderCriteriaRecompute()
{
    QFETCH(QString, backend);
    Connected c(backend);
    const PivotFamily &sales = PivotFamily::sales();
    c.data.add(sales, sale(1, 1, "批发", {line("A001", "01", {10}, "1000.00"), line("S1", "02", {0, 3}, "150.00")}));
    c.data.add(sales, sale(2, -1, "批发", {line("A001", "01", {2}, "200.00")}));
    c.data.add(sales, sale(3, 1, "零售", {line("A001", "02", {1}, "90.00")}));
    c.data.add(sales, sale(4, 1, "零售", {line("A001", "02", {5}, "500.00")}, false));

    PivotReportWindow w(PivotReportDescription::sales());
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("TForm40"));
    QCOMPARE(w.sentStates(), QList<int>{5});
    QCOMPARE(w.statusText(0), QStringLiteral("当前记录:0/0"));
    QVERIFY(w.criteriaChanged());

    clickSearch(w);  // nothing touched: the first search still runs
    QCOMPARE(shown(w), QStringList({"A001 01 8 800.00", "A001 02 1 90.00", "S1 02 3 150.00"}));
    QCOMPARE(footer(w, "goodsid"), QStringLiteral("合计"));
    QCOMPARE(footer(w, "quantity"), QStringLiteral("12"));
    QCOMPARE(footer(w, "x_2"), QStringLiteral("3"));
    QCOMPARE(footer(w, "amount"), QStringLiteral("1,040.00"));
    QCOMPARE(w.statusText(0), QStringLiteral("当前记录:3/3"));
    QCOMPARE(w.statusText(1), QStringLiteral("查询部门：全部"));
    QVERIFY(!w.criteriaChanged());

    // Audited meanwhile; a colour-only change filters the same result.
    c.data.add(sales, sale(5, 1, "零售", {line("A001", "02", {4}, "400.00")}));
    setCombo(w.goodsCriteria(), "ColourCriterion", "02");
    clickSearch(w);
    QCOMPARE(shown(w), QStringList({"A001 02 1 90.00", "S1 02 3 150.00"}));
    QCOMPARE(footer(w, "amount"), QStringLiteral("240.00"));
    QCOMPARE(w.statusText(0), QStringLiteral("当前记录:2/3"));

    // Clearing the goods criteria shows the whole result again, still not recomputed.
    w.goodsCriteria()->findChild<QToolButton *>("ClearButton")->click();
    QCOMPARE(shown(w), QStringList({"A001 01 8 800.00", "A001 02 1 90.00", "S1 02 3 150.00"}));

    // A header criterion recomputes; the department names panel 1.
    setCombo(w.headerCriteria(), "wwDBLookupComboDlg1", "销售部");
    QVERIFY(w.criteriaChanged());
    clickSearch(w);
    QCOMPARE(shown(w), QStringList({"A001 01 8 800.00", "A001 02 5 490.00", "S1 02 3 150.00"}));
    QCOMPARE(w.statusText(1), QStringLiteral("查询部门：销售部"));
    setCombo(w.headerCriteria(), "wwDBComboBox1", "零售");
    clickSearch(w);
    QCOMPARE(shown(w), QStringList({"A001 02 5 490.00"}));

    w.close();
    QCOMPARE(w.sentStates(), QList<int>({5, 1}));
    QVERIFY(c.prompt.entries().isEmpty());
}

void PivotReportWindowTest::sizeTitlesStackedAndOfTheCurrentGoods()
{
    Connected c(QStringLiteral("sqlite"));
    Header h;
    h.id = 1;
    h.type = QStringLiteral("采购");
    h.lines = {line("A001", "01", {1, 2}, {})};
    c.data.add(PivotFamily::inventory(), h);
    PivotReportWindow w(PivotReportDescription::inventory());
    w.show();
    QCOMPARE(title(w, "x_1"), QStringLiteral("S\n28"));
    QCOMPARE(title(w, "x_4"), QStringLiteral("XL\n "));
    QCOMPARE(w.grid()->titleLines(), 2);
    clickSearch(w);
    QCOMPARE(w.statusText(1), QStringLiteral("查询仓库：全部仓库"));
    QCOMPARE(footer(w, "x_2"), QStringLiteral("2"));
    const QModelIndex cell = w.grid()->model()->index(0, 3);
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.grid()->visualRect(cell).center());
    QCOMPARE(title(w, "x_1"), QStringLiteral("S"));
    QCOMPARE(title(w, "x_4"), QStringLiteral("XL"));
    QCOMPARE(title(w, "x_5"), QString());
    QCOMPARE(w.model()->data(w.model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(221, 221, 255));
}

void PivotReportWindowTest::commandNumbers_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<int>>("numbers");  // freeze, unfreeze, fit, restore, preview, print
    QTest::newRow("TForm35") << "inventory" << QList<int>{0, 0, 0, 0, 13, 12};
    QTest::newRow("TForm40") << "sales" << QList<int>{12, 13, 14, 15, 17, 16};
    QTest::newRow("TForm44") << "purchase" << QList<int>{12, 13, 14, 15, 17, 16};
    QTest::newRow("TForm46") << "profit" << QList<int>{12, 13, 14, 15, 17, 16};
}

void PivotReportWindowTest::commandNumbers()
{
    QFETCH(QString, family);
    QFETCH(QList<int>, numbers);
    Connected c(QStringLiteral("sqlite"));
    PivotReportWindow w(*PivotReportDescription::byFamily(family));
    const ChildCommand commands[] = {ChildCommand::Freeze,   ChildCommand::Unfreeze,     ChildCommand::FitWidths,
                                     ChildCommand::RestoreWidths, ChildCommand::PrintPreview, ChildCommand::Print};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.commandNumber(commands[i]), numbers.at(i));
    for (ChildCommand none : {ChildCommand::Add, ChildCommand::Modify, ChildCommand::Delete, ChildCommand::Save,
                              ChildCommand::Cancel, ChildCommand::Audit})
        QCOMPARE(w.commandNumber(none), 0);
    QStringList buttons;
    for (const QAction *a : w.findChildren<QAction *>())
        if (a->objectName().startsWith(u"Button"))
            buttons << a->objectName();
    QCOMPARE(buttons.size(), family == u"inventory" ? 2 : 6);
}

void PivotReportWindowTest::gridCommands()
{
    Connected c(QStringLiteral("sqlite"));
    c.data.add(PivotFamily::profit(), sale(1, 1, "批发", {line("A001", "01", {5}, "400.00")}));
    c.data.add(PivotFamily::profit(), sale(2, 1, "批发", {line("A001", "01", {1}, "80.00")}));
    c.data.addPurchaseLine(9, "A001", "01", 10, "600.00");
    PivotReportWindow w(PivotReportDescription::profit());
    w.resize(1200, 600);
    w.show();
    clickSearch(w);
    QCOMPARE(footer(w, "pamount"), QStringLiteral("360.00"));
    QCOMPARE(footer(w, "cross"), QStringLiteral("120.00"));
    QCOMPARE(w.model()->data(w.model()->index(0, w.model()->column("unitprice")), Qt::DisplayRole).toString(),
             QStringLiteral("60.0000"));
    w.grid()->setCurrentCell(0, w.model()->column("modal"));
    w.findChild<QAction *>("Button12")->trigger();
    QCOMPARE(w.grid()->frozenColumns(), w.model()->column("modal"));
    w.findChild<QAction *>("Button13")->trigger();
    QCOMPARE(w.grid()->frozenColumns(), 0);
    w.findChild<QAction *>("Button14")->trigger();
    QVERIFY(w.grid()->fitsToWidth());
    w.findChild<QAction *>("Button15")->trigger();
    QVERIFY(!w.grid()->fitsToWidth());
}

void PivotReportWindowTest::printTextsTakeTheCriteria()
{
    Connected c(QStringLiteral("sqlite"));
    {
        PivotReportWindow w(PivotReportDescription::inventory());
        setCombo(w.headerCriteria(), "wwDBLookupComboDlg2", "总仓");
        setCombo(w.headerCriteria(), "wwDBComboBox2", "盘亏");
        setCombo(w.goodsCriteria(), "ColourCriterion", "01");
        const GridPrintJob::Texts t = w.printTexts();
        QCOMPARE(t.title, QStringLiteral("库存余额明细查询表"));
        QCOMPARE(t.headerLine, QStringLiteral("仓库名称：总仓  类别：盘亏 货品名称：    货品颜色：01    方式：   品牌名称："));
        QCOMPARE(t.footer, QStringList({"打印日期：" + QDate::currentDate().toString("yyyy-MM-dd"), "[QELNA]"}));
    }
    {
        PivotReportWindow w(PivotReportDescription::purchase());
        w.headerCriteria()->findChild<DatePicker *>("wwDBDateTimePicker1")->setValue(QDate(2026, 3, 1));
        setCombo(w.headerCriteria(), "wwDBLookupComboDlg2", "厂'甲");
        setCombo(w.goodsCriteria(), "KindCriterion", "代销");
        const GridPrintJob::Texts t = w.printTexts();
        QCOMPARE(t.title, QStringLiteral("采购综合查询表"));
        QCOMPARE(t.headerLine, QStringLiteral("开始日期：2026-03-01  结束日期： 厂商名称：厂'甲 类别： 部门名称：\n"
                                              "经手人：     货品名称：    货品颜色：    方式：代销   品牌名称："));
    }
}

QTEST_MAIN(PivotReportWindowTest)
#include "tst_pivotreportwindow.moc"

// The chart sums a goods over its colours and ranks by the measure chosen,
// over the rows the goods criteria leave; the inventory report has none.
void PivotReportWindowTest::chartRanksTheGoodsShown()
{
    Connected c(QStringLiteral("sqlite"));
    c.data.add(PivotFamily::profit(), sale(1, 1, "批发", {line("A001", "01", {2}, "100.00"), line("A001", "02", {2}, "100.00"),
                                                         line("B7", "01", {3}, "900.00"), line("C9", "01", {1}, "50.00")}));
    c.data.addPurchaseLine(9, "A001", "01", 1, "10.00");
    c.data.addPurchaseLine(9, "A001", "02", 1, "10.00");
    c.data.addPurchaseLine(9, "B7", "01", 1, "200.00");
    c.data.addPurchaseLine(9, "C9", "01", 1, "60.00");
    PivotReportWindow w(PivotReportDescription::profit());
    w.resize(1200, 600);
    w.show();
    clickSearch(w);
    const auto bars = [](TopGoodsChart *chart) {
        QStringList out;
        auto *series = qobject_cast<QHorizontalBarSeries *>(chart->chart()->series().value(0));
        auto *names = qobject_cast<QBarCategoryAxis *>(chart->chart()->axes(Qt::Vertical).value(0));
        if (!series || !names)
            return out;
        // Drawn bottom up: the leader is the last category.
        for (int i = names->count() - 1; i >= 0; --i)
            out << names->at(i).section(u' ', 0, 0) + u' ' + QString::number(series->barSets().at(0)->at(i));
        return out;
    };
    TopGoodsChart *chart = w.showChart();
    QCOMPARE(bars(chart), (QStringList{"A001 4", "B7 3", "C9 1"}));
    chart->showMeasure(1);  // margin: B7 300, A001 160, C9 -10
    QCOMPARE(bars(chart), (QStringList{"B7 300", "A001 160", "C9 -10"}));
    if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
        chart->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/TForm46-chart.png");
    chart->close();

    setCombo(w.goodsCriteria(), w.description().goodsControl, QStringLiteral("A001"));
    clickSearch(w);
    chart = w.showChart();
    QCOMPARE(bars(chart), QStringList{"A001 4"});
    chart->close();

    PivotReportWindow inventory(PivotReportDescription::inventory());
    QVERIFY(!inventory.findChild<QToolButton *>("ChartButton"));
    QVERIFY(w.findChild<QToolButton *>("ChartButton"));
}
