/*
 * Builds the descriptions for the purchase receipt and the purchase return windows. Each maker
 * fills its kind-specific parts (kind, window, datasets, criteria, editors, line menu texts,
 * command table) and then calls commonParts, which adds the price field, print setup, placeholders
 * and both column lists. commonParts has to run last, because it copies d.caption into the print
 * title and replaces any columns set before it. receipt() and purchaseReturn() build their
 * description once and share it.
 */
#include "client/trade/PurchaseDocuments.h"

#include "client/documents/DescriptionParts.h"
#include "engine/trade/TradeKinds.h"

namespace PurchaseDocuments {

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
            column("supplier", "厂商名称"),
            column("department", "部门名称"),
            column("employee", "经手人"),
            summed(column("quantitysum", "数量")),
            summed(column("amountsum", "金额")),
            hidden("invoicetype", "发票类型"),
            hidden("taxrate", "税率"),
            hidden("purchaseorderid", "采购订单号"),
            column("warehouse", "仓库名称"),
            other,
            column("madeby", "制单"),
            column("audit", "审核"),
            column("demo", "备注", 175)};
}

// The line columns are the shared goods and size columns, then quantity, unit price and amount
// (all read-only), then memo.
QList<D::Column> lineColumns()
{
    // Computed from the sizes and the goods' price; typing into them would be overwritten.
    return goodsAndSizes() << summed(readOnly("quantity", "数量")) << readOnly("unitprice", "单价")
                           << summed(readOnly("amount", "金额")) << column("memo", "备注");
}

// The number editor comes first, then date and type in the order dateBeforeType picks; the return
// passes true and the receipt false.
QList<D::Editor> editors(const QString &noLabel, const QStringList &types, bool dateBeforeType)
{
    const D::Editor type = editor(D::Editor::Control::Combo, "类    别", "type", 0, types);
    const D::Editor date = editor(D::Editor::Control::Date, "日    期", "date", 0);
    // Takes the editor by value and gives back a hidden copy.
    auto hide = [](D::Editor e) {
        e.hidden = true;
        return e;
    };
    QList<D::Editor> out{numberEditor(noLabel)};
    if (dateBeforeType)
        out << date << type;
    else
        out << type << date;
    // Supplier, department and employee lookups and the memo follow, then the three hidden
    // editors.
    out << lookup("厂商名称", "supplier", 0, "wwTable111", "suppier", "厂商名称") << departmentLookup(1)
        << employeeLookup(1) << editor(D::Editor::Control::Text, "备    注", "demo", 1)
        // Held for the kinds that show them; the purchase windows keep them hidden.
        << hide(editor(D::Editor::Control::Text, "税率", "taxrate", 1))
        << hide(editor(D::Editor::Control::Text, "其他费用", "otheramount", 1))
        << hide(editor(D::Editor::Control::Combo, "发票类型", "invoicetype", 1, {"增值税发票", "普通发票", "收据"}));
    return out;
}

void commonParts(D &d)
{
    // Field read as the goods' price when lines are computed.
    d.goodsPriceField = QStringLiteral("parchasedprice");
    // Copies the caption, which is why the makers set caption before calling this.
    d.printTitle = d.caption;
    // The return prints the receipt's labels.
    d.printHeaderLine = QStringLiteral("采购单号：%[no]    采购类别：%[type]    采购日期：%[date]    "
                                       "厂商名称：%[warehouse]    部门：%[department]    经手人：%[employee]");
    d.printFooter = printFooter();
    // The "warehouse" print key is filled from supplier.
    d.placeholders = {{"no", "no"}, {"date", "date"}, {"type", "type"}, {"warehouse", "supplier"},
                      {"department", "department"}, {"employee", "employee"}, {"madeby", "madeby"}, {"audit", "audit"}};
    // Both column lists are set here and overwrite any set earlier.
    d.listColumns = listColumns();
    d.lineColumns = lineColumns();
}

