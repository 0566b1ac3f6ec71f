// The report windows driven through their real widgets and named commands,
// offscreen, with a scripted Prompt.
#include "engine/data/DataModule.h"
#include "client/frame/CriteriaStrip.h"
#include "client/frame/DatePicker.h"
#include "client/reports/PivotReportWindow.h"
#include "client/reports/PivotResultModel.h"
#include "client/reports/TopGoodsChart.h"
#include "client/mainwindow/RecordNavigator.h"
#include "platform/ui/Prompt.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/reports/PivotFixture.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

namespace {

using Header = PivotFixture::Header;
using Line = PivotFixture::Line;

// Members are built in declaration order, so the fixture's database exists before the DataModule.
// The constructor registers the data source, connects (stopping through qFatal on failure), then
// adds the sizes.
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

// Every sale is filed under department 销售部, so choosing that department later keeps all of them.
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

// Sizes fill x_1 upward in order; amount is the line's total as a decimal string.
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
    // Quantity is read raw, but amount goes through DisplayRole, so amounts carry the grid's
    // formatting, such as 1,040.00.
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
    // The footer text comes from the GridRole::Footer role of the named column, for example 合计
    // under goodsid and the totals under the numeric columns.
    return w.model()->headerData(w.model()->column(field), Qt::Horizontal, GridRole::Footer).toString();
}

QString title(PivotReportWindow &w, const QString &field)
{
    // The display title of a column; for size columns it can hold two lines joined by a newline.
    return w.model()->headerData(w.model()->column(field), Qt::Horizontal, Qt::DisplayRole).toString();
}

void setCombo(CriteriaStrip *strip, const QString &name, const QString &text)
{
    // Sets the edit text as typing would, without picking a row from the list.
    auto *combo = strip->findChild<QComboBox *>(name);
    QVERIFY2(combo, qPrintable(name));
    combo->setEditText(text);
}

void clickSearch(PivotReportWindow &w)
{
    // The search button sits on the goods criteria strip and is found by object name.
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
    void fitsAScreen1280Wide_data();
    void fitsAScreen1280Wide();
    void pickListsOfferTheirTables_data() { testing::addBackendRows(); }
    void pickListsOfferTheirTables();
    void typedDatesAndATypoSaySo_data() { testing::addBackendRows(); }
    void typedDatesAndATypoSaySo();
    void footersAndTitlesFit();
    void navigatorFollowsTheResult();
    void printHeaderLinesClearTheTable();
};

