/*
 * Builds the descriptions for the sales delivery and sales return windows. Each maker sets the
 * caption, kind, window, datasets, criteria, editors and commands, then calls commonParts, which
 * derives the tabs and print title from the caption and adds columns, the price field and print
 * placeholders. The delivery flag adds two hidden line columns that the return lacks. delivery()
 * and salesReturn() build their description once and share it.
 */
#include "client/trade/SalesDocuments.h"

#include "client/documents/DescriptionParts.h"
#include "engine/trade/TradeKinds.h"

namespace SalesDocuments {

namespace {

using D = DocumentDescription;
using C = DocumentDescription::Command;
using namespace DescriptionParts;

QList<D::Column> listColumns()
{
    // The other-costs column is totalled but hidden from the list.
    D::Column other = summed(column("otheramount", "其他费用"));
    other.hidden = true;
    return {listNumber(),
            column("type", "类型"),
            column("date", "日期"),
            column("customer", "客户名称"),
            column("department", "部门名称"),
            column("employee", "经手人"),
            summed(column("quantitysum", "数量")),
            summed(column("discountsum", "折扣金额")),
            summed(column("amountsum", "金额")),
            column("warehouse", "仓库名称"),
            hidden("invoicetype", "发票类型"),
            hidden("taxrate", "税率"),
            other,
            column("madeby", "制单"),
            column("audit", "审核"),
            column("memo", "备注", 175)};
}

// The quantity follows the sizes; the unit price and the discount rate are typed.
QList<D::Column> lineColumns(bool delivery)
{
    QList<D::Column> cols = goodsAndSizes();
    // The discount amount is read-only and totalled, computed from the typed unit price and rate.
    cols << summed(readOnly("quantity", "数量")) << column("unitprice", "单价") << column("discountrate", "折扣")
         << summed(readOnly("discount", "折扣金额"));
    // Only the delivery carries a hidden otherdiscount column, placed before amount, so the column
    // positions after the discount differ between the two kinds.
    if (delivery)
        cols << hidden("otherdiscount", "其他金额");
    cols << summed(readOnly("amount", "金额")) << column("memo", "备注");
    // The delivery also adds a hidden sizeindex as its last column.
    if (delivery)
        cols << hidden("sizeindex", "尺码索引");
    return cols;
}

QList<D::Editor> editors(const QString &noLabel, const QStringList &types)
{
    auto hide = [](D::Editor e) {
        e.hidden = true;
        return e;
    };
    // Fixed order for both kinds: number, type, date, customer, department, employee, memo, then
    // the three hidden editors.
    return {numberEditor(noLabel),
            editor(D::Editor::Control::Combo, "类    别", "type", 0, types),
            editor(D::Editor::Control::Date, "日    期", "date", 0),
            lookup("客户名称", "customer", 0, "wwTable110", "customer", "客户名称"),
            departmentLookup(1),
            employeeLookup(1),
            editor(D::Editor::Control::Text, "备    注", "memo", 1),
            hide(editor(D::Editor::Control::Text, "税率", "taxrate", 1)),
            hide(editor(D::Editor::Control::Text, "其他费用", "otheramount", 1)),
            hide(editor(D::Editor::Control::Combo, "发票类型", "invoicetype", 1, {"增值税发票", "普通发票", "收据"}))};
}

void commonParts(D &d, bool delivery)
{
    // The tabs are derived from the caption, so the makers must set caption before calling this.
    d.listTab = d.caption + QStringLiteral("列表");
    d.documentTab = d.caption + QStringLiteral("单据");
    d.goodsPriceField = QStringLiteral("retailprice");
    d.listColumns = listColumns();
    d.lineColumns = lineColumns(delivery);
    d.printTitle = d.caption;
    // The return prints the delivery's labels; the customer fills %[warehouse].
    d.printHeaderLine = QStringLiteral("销售单号：%[no]    销售类别：%[type]    销售日期：%[date]    "
                                       "客户名称：%[warehouse]    部门：%[department]    经手人：%[employee]");
    // %[warehouse] in the header line is filled from customer by the placeholders below.
    d.printFooter = printFooter();
    d.placeholders = {{"no", "no"}, {"date", "date"}, {"type", "type"}, {"warehouse", "customer"},
                      {"department", "department"}, {"employee", "employee"}, {"madeby", "madeby"}, {"audit", "audit"}};
}

D makeDelivery()
{
    D d;
    d.kind = TradeKinds::salesDelivery();
    d.windowName = QStringLiteral("TForm20");
    d.caption = QStringLiteral("销售发货单");
    d.headerDataset = QStringLiteral("wwTable45");
    d.lineDataset = QStringLiteral("wwTable46");
    // The delivery lists its criteria as date, customer, department, type; the return uses date,
    // type, customer, department.
    d.criteria = {dateRange("日 期"), lookupCriterion("客 户", "wwDBLookupCombo1", "wwTable110", "customer"),
                  lookupCriterion("部 门", "wwDBLookupCombo2", "wwTable33", "department"),
                  combo("类 别", "wwDBComboBox3", {"零售", "批发"})};
    // The same two types appear on both sales windows, in a different order on the return.
    d.editors = editors(QStringLiteral("销售单号"), {"零售", "批发"});
    d.lineMenuAdd = QStringLiteral("增加一条记录");
    d.lineMenuDelete = QStringLiteral("删除一条记录");
    // Each entry is id, action and caption; None entries keep their caption but have no action.
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {6, C::None, "第一条"}, {7, C::None, "上一条"}, {8, C::None, "下一条"}, {9, C::None, "最好一条"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {13, C::GoodsHeadings, {}}, {14, C::ListTotals, {}},
        {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {20, C::AllHeadings, {}}, {21, C::Audit, "审核"},
        {23, C::Unaudit, "取消审核"}, {24, C::Freeze, "冻结字段"}, {25, C::Unfreeze, "取消冻结"},
        {26, C::Fit, "最合适列宽"}, {27, C::Restore, "取消列宽"}, {28, C::Reversal, "冲销"}, {29, C::DeleteNew, {}},
        {30, C::Navigator, "数据顺序"}, {34, C::Preview, "打印预览"}, {35, C::Print, "打印"},
        {36, C::ListTitles, "汉化"}, {37, C::StockNote, {}}, {38, C::Post, "记帐"}, {39, C::Unpost, "反记帐"},
        {40, C::StatusEditing, {}},
    };
    // true adds the delivery-only hidden line columns.
    commonParts(d, true);
    return d;
}

D makeReturn()
{
    D d;
    d.kind = TradeKinds::salesReturn();
    d.windowName = QStringLiteral("TForm27");
    d.caption = QStringLiteral("销售退货单");
    d.headerDataset = QStringLiteral("wwTable48");
    d.lineDataset = QStringLiteral("wwTable49");
    d.criteria = {dateRange("日  期"), combo("类  别", "wwDBComboBox3", {"批发", "零售"}),
                  lookupCriterion("客  户", "wwDBLookupCombo1", "wwTable110", "customer"),
                  lookupCriterion("部  门", "wwDBLookupCombo2", "wwTable33", "department")};
    d.editors = editors(QStringLiteral("退货单号"), {"批发", "零售"});
    d.lineMenuAdd = QStringLiteral("增加一条记录(&A)");
    d.lineMenuDelete = QStringLiteral("删除一条记录(&D)");
    // Only the return prints with the list layout.
    d.printUsesListLayout = true;
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {6, C::None, "第一条"}, {7, C::None, "上一条"}, {8, C::None, "下一条"}, {9, C::None, "最好一条"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {13, C::GoodsHeadings, {}}, {14, C::ListTotals, {}},
        {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {20, C::AllHeadings, {}}, {21, C::Audit, "审核"},
        {23, C::Unaudit, "取消审核"}, {24, C::Freeze, "冻结字段"}, {25, C::Unfreeze, "取消冻结"},
        {26, C::Fit, "最合适列宽"}, {27, C::Restore, "取消列宽"}, {28, C::Reversal, "冲销"}, {29, C::DeleteNew, {}},
        {30, C::Navigator, "数据顺序"}, {31, C::PostButtonsOff, "开"}, {32, C::PostButtonsOn, "关"},
        {34, C::Preview, "打印预览"}, {35, C::Print, "打印"}, {37, C::ListTitles, "汉化"}, {38, C::StockNote, {}},
        {39, C::Post, "记帐"}, {40, C::Unpost, "反记帐"}, {41, C::StatusEditing, {}},
    };
    // false leaves out otherdiscount and sizeindex.
    commonParts(d, false);
    return d;
}

}  // namespace

const DocumentDescription &delivery()
{
    // Built once, on the first call.
    static const DocumentDescription d = makeDelivery();
    return d;
}

const DocumentDescription &salesReturn()
{
    // Same once-only construction as delivery().
    static const DocumentDescription d = makeReturn();
    return d;
}

}  // namespace SalesDocuments