D makeReceipt()
{
    D d;
    d.kind = TradeKinds::purchaseReceipt();
    d.windowName = QStringLiteral("TForm17");
    d.caption = QStringLiteral("采购收货单");
    d.listTab = QStringLiteral("采购收货单列表");
    d.documentTab = QStringLiteral("采购收货单单据");
    d.headerDataset = QStringLiteral("wwTable35");
    d.lineDataset = QStringLiteral("wwTable36");
    // Criteria order: date range, type combo, department, supplier.
    d.criteria = {dateRange("日 期"), combo("类别", "wwDBComboBox3", {"采购"}),
                  lookupCriterion("部门", "wwDBLookupCombo1", "wwTable33", "department"),
                  lookupCriterion("厂商", "wwDBLookupCombo2", "wwTable111", "suppier")};
    // The receipt offers two types, with type before date.
    d.editors = editors(QStringLiteral("采购单号"), {"采购", "初始库存"}, false);
    d.lineMenuAdd = QStringLiteral("增加一条记录");
    d.lineMenuDelete = QStringLiteral("删除一条记录");
    // Each entry is id, action and caption; None entries keep their caption but have no action.
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {6, C::None, "第一条"}, {7, C::None, "上一条"}, {8, C::None, "下一条"}, {9, C::None, "最后一条"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {12, C::None, {}}, {13, C::GoodsHeadings, {}},
        {14, C::ListTotals, {}}, {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {17, C::None, {}},
        {18, C::None, {}}, {19, C::None, {}}, {20, C::AllHeadings, {}}, {21, C::Audit, "审核"},
        {23, C::Unaudit, "取消审核"}, {24, C::Freeze, "冻结字段"}, {25, C::Unfreeze, "取消冻结"},
        {26, C::Fit, "最合适列宽"}, {27, C::Restore, "恢复列宽"}, {28, C::Navigator, "数据顺序"},
        {29, C::DeleteNew, {}}, {30, C::Reversal, "冲销"}, {31, C::PostButtonsOn, "菜单栏控制"},
        {32, C::PostButtonsOn, "关"}, {33, C::PostButtonsOff, "开"}, {34, C::Preview, "打印预览"},
        {35, C::Print, "打印"}, {36, C::ListTitles, "汉化"}, {37, C::StockNote, {}}, {38, C::Post, "记帐"},
        {39, C::Unpost, "反记帐"}, {40, C::StatusEditing, {}},
    };
    commonParts(d);
    return d;
}

D makeReturn()
{
    D d;
    d.kind = TradeKinds::purchaseReturn();
    d.windowName = QStringLiteral("TForm26");
    d.caption = QStringLiteral("采购退货单");
    d.listTab = QStringLiteral("采购退货单列表");
    d.documentTab = QStringLiteral("采购退货单单据");
    d.headerDataset = QStringLiteral("wwTable38");
    d.lineDataset = QStringLiteral("wwTable39");
    d.criteria = {dateRange("日  期"), combo("类  别", "wwDBComboBox3", {"采购"}),
                  lookupCriterion("厂  商", "wwDBLookupCombo1", "wwTable111", "suppier"),
                  lookupCriterion("部  门", "wwDBLookupCombo2", "wwTable33", "department")};
    // The return has a single type, and its date comes before the type.
    d.editors = editors(QStringLiteral("退货单号"), {"采购退货"}, true);
    d.lineMenuAdd = QStringLiteral("增加一条记录(&A)");
    d.lineMenuDelete = QStringLiteral("删除一条记录(&D)");
    // These two flags are set only for the return.
    d.noticeOnLeavingLines = true;
    d.printUsesListLayout = true;
    // The return's table skips some ids that the receipt uses and numbers its commands
    // differently.
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {6, C::None, "第一条"}, {7, C::None, "上一条"}, {8, C::None, "下一条"}, {9, C::None, "最后一条"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {13, C::GoodsHeadings, {}}, {14, C::ListTotals, {}},
        {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {20, C::AllHeadings, {}}, {21, C::Reversal, "冲销"},
        {22, C::Audit, "审核"}, {23, C::Unaudit, "取消审核"}, {24, C::Freeze, "冻结字段"},
        {25, C::Unfreeze, "取消冻结"}, {26, C::Fit, "最合适列宽"}, {27, C::Restore, "取消列宽"},
        {29, C::Navigator, {}}, {30, C::Post, "记帐"}, {31, C::Unpost, "反记帐"}, {33, C::PostButtonsOn, {}},
        {34, C::PostButtonsOff, {}}, {35, C::Preview, "打印预览"}, {36, C::Print, "打印"},
        {37, C::ListTitles, "汉化"}, {38, C::DeleteNew, {}}, {39, C::StockNote, {}}, {42, C::StatusEditing, {}},
    };
    commonParts(d);
    return d;
}

}  // namespace

const DocumentDescription &receipt()
{
    // Built once, on the first call.
    static const DocumentDescription d = makeReceipt();
    return d;
}

const DocumentDescription &purchaseReturn()
{
    static const DocumentDescription d = makeReturn();
    return d;
}

}  // namespace PurchaseDocuments