void PivotReportWindowTest::firstSearchRunsThenOnlyHeaderCriteriaRecompute()
{
    QFETCH(QString, backend);
    Connected c(backend);
    const PivotFamily &sales = PivotFamily::sales();
    // Sale 1 and return 2 net A001 01 to 10 - 2 = 8 pieces and 1000.00 - 200.00 = 800.00. Sale 4
    // is unaudited, so A001 02 shows only sale 3's 1 piece for 90.00.
    c.data.add(sales, sale(1, 1, "批发", {line("A001", "01", {10}, "1000.00"), line("S1", "02", {0, 3}, "150.00")}));
    c.data.add(sales, sale(2, -1, "批发", {line("A001", "01", {2}, "200.00")}));
    c.data.add(sales, sale(3, 1, "零售", {line("A001", "02", {1}, "90.00")}));
    c.data.add(sales, sale(4, 1, "零售", {line("A001", "02", {5}, "500.00")}, false));

    PivotReportWindow w(PivotReportDescription::sales(), &c.dm);
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("TForm40"));
    // Showing the window sends the Report state once; closing it adds NoWindow at the end.
    QCOMPARE(w.sentStates(), QList<int>{FrameState::Report});
    QCOMPARE(w.statusText(0), QStringLiteral("当前记录:0/0"));
    // Before any search the criteria count as changed, so the first click computes.
    QVERIFY(w.criteriaChanged());

    clickSearch(w);  // nothing touched: the first search still runs
    QCOMPARE(shown(w), QStringList({"A001 01 8 800.00", "A001 02 1 90.00", "S1 02 3 150.00"}));
    QCOMPARE(footer(w, "goodsid"), QStringLiteral("合计"));
    // 12 = 8 + 1 + 3 and 1,040.00 = 800 + 90 + 150; x_2 is 3 because only S1 has a count in its
    // second size.
    QCOMPARE(footer(w, "quantity"), QStringLiteral("12"));
    QCOMPARE(footer(w, "x_2"), QStringLiteral("3"));
    QCOMPARE(footer(w, "amount"), QStringLiteral("1,040.00"));
    // The status shows shown rows over result rows: 3/3 here, and 2/3 after the colour filter.
    QCOMPARE(w.statusText(0), QStringLiteral("当前记录:3/3"));
    QCOMPARE(w.statusText(1), QStringLiteral("查询部门：全部"));
    QVERIFY(!w.criteriaChanged());

    // Audited meanwhile; a colour-only change filters the same result.
    c.data.add(sales, sale(5, 1, "零售", {line("A001", "02", {4}, "400.00")}));
    // Sale 5 is added after the search. Since only the colour changes, the same result is filtered
    // and its 4 pieces stay out: 90.00 + 150.00 = 240.00.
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
    // A header criterion marks the criteria changed, so the next search recomputes and sale 5
    // joins A001 02: 1 + 4 pieces, 90.00 + 400.00 = 490.00.
    QVERIFY(w.criteriaChanged());
    clickSearch(w);
    QCOMPARE(shown(w), QStringList({"A001 01 8 800.00", "A001 02 5 490.00", "S1 02 3 150.00"}));
    QCOMPARE(w.statusText(1), QStringLiteral("查询部门：销售部"));
    // Type 零售 keeps sales 3 and 5 only, and both are A001 02.
    setCombo(w.headerCriteria(), "wwDBComboBox1", "零售");
    clickSearch(w);
    QCOMPARE(shown(w), QStringList({"A001 02 5 490.00"}));

    w.close();
    QCOMPARE(w.sentStates(), QList<int>({FrameState::Report, FrameState::NoWindow}));
    // The scripted prompt received no notice during the whole sequence.
    QVERIFY(c.prompt.entries().isEmpty());
}

void PivotReportWindowTest::sizeTitlesStackedAndOfTheCurrentGoods()
{
    Connected c(QStringLiteral("sqlite"));
    // The header has the default direction and no values; its line counts 1 and 2 in the first two
    // sizes.
    Header h;
    h.id = 1;
    h.type = QStringLiteral("采购");
    h.lines = {line("A001", "01", {1, 2}, {})};
    c.data.add(PivotFamily::inventory(), h);
    PivotReportWindow w(PivotReportDescription::inventory(), &c.dm);
    w.show();
    // With no current row, each size title stacks two size sets, one per line; x_4 has XL over a
    // blank line, and titleLines() is 2 to fit them.
    QCOMPARE(title(w, "x_1"), QStringLiteral("S\n28"));
    QCOMPARE(title(w, "x_4"), QStringLiteral("XL\n "));
    QCOMPARE(w.grid()->titleLines(), 2);
    clickSearch(w);
    // With no warehouse chosen, the status panel names all warehouses.
    QCOMPARE(w.statusText(1), QStringLiteral("查询仓库：全部仓库"));
    QCOMPARE(footer(w, "x_2"), QStringLiteral("2"));
    // Clicking a cell in row 0 makes that row current. The titles then show only that goods'
    // sizes, with 未定义 after the last one, and the current row is painted 221, 221, 255.
    const QModelIndex cell = w.grid()->model()->index(0, 3);
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.grid()->visualRect(cell).center());
    QCOMPARE(title(w, "x_1"), QStringLiteral("S"));
    QCOMPARE(title(w, "x_4"), QStringLiteral("XL"));
    QCOMPARE(title(w, "x_5"), QStringLiteral("未定义"));
    QCOMPARE(w.model()->data(w.model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(221, 221, 255));
}

