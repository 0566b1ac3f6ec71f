/*
 * Builds the four report descriptions (inventory, sales, purchase and gross profit). Each is built
 * once, in a function-local static, the first time it is asked for, and the returned reference
 * lives for the rest of the program. The helpers in the anonymous namespace hold what the reports
 * share: the date range, the goods box with its four criteria and the size columns. For the three
 * trade reports they also hold the header criteria, their column map, the print placeholders and
 * the command numbers. Control names tie the parts together: a criterion's name must reappear as a
 * key of headerColumns, a value of placeholders, or one of the date, goods or status controls for
 * the window to read it.
 */
#include "client/reports/PivotReportDescription.h"

#include "client/documents/DescriptionParts.h"

namespace {

using Col = PivotReportDescription::Column;
using Cmd = PivotReportDescription::Command;

using DescriptionParts::combo;
using DescriptionParts::lookupCriterion;

// The reports' pickers are the first two of their window.
CriterionDescription dates()
{
    // The pickers get the same names that each report later stores in dateFrom and dateTo, which
    // is how the window finds their dates.
    CriterionDescription c = DescriptionParts::dateRange(QStringLiteral("日    期"));
    c.name = QStringLiteral("wwDBDateTimePicker1");
    c.toName = QStringLiteral("wwDBDateTimePicker2");
    return c;
}

void goodsBox(PivotReportDescription &d, const QStringList &labels)
{
    // The order is relied on below: index 0 is goods, 1 colour, 2 brand and 3 the sale kind, and
    // the labels passed in are applied in that same order.
    d.goodsCriteria = {lookupCriterion("", "GoodsCriterion", "wwTable31", "goodsid"),
                       lookupCriterion("", "ColourCriterion", "wwTable8", "colorNO"),
                       lookupCriterion("", "BrandCriterion", "wwTable4", "brand"),
                       combo("", "KindCriterion", {QStringLiteral("自己销"), QStringLiteral("代销")})};
    d.goodsCriteria[0].detailField = QStringLiteral("name");   // "货品编码" and "货品名称"
    d.goodsCriteria[1].detailField = QStringLiteral("color");  // "色号" and "颜色"
    // Only as many criteria are relabelled as labels are given; the rest keep the empty label they
    // were built with.
    for (int i = 0; i < labels.size(); ++i)
        d.goodsCriteria[i].label = labels.at(i);
    d.goodsControl = QStringLiteral("GoodsCriterion");
    d.colourControl = QStringLiteral("ColourCriterion");
    d.brandControl = QStringLiteral("BrandCriterion");
    d.kindControl = QStringLiteral("KindCriterion");
}

QList<Col> sizeColumns()
{
    QList<Col> c;
    // Builds eight size columns, x_1 to x_8. Each has an empty title so the grid titles it by size
    // name, is summed in the footer and is six characters wide.
    for (int i = 1; i <= 8; ++i)
        c << Col{QStringLiteral("x_%1").arg(i), {}, false, false, true, 6};
    return c;
}

const QString kFooter = QStringLiteral("打印日期：%[today]     [QELNA]");
// This is the second print line of all three trade reports. Every %[...] name in it has an entry
// in tradeHeader's placeholders, so all of them are filled from the criteria.
const QString kSalesLine2 =
    QStringLiteral("经手人：%[employee]     货品名称：%[name]    货品颜色：%[colorno]    方式：%[kind]   品牌名称：%[brand]");

// Sales, purchase and gross profit share their header criteria but the partner.
void tradeHeader(PivotReportDescription &d, const CriterionDescription &partner, const QString &partnerColumn,
                 const QStringList &types)
{
    // The partner lookup sits third, between department and type; the profit report relies on this
    // order when it relabels headerCriteria[3], the type combo.
    d.headerCriteria = {dates(), lookupCriterion("部门名称", "wwDBLookupComboDlg1", "wwTable33", "department"), partner,
                        combo("类 别", "wwDBComboBox1", types),
                        lookupCriterion("经 手 人", "wwDBLookupComboDlg3", "wwTable34", "employee")};
    // Keys are control names and values are result columns; the partner's key is the name of the
    // lookup passed in, so it follows whatever name the caller gave it.
    d.headerColumns = {{"wwDBLookupComboDlg1", "department"}, {partner.name, partnerColumn},
                       {"wwDBComboBox1", "type"}, {"wwDBLookupComboDlg3", "employee"}};
    d.dateFrom = QStringLiteral("wwDBDateTimePicker1");
    d.dateTo = QStringLiteral("wwDBDateTimePicker2");
    goodsBox(d, {QStringLiteral("货品"), QStringLiteral("颜色"), QStringLiteral("品牌"), QStringLiteral("性质")});
    d.statusPrefix = QStringLiteral("查询部门：");
    d.statusControl = QStringLiteral("wwDBLookupComboDlg1");
    d.statusAll = QStringLiteral("查询部门：全部");
    d.printFooter = kFooter;
    // The partner's own placeholder is missing here; each caller adds it under its partner column
    // name.
    d.placeholders = {{"begintime", "wwDBDateTimePicker1"}, {"endtime", "wwDBDateTimePicker2"},
                      {"type", "wwDBComboBox1"}, {"department", "wwDBLookupComboDlg1"},
                      {"employee", "wwDBLookupComboDlg3"}, {"name", "GoodsCriterion"}, {"colorno", "ColourCriterion"},
                      {"kind", "KindCriterion"}, {"brand", "BrandCriterion"}};
    // Each command maps to a fixed number, and commandNumber yields 0 for a command left out of
    // this map.
    d.commands = {{Cmd::Freeze, 12}, {Cmd::Unfreeze, 13}, {Cmd::Fit, 14},
                  {Cmd::Restore, 15}, {Cmd::Preview, 17}, {Cmd::Print, 16}};
}

QList<Col> tradeColumns()
{
    QList<Col> c = {{"goodsid", "货品编码", false, false, false, 10}, {"name", "货品名称", false, false, false, 16},
                    {"modal", "货品型号", false, false, false, 10},  {"unit", "单  位", false, false, false, 5},
                    {"colorno", "颜  色", false, false, false, 6},   {"boxqty", "箱  数", true}};
    // The size columns go between box quantity and quantity, so in grid order the size positions
    // follow the hidden box column.
    c << sizeColumns();
    c << Col{"quantity", "数  量", false, false, true, 7};
    return c;
}

}  // namespace