void PivotReportWindowTest::commandNumbers_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<int>>("numbers");  // freeze, unfreeze, fit, restore, preview, print
    // Inventory has only preview and print, so two of its six numbers are non-zero; the other
    // reports map the six commands to 12 through 17.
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
    PivotReportWindow w(*PivotReportDescription::byFamily(family), &c.dm);
    const ChildCommand commands[] = {ChildCommand::Freeze,   ChildCommand::Unfreeze,     ChildCommand::FitWidths,
                                     ChildCommand::RestoreWidths, ChildCommand::PrintPreview, ChildCommand::Print};
    // Each command's number must match the data row; editing commands from Add to Audit map to 0
    // in every report.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.commandNumber(commands[i]), numbers.at(i));
    for (ChildCommand none : {ChildCommand::Add, ChildCommand::Modify, ChildCommand::Delete, ChildCommand::Save,
                              ChildCommand::Cancel, ChildCommand::Audit})
        QCOMPARE(w.commandNumber(none), 0);
    QStringList buttons;
    // Actions named Button followed by a number are the command buttons, as Button12 to Button17
    // below show. Their count matches the non-zero numbers: 2 for inventory and 6 otherwise.
    for (const QAction *a : w.findChildren<QAction *>())
        if (a->objectName().startsWith(u"Button"))
            buttons << a->objectName();
    QCOMPARE(buttons.size(), family == u"inventory" ? 2 : 6);
}

void PivotReportWindowTest::gridCommands()
{
    Connected c(QStringLiteral("sqlite"));
    // Six pieces sold for 400.00 + 80.00 = 480.00. The purchase line of 10 pieces for 600.00 gives
    // a unit price of 60.0000, so pamount is 6 × 60 = 360.00 and cross is 480.00 - 360.00 =
    // 120.00.
    c.data.add(PivotFamily::profit(), sale(1, 1, "批发", {line("A001", "01", {5}, "400.00")}));
    c.data.add(PivotFamily::profit(), sale(2, 1, "批发", {line("A001", "01", {1}, "80.00")}));
    c.data.addPurchaseLine(9, "A001", "01", 10, "600.00");
    PivotReportWindow w(PivotReportDescription::profit(), &c.dm);
    w.resize(1200, 600);
    w.show();
    clickSearch(w);
    QCOMPARE(footer(w, "pamount"), QStringLiteral("360.00"));
    QCOMPARE(footer(w, "cross"), QStringLiteral("120.00"));
    QCOMPARE(w.model()->data(w.model()->index(0, w.model()->column("unitprice")), Qt::DisplayRole).toString(),
             QStringLiteral("60.0000"));
    // With modal's column current, Button12 leaves frozenColumns equal to modal's index; Button13
    // unfreezes back to 0.
    w.grid()->setCurrentCell(0, w.model()->column("modal"));
    w.findChild<QAction *>("Button12")->trigger();
    QCOMPARE(w.grid()->frozenColumns(), w.model()->column("modal"));
    w.findChild<QAction *>("Button13")->trigger();
    QCOMPARE(w.grid()->frozenColumns(), 0);
    // Button14 fits the widths to the grid, and Button15 restores them.
    w.findChild<QAction *>("Button14")->trigger();
    QVERIFY(w.grid()->fitsToWidth());
    w.findChild<QAction *>("Button15")->trigger();
    QVERIFY(!w.grid()->fitsToWidth());
}

void PivotReportWindowTest::printTextsTakeTheCriteria()
{
    Connected c(QStringLiteral("sqlite"));
    {
        // The window is never shown or searched; print texts come from the criteria exactly as
        // set.
        PivotReportWindow w(PivotReportDescription::inventory(), &c.dm);
        setCombo(w.headerCriteria(), "wwDBLookupComboDlg2", "总仓");
        setCombo(w.headerCriteria(), "wwDBComboBox2", "盘亏");
        setCombo(w.goodsCriteria(), "ColourCriterion", "01");
        // In the header line each label is followed by its criterion text, which is empty when
        // unset. The footer holds today's date and a fixed tag.
        const GridPrintJob::Texts t = w.printTexts();
        QCOMPARE(t.title, QStringLiteral("库存余额明细查询表"));
        QCOMPARE(t.headerLine, QStringLiteral("仓库名称：总仓  类别：盘亏 货品名称：    货品颜色：01    方式：   品牌名称："));
        QCOMPARE(t.footer, QStringList({"打印日期：" + QDate::currentDate().toString("yyyy-MM-dd"), "[QELNA]"}));
    }
    {
        PivotReportWindow w(PivotReportDescription::purchase(), &c.dm);
        // The purchase header line is two lines joined by a newline; printHeaderLinesClearTheTable
        // checks that they print as separate texts above the table.
        w.headerCriteria()->findChild<DatePicker *>("wwDBDateTimePicker1")->setValue(QDate(2026, 3, 1));
        // A quote inside the supplier name is printed as typed.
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
    // Summed over colours, the quantities are A001 2 + 2 = 4, B7 3 and C9 1. The purchase lines
    // below set unit costs of 10.00, 200.00 and 60.00.
    c.data.add(PivotFamily::profit(), sale(1, 1, "批发", {line("A001", "01", {2}, "100.00"), line("A001", "02", {2}, "100.00"),
                                                         line("B7", "01", {3}, "900.00"), line("C9", "01", {1}, "50.00")}));
    c.data.addPurchaseLine(9, "A001", "01", 1, "10.00");
    c.data.addPurchaseLine(9, "A001", "02", 1, "10.00");
    c.data.addPurchaseLine(9, "B7", "01", 1, "200.00");
    c.data.addPurchaseLine(9, "C9", "01", 1, "60.00");
    PivotReportWindow w(PivotReportDescription::profit(), &c.dm);
    w.resize(1200, 600);
    w.show();
    clickSearch(w);
    // Reads the first bar series against the vertical category axis and lists goods and value
    // pairs, taking the first word of each category label as the goods code; a missing series or
    // axis gives an empty list.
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
    // Measure 0 ranks by quantity, and A001 leads only because its two colours are summed.
    QCOMPARE(bars(chart), (QStringList{"A001 4", "B7 3", "C9 1"}));
    chart->showMeasure(1);  // margin: B7 300, A001 160, C9 -10
    QCOMPARE(bars(chart), (QStringList{"B7 300", "A001 160", "C9 -10"}));
    if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
        chart->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/TForm46-chart.png");
    chart->close();

    // Narrowing the goods criterion to A001 limits the chart to the shown rows, which leaves one
    // bar.
    setCombo(w.goodsCriteria(), w.description().goodsControl, QStringLiteral("A001"));
    clickSearch(w);
    chart = w.showChart();
    QCOMPARE(bars(chart), QStringList{"A001 4"});
    chart->close();

    // Whether a chart button exists follows chartMeasures, as fitsAScreen1280Wide checks; the
    // inventory window has none.
    PivotReportWindow inventory(PivotReportDescription::inventory(), &c.dm);
    QVERIFY(!inventory.findChild<QToolButton *>("ChartButton"));
    QVERIFY(w.findChild<QToolButton *>("ChartButton"));
}

// At 1280 pixels every button of each report window lies inside it; in the
// main window's client area the window takes that area, not the screen.
void PivotReportWindowTest::fitsAScreen1280Wide_data()
{
    QTest::addColumn<QString>("family");
    for (const char *family : {"inventory", "sales", "purchase", "profit"})
        QTest::newRow(family) << family;
}

void PivotReportWindowTest::fitsAScreen1280Wide()
{
    QFETCH(QString, family);
    Connected c(QStringLiteral("sqlite"));
    const PivotReportDescription &d = *PivotReportDescription::byFamily(family);
    {
        PivotReportWindow w(d, &c.dm);
        // The minimum size must already fit within 1280 pixels; on failure the message gives the
        // width found.
        QVERIFY2(w.minimumSizeHint().width() <= 1280, qPrintable(QString::number(w.minimumSizeHint().width())));
        w.resize(1280, 1024);
        w.show();
        QCOMPARE(w.width(), 1280);
        QStringList named;
        // Every visible button, except those whose parent is a header view, must lie inside the
        // window's rect once mapped to its coordinates.
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || qobject_cast<QHeaderView *>(b->parentWidget()))
                continue;
            const QRect at(b->mapTo(&w, QPoint(0, 0)), b->size());
            QVERIFY2(w.rect().contains(at), qPrintable(b->objectName() + b->toolTip()));
            named << b->objectName();
        }
        // Search, clear and export buttons are required in every report; the chart button is
        // required only where the description lists chart measures.
        for (const char *button : {"SearchButton", "ClearButton", "ExportButton"})
            QVERIFY2(named.contains(QLatin1String(button)), button);
        QCOMPARE(named.contains(QStringLiteral("ChartButton")), !d.chartMeasures.isEmpty());
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/" + d.objectName + "-1280.png");
    }
    // In an MDI area of 1100 × 900 the sub-window takes the whole viewport, and the report must be
    // no wider than the area.
    QMdiArea area;
    area.resize(1100, 900);
    area.show();
    // addSubWindow makes the area the window's owner, so the window is not deleted here.
    auto *w = new PivotReportWindow(d, &c.dm);
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->show();
    QCOMPARE(sub->geometry(), area.viewport()->rect());
    QVERIFY(w->width() <= 1100);
}