const PivotReportDescription &PivotReportDescription::inventory()
{
    static const PivotReportDescription d = [] {
        PivotReportDescription d;
        d.objectName = QStringLiteral("TForm35");
        d.caption = QStringLiteral("库存综合查询表");
        d.menuId = QStringLiteral("404");
        d.family = &PivotFamily::inventory();
        CriterionDescription warehouse = lookupCriterion("仓库名称", "wwDBLookupComboDlg2", "wwTable112", "warehousename");
        // Unlike the trade reports, the warehouse comes first and the dates last, and
        // headerColumns below maps only warehouse and type.
        d.headerCriteria = {warehouse,
                            combo("类  别", "wwDBComboBox2",
                                  {"采购", "采购退货", "销售", "销售退货", "转仓进仓", "转仓出仓", "盘盈", "盘亏", "初始库存"}),
                            dates()};
        d.headerColumns = {{"wwDBLookupComboDlg2", "warehouse"}, {"wwDBComboBox2", "type"}};
        d.dateFrom = QStringLiteral("wwDBDateTimePicker1");
        d.dateTo = QStringLiteral("wwDBDateTimePicker2");
        goodsBox(d, {QStringLiteral("货品名称"), QStringLiteral("颜    色"), QStringLiteral("品    牌"),
                     QStringLiteral("销售性质")});
        d.columns = {{"goodsid", "货品编码", false, false, false, 10}, {"name", "货品名称", false, false, false, 16},
                     {"modal", "型   号", false, false, false, 10},   {"unit", "单位", false, false, false, 5},
                     {"colorno", "色号", false, false, false, 6},     {"boxqty", "箱数", true}};
        d.columns << sizeColumns();
        d.columns << Col{"quantity", "数量", false, false, true, 7};
        d.statusPrefix = QStringLiteral("查询仓库：");
        d.statusControl = QStringLiteral("wwDBLookupComboDlg2");
        d.statusAll = QStringLiteral("查询仓库：全部仓库");
        d.printTitle = QStringLiteral("库存余额明细查询表");
        d.printLines = {QStringLiteral("仓库名称：%[warehouse]  类别：%[type] 货品名称：%[name]    货品颜色：%[colorno]    "
                                       "方式：%[kind]   品牌名称：%[brand]")};
        d.printFooter = kFooter;
        d.placeholders = {{"warehouse", "wwDBLookupComboDlg2"}, {"type", "wwDBComboBox2"}, {"name", "GoodsCriterion"},
                          {"colorno", "ColourCriterion"},       {"kind", "KindCriterion"}, {"brand", "BrandCriterion"}};
        // Only preview and print are numbered here, so commandNumber gives 0 for freeze, unfreeze,
        // fit and restore.
        d.commands = {{Command::Preview, 13}, {Command::Print, 12}};
        // Closing this window sends no state.
        d.sendsCloseState = false;
        return d;
    }();
    return d;
}