// The criteria lists hold the rows of their tables (suspended ones left
// out), goods and colours with their names; typing narrows them.
void PivotReportWindowTest::pickListsOfferTheirTables()
{
    QFETCH(QString, backend);
    Connected c(backend);
    // Customer 03 carries stopflag, so it is expected to be absent from the customer list.
    c.data.insert("客户", {{"code", "01"}, {"customer", "华联商厦"}});
    c.data.insert("客户", {{"code", "02"}, {"customer", "东方百货"}});
    c.data.insert("客户", {{"code", "03"}, {"customer", "停用客户"}, {"stopflag", true}});
    c.data.insert("部门", {{"code", "01"}, {"department", "销售部"}});
    c.data.insert("员工", {{"code", "01"}, {"employee", "张三"}});
    c.data.insert("仓库", {{"code", "01"}, {"warehousename", "总仓"}});
    c.data.insert("colour", {{"No", "1"}, {"color", "白色"}, {"colorNO", "01"}});
    c.data.insert("colour", {{"No", "2"}, {"color", "黑色"}, {"colorNO", "02"}});
    c.data.insert("品牌", {{"brand", "天虹"}});
    // Lists one column of a combo's model; column 1 holds the names beside the goods and colour
    // codes. A missing combo yields "no <name>", so the comparison fails showing the name.
    const auto rows = [](CriteriaStrip *strip, const QString &name, int column = 0) {
        QStringList out;
        const QComboBox *combo = strip->findChild<QComboBox *>(name);
        if (!combo)
            return QStringList{QStringLiteral("no ") + name};
        for (int r = 0; r < combo->model()->rowCount(); ++r)
            out << combo->model()->index(r, column).data().toString();
        return out;
    };
    PivotReportWindow sales(PivotReportDescription::sales(), &c.dm);
    // Each list starts with an empty row before the table's rows.
    QCOMPARE(rows(sales.headerCriteria(), "wwDBLookupComboDlg2"), (QStringList{"", "华联商厦", "东方百货"}));
    QCOMPARE(rows(sales.headerCriteria(), "wwDBLookupComboDlg1"), (QStringList{"", "销售部"}));
    QCOMPARE(rows(sales.headerCriteria(), "wwDBLookupComboDlg3"), (QStringList{"", "张三"}));
    QCOMPARE(rows(sales.headerCriteria(), "wwDBComboBox1"), (QStringList{"", "零售", "批发"}));
    // No goods are inserted here, so A001, B7 and S1 come from what Connected set up; A001 and S1
    // share a name.
    QCOMPARE(rows(sales.goodsCriteria(), "GoodsCriterion"), (QStringList{"", "A001", "B7", "S1"}));
    QCOMPARE(rows(sales.goodsCriteria(), "GoodsCriterion", 1), (QStringList{"", "衬衫", "牛仔裤", "衬衫"}));
    QCOMPARE(rows(sales.goodsCriteria(), "ColourCriterion"), (QStringList{"", "01", "02"}));
    QCOMPARE(rows(sales.goodsCriteria(), "ColourCriterion", 1), (QStringList{"", "白色", "黑色"}));
    QCOMPARE(rows(sales.goodsCriteria(), "BrandCriterion"), (QStringList{"", "天虹"}));
    PivotReportWindow inventory(PivotReportDescription::inventory(), &c.dm);
    // In the inventory window the second lookup lists warehouses.
    QCOMPARE(rows(inventory.headerCriteria(), "wwDBLookupComboDlg2"), (QStringList{"", "总仓"}));

    // Typing narrows the list to the values holding what is typed.
    sales.show();
    auto *customer = sales.headerCriteria()->findChild<QComboBox *>("wwDBLookupComboDlg2");
    for (const QChar ch : QStringLiteral("百货"))
        QTest::sendKeyEvent(QTest::Click, customer->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QCompleter *completer = customer->completer();
    // 东方百货 holds 百货 after its first two characters, so a prefix match would offer nothing; exactly
    // one completion is expected.
    QCOMPARE(completer->completionCount(), 1);
    QCOMPARE(completer->currentCompletion(), QStringLiteral("东方百货"));
    QVERIFY(c.prompt.entries().isEmpty());
    // The goods popup is pictured only for sqlite and only when DURORA_SCREENSHOTS names a folder.
    if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS") && backend == u"sqlite") {
        sales.resize(1280, 700);
        auto *goods = sales.goodsCriteria()->findChild<QComboBox *>("GoodsCriterion");
        goods->showPopup();
        QApplication::processEvents();
        goods->view()->window()->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/goods-picklist.png");
        goods->hidePopup();
    }
}

// Report dates typed as the clerk types them select the documents; a
// search that finds nothing says so.
void PivotReportWindowTest::typedDatesAndATypoSaySo()
{
    QFETCH(QString, backend);
    Connected c(backend);
    Header march = sale(1, 1, "批发", {line("A001", "01", {2}, "200.00")});
    Header april = sale(2, 1, "批发", {line("A001", "01", {5}, "500.00")});
    // Only April's header gets an explicit date. The first search expects March's header inside
    // 2026-03-01 to 2026-03-31 and April's header outside it.
    april.date = QDate(2026, 4, 2);
    c.data.add(PivotFamily::sales(), march);
    c.data.add(PivotFamily::sales(), april);
    PivotReportWindow w(PivotReportDescription::sales(), &c.dm);
    w.show();
    auto *from = w.headerCriteria()->findChild<DatePicker *>("wwDBDateTimePicker1");
    auto *to = w.headerCriteria()->findChild<DatePicker *>("wwDBDateTimePicker2");
    // A two-digit year with dashes and eight bare digits are both accepted as dates.
    QTest::keyClicks(from->lineEdit(), QStringLiteral("26-03-01"));
    QTest::keyClicks(to->lineEdit(), QStringLiteral("20260331"));
    clickSearch(w);
    QCOMPARE(shown(w), QStringList{"A001 01 2 200.00"});
    to->lineEdit()->selectAll();
    // Moving the end date to 2026-04-02 marks the criteria changed, and the recomputed row adds
    // both sales: 2 + 5 = 7 pieces, 700.00.
    QTest::keyClicks(to->lineEdit(), QStringLiteral("260402"));
    QVERIFY(w.criteriaChanged());
    clickSearch(w);
    QCOMPARE(shown(w), QStringList{"A001 01 7 700.00"});
    QVERIFY(c.prompt.entries().isEmpty());

    // A date that is none stops the search with the notice.
    to->lineEdit()->selectAll();
    // February 30 does not exist, so the notice is raised and the picker keeps 2026-04-02.
    QTest::keyClicks(to->lineEdit(), QStringLiteral("2026-02-30"));
    clickSearch(w);
    QCOMPARE(c.prompt.texts(), QStringList{DatePicker::invalidText()});
    QCOMPARE(to->value(), QDate(2026, 4, 2));
    // Clearing the prompt means the next check sees only the next notice.
    c.prompt.clear();

    // A misspelt customer finds nothing, and the window says so.
    setCombo(w.headerCriteria(), "wwDBLookupComboDlg2", "华联商夏");
    // No customer matches the misspelt name, so the grid is empty and the no-rows notice appears
    // under the default caption.
    clickSearch(w);
    QCOMPARE(w.model()->rowCount(), 0);
    QCOMPARE(c.prompt.texts(), QStringList{PivotReportWindow::noRowsText()});
    QCOMPARE(c.prompt.entries().first().caption, Prompt::defaultCaption());
    QCOMPARE(PivotReportWindow::noRowsText(), QStringLiteral("没有符合条件的记录"));
}