const PivotReportDescription &PivotReportDescription::sales()
{
    static const PivotReportDescription d = [] {
        PivotReportDescription d;
        d.objectName = QStringLiteral("TForm40");
        d.caption = QStringLiteral("销售综合查询报表");
        d.menuId = QStringLiteral("302");
        d.family = &PivotFamily::sales();
        tradeHeader(d, lookupCriterion("客户名称", "wwDBLookupComboDlg2", "wwTable110", "customer"), QStringLiteral("customer"),
                    {QStringLiteral("零售"), QStringLiteral("批发")});
        // This is added after tradeHeader so that %[customer] in the first print line is filled
        // from the partner lookup.
        d.placeholders.insert(QStringLiteral("customer"), QStringLiteral("wwDBLookupComboDlg2"));
        d.columns = tradeColumns();
        d.columns << Col{"amount", "金  额", false, true, true, 12};
        // Two chart measures make the window offer the top-goods chart; inventory sets none and so
        // gets no chart button.
        d.chartMeasures = {{QStringLiteral("quantity"), QStringLiteral("数量")}, {QStringLiteral("amount"), QStringLiteral("金额")}};
        d.printTitle = QStringLiteral("销售综合查询表");
        d.printLines = {QStringLiteral("开始日期：%[begintime]  结束日期：%[endtime] 客户名称：%[customer] 类别：%[type] "
                                       "部门名称：%[department]"),
                        kSalesLine2};
        return d;
    }();
    return d;
}

const PivotReportDescription &PivotReportDescription::purchase()
{
    static const PivotReportDescription d = [] {
        PivotReportDescription d;
        d.objectName = QStringLiteral("TForm44");
        d.caption = QStringLiteral("采购综合查询报表");
        d.menuId = QStringLiteral("202");
        d.family = &PivotFamily::purchase();
        tradeHeader(d, lookupCriterion("厂商名称", "wwDBLookupComboDlg2", "wwTable111", "suppier"), QStringLiteral("supplier"),
                    {QStringLiteral("采购"), QStringLiteral("采购退货")});
        // As for sales, this is keyed supplier to match %[supplier] in the first print line.
        d.placeholders.insert(QStringLiteral("supplier"), QStringLiteral("wwDBLookupComboDlg2"));
        d.columns = tradeColumns();
        d.columns << Col{"amount", "金  额", false, true, true, 12};
        d.printTitle = QStringLiteral("采购综合查询表");
        d.printLines = {QStringLiteral("开始日期：%[begintime]  结束日期：%[endtime] 厂商名称：%[supplier] 类别：%[type] "
                                       "部门名称：%[department]"),
                        kSalesLine2};
        return d;
    }();
    return d;
}

const PivotReportDescription &PivotReportDescription::profit()
{
    static const PivotReportDescription d = [] {
        PivotReportDescription d;
        d.objectName = QStringLiteral("TForm46");
        d.caption = QStringLiteral("销售毛利明细表");
        d.menuId = QStringLiteral("502");
        d.family = &PivotFamily::profit();
        tradeHeader(d, lookupCriterion("客户名称", "wwDBLookupComboDlg2", "wwTable110", "customer"), QStringLiteral("customer"),
                    {QStringLiteral("零售"), QStringLiteral("批发")});
        // Index 3 is the type combo from tradeHeader; only its label changes, and the choices stay
        // retail and wholesale.
        d.headerCriteria[3].label = QStringLiteral("类  别");
        d.placeholders.insert(QStringLiteral("customer"), QStringLiteral("wwDBLookupComboDlg2"));
        d.columns = tradeColumns();
        // Cost amount, sales amount and gross margin are money columns summed in the footer; band
        // and kind follow as hidden columns.
        d.columns << Col{"unitprice", "平均成本", false, false, false, 10} << Col{"pamount", "成本金额", false, true, true, 12}
                  << Col{"amount", "销售金额", false, true, true, 12} << Col{"cross", "销售毛利", false, true, true, 12}
                  << Col{"band", {}, true} << Col{"kind", {}, true};
        // The chart ranks goods by quantity or by gross margin, not by sales amount.
        d.chartMeasures = {{QStringLiteral("quantity"), QStringLiteral("数量")}, {QStringLiteral("cross"), QStringLiteral("毛利")}};
        d.printTitle = QStringLiteral("销售毛利表");
        d.printLines = {QStringLiteral("开始日期：%[begintime]  结束日期：%[endtime] 客户名称：%[customer] 类别：%[type] "
                                       "部门名称：%[department]"),
                        kSalesLine2};
        return d;
    }();
    return d;
}

const PivotReportDescription *PivotReportDescription::byFamily(const QString &familyName)
{
    // Checks the four reports in turn and gives null when no family has that name; a call can
    // build any descriptions not built yet.
    for (const PivotReportDescription *d : {&inventory(), &sales(), &purchase(), &profit()})
        if (d->family->name == familyName)
            return d;
    return nullptr;
}