// Footer totals of six digits and "未定义" size titles are shown whole.
void PivotReportWindowTest::footersAndTitlesFit()
{
    Connected c(QStringLiteral("sqlite"));
    // Direction -1 makes every figure negative: quantity -(123456 + 2 + 1 + 1) = -123460, and
    // amount -(250000.00 + 10.00 + 10.00) = -250,020.00.
    c.data.add(PivotFamily::sales(), sale(1, -1, "批发", {line("B7", "01", {123456, 2}, "250000.00"),
                                                        line("A001", "01", {1}, "10.00")}));
    c.data.add(PivotFamily::sales(), sale(2, -1, "批发", {line("A001", "02", {1}, "10.00")}));
    PivotReportWindow w(PivotReportDescription::sales(), &c.dm);
    w.resize(1280, 700);
    w.show();
    clickSearch(w);
    QCOMPARE(footer(w, "amount"), QStringLiteral("-250,020.00"));
    QCOMPARE(footer(w, "quantity"), QStringLiteral("-123460"));
    DataGrid *grid = w.grid();
    // Footers are measured in the bold grid font plus 6 pixels, the room each column width must
    // leave.
    QFont bold = grid->font();
    bold.setBold(true);
    for (const char *field : {"amount", "quantity", "x_1"}) {
        const int column = w.model()->column(field);
        QVERIFY2(grid->columnWidth(column) >= QFontMetrics(bold).horizontalAdvance(footer(w, field)) + 6, field);
    }

    // Clicking the trousers (three sizes) titles the fourth column "未定义".
    int row = 0;
    // B7's row is found by its goods code rather than by position.
    while (w.model()->value(row, "goodsid").toString() != u"B7")
        ++row;
    const QModelIndex cell = grid->model()->index(row, w.model()->column("modal"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // B7's sizes are titled 28 to 30 across the first three columns.
    QCOMPARE(title(w, "x_1"), QStringLiteral("28"));
    QCOMPARE(title(w, "x_3"), QStringLiteral("30"));
    for (int k = 4; k <= 8; ++k) {
        const QString field = QStringLiteral("x_%1").arg(k);
        QCOMPARE(title(w, field), QStringLiteral("未定义"));
        // Each 未定义 title must fit in the header font plus 6 pixels.
        const int width = grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("未定义")) + 6;
        QVERIFY2(grid->columnWidth(w.model()->column(field)) >= width, qPrintable(field));
    }
    // Restoring the widths keeps them readable.
    w.findChild<QAction *>("Button15")->trigger();
    QVERIFY(grid->columnWidth(w.model()->column("amount")) >= QFontMetrics(bold).horizontalAdvance(footer(w, "amount")) + 6);
    if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
        w.grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/TForm40-footers.png");
}

// The main window's navigator moves through the result rows.
void PivotReportWindowTest::navigatorFollowsTheResult()
{
    Connected c(QStringLiteral("sqlite"));
    // A001 01 appears in both sales and is summed, so the result has three rows: A001 01, A001 02
    // and S1 01.
    c.data.add(PivotFamily::sales(), sale(1, 1, "批发", {line("A001", "01", {1}, "1.00"), line("A001", "02", {1}, "1.00"),
                                                       line("S1", "01", {1}, "1.00")}));
    c.data.add(PivotFamily::sales(), sale(2, 1, "批发", {line("A001", "01", {1}, "1.00")}));
    PivotReportWindow w(PivotReportDescription::sales(), &c.dm);
    w.show();
    QCOMPARE(w.navigatorView(), static_cast<QAbstractItemView *>(w.grid()));
    QWidget holder;
    RecordNavigator navigator(&holder);
    navigator.setView(w.navigatorView());
    // Gives the enabled state of first, prior, next and last as four digits, with 1 for enabled.
    const auto enabled = [&holder] {
        QString out;
        for (const char *name : {"navigatorFirst", "navigatorPrior", "navigatorNext", "navigatorLast"})
            out += holder.findChild<QAction *>(name)->isEnabled() ? u'1' : u'0';
        return out;
    };
    // Before a search the result is empty and nothing is enabled.
    QCOMPARE(enabled(), QStringLiteral("0000"));
    clickSearch(w);
    QCOMPARE(w.model()->rowCount(), 3);
    w.grid()->setCurrentSourceRow(0);
    // On the first row only next and last are enabled; the middle row enables all four, and the
    // last row only first and prior.
    QCOMPARE(enabled(), QStringLiteral("0011"));
    holder.findChild<QAction *>("navigatorNext")->trigger();
    QCOMPARE(w.grid()->currentSourceRow(), 1);
    QCOMPARE(enabled(), QStringLiteral("1111"));
    holder.findChild<QAction *>("navigatorLast")->trigger();
    QCOMPARE(w.grid()->currentSourceRow(), 2);
    QCOMPARE(enabled(), QStringLiteral("1100"));
    holder.findChild<QAction *>("navigatorFirst")->trigger();
    QCOMPARE(w.grid()->currentSourceRow(), 0);
    // The highlighted row follows.
    QCOMPARE(w.model()->data(w.model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(221, 221, 255));
}

// Both criteria lines of a printed report sit above the table.
void PivotReportWindowTest::printHeaderLinesClearTheTable()
{
    Connected c(QStringLiteral("sqlite"));
    Header h = sale(1, 1, "批发", {line("A001", "01", {1, 2, 3}, "60.00"), line("B7", "02", {4}, "40.00")});
    // The employee value lets the 经手人 criterion select this header.
    h.values.insert(QStringLiteral("employee"), QStringLiteral("张三"));
    c.data.add(PivotFamily::sales(), h);
    PivotReportWindow w(PivotReportDescription::sales(), &c.dm);
    w.show();
    setCombo(w.headerCriteria(), "wwDBLookupComboDlg3", "张三");
    clickSearch(w);
    QCOMPARE(w.model()->rowCount(), 2);
    QTemporaryDir dir;
    // A landscape PDF at 300 dpi gives layout a real page on which to place the header texts and
    // the table cells.
    QPdfWriter pdf(dir.filePath(QStringLiteral("sales.pdf")));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(300);
    const QList<GridPrintJob::Page> pages = GridPrintJob(*w.grid(), w.printTexts()).layout(&pdf);
    QVERIFY(!pages.isEmpty());
    // The table's top is the highest cell on page one, and every text must end above it.
    int tableTop = INT_MAX;
    for (const GridPrintJob::Cell &cell : pages.first().cells)
        tableTop = qMin(tableTop, cell.rect.top());
    int firstLine = -1;
    int employeeLine = -1;
    for (const GridPrintJob::Cell &text : pages.first().texts) {
        QVERIFY2(text.rect.bottom() < tableTop, qPrintable(text.text));
        if (text.text.startsWith(u"开始日期："))
            firstLine = text.rect.top();
        if (text.text.startsWith(u"经手人："))
            employeeLine = text.rect.top();
        // No text may hold a newline: the two-line header is laid out as separate texts, with the
        // employee line below the date line.
        QVERIFY2(!text.text.contains(u'\n'), qPrintable(text.text));
    }
    QVERIFY(firstLine > 0);
    QVERIFY(employeeLine > firstLine);
    QVERIFY(std::any_of(pages.first().texts.cbegin(), pages.first().texts.cend(),
                        [](const GridPrintJob::Cell &t) { return t.text == u"经手人：张三"; }));

    // "打印预览" opens the preview at the page's width.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    // The preview dialog is expected as the active modal widget. The zero-delay timer fires once
    // its event loop runs, reads the zoom mode and rejects the dialog so trigger() can return.
    QTimer::singleShot(0, this, [&zoom] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        zoom = dialog->findChild<QPrintPreviewWidget *>()->zoomMode();
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
            dialog->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/TForm40-preview.png");
        dialog->reject();
    });
    // Button17 is the sales preview command, as listed in commandNumbers_data.
    w.findChild<QAction *>("Button17")->trigger();
    QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
}
