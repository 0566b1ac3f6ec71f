/*
 * Builds the four warehouse document descriptions that the shared document window reads. Stock-in
 * and stock-out come from one builder switched by a flag, while transfer and stocktake have
 * builders of their own, all filled field by field from the DescriptionParts helpers. Each public
 * accessor keeps its description in a function-local static, built on the first call and returned
 * by reference afterwards, so the addresses handed to registerDescribedWindows stay valid.
 * Transfer and stocktake also pass through withoutPosting. Every print header line carries %[name]
 * markers, and the placeholders list pairs each marker with the header field it is read from.
 */
#include "client/warehouse/WarehouseDocuments.h"

#include "client/documents/DescriptionParts.h"
#include "engine/warehouse/WarehouseKinds.h"

namespace WarehouseDocuments {

namespace {

using D = DocumentDescription;
using C = DocumentDescription::Command;
using namespace DescriptionParts;

// The goods line of the warehouse notes. A new note takes the goods' price
// and computes the quantity; an edited one keeps its prices and lets the
// quantity be typed (the line computation has the last word before storing).
QList<D::Column> noteLines()
{
    D::Column quantity = summed(column("quantity", "数量"));
    quantity.input = D::Column::Input::WhileEditing;
    D::Column price = column("unitprice", "单价");
    price.input = D::Column::Input::WhileAdding;
    // Column order is goods and size columns, then quantity, price, a read-only summed amount and
    // memo; the transfer appends a hidden sizeindex after memo.
    return goodsAndSizes() << quantity << price << summed(readOnly("amount", "金额")) << column("memo", "备注");
}

// Pairs each field name with itself, so a marker such as %[no] reads the field no; callers append
// their own pairs where marker and field differ, and an empty list gives no pairs.
QList<QPair<QString, QString>> placeholders(const QStringList &fields)
{
    QList<QPair<QString, QString>> out;
    for (const QString &f : fields)
        out.append({f, f});
    return out;
}

void printParts(D &d, const QString &headerLine)
{
    // The print title is copied from the caption, so this must run after the caption is set, as
    // every builder here does.
    d.printTitle = d.caption;
    d.printHeaderLine = headerLine;
    d.printFooter = printFooter();
}

// true builds the stock-in note and false the stock-out note; word is spliced into the caption,
// both tab names, the number editor's label and the print header, so for stock-in the caption is
// 进仓单 and the list tab 进仓单列表.
D makeStockNote(bool in)
{
    const QString word = in ? QStringLiteral("进仓") : QStringLiteral("出仓");
    D d;
    d.kind = in ? WarehouseKinds::stockIn() : WarehouseKinds::stockOut();
    d.windowName = in ? QStringLiteral("TForm21") : QStringLiteral("TForm22");
    d.caption = word + QStringLiteral("单");
    d.listTab = d.caption + QStringLiteral("列表");
    d.documentTab = d.caption + QStringLiteral("单据");
    d.headerDataset = in ? QStringLiteral("wwTable50") : QStringLiteral("wwTable52");
    d.lineDataset = in ? QStringLiteral("wwTable51") : QStringLiteral("wwTable53");
    // One list feeds both the type filter combo and the type editor combo, so the choices offered
    // when searching and when entering a note are the same.
    const QStringList types = in ? QStringList{"采购", "销售退货", "转仓进仓", "盘盈", "初始库存"}
                                 : QStringList{"销售", "采购退货", "转仓出仓", "盘亏", ""};
    d.criteria = {dateRange("日  期"), combo("类  别", "wwDBComboBox2", types),
                  lookupCriterion("仓  库", "wwDBLookupCombo1", "wwTable112", "warehousename"),
                  lookupCriterion("部  门", "wwDBLookupCombo2", "wwTable33", "department")};
    d.listColumns = {listNumber(),
                     column("type", "类型"),
                     column("date", "日期"),
                     column("warehouse", "仓库名称"),
                     column("department", "部门名称"),
                     column("employee", "经手人"),
                     summed(column("quantitysum", "数量")),
                     summed(column("amountsum", "金额")),
                     column("madeby", "制单"),
                     column("audit", "审核"),
                     column("memo", "备注", 175)};
    d.editors = {numberEditor(word + QStringLiteral("单号")),
                 editor(D::Editor::Control::Combo, "类    别", "type", 0, types),
                 editor(D::Editor::Control::Date, "日    期", "date", 0),
                 editor(D::Editor::Control::Text, "对应单号", "salesorderno", 0),
                 warehouseLookup("仓库名称", "warehouse", 1),
                 departmentLookup(1),
                 employeeLookup(1),
                 editor(D::Editor::Control::Text, "备    注", "memo", 1)};
    d.lineColumns = noteLines();
    // The warehouse is required at save; the audit asks for none.
    d.auditWarehouseField.clear();
    // New stock-note lines take the goods' price from this field, while the transfer uses
    // retailprice and the stocktake sets none.
    d.goodsPriceField = QStringLiteral("parchasedprice");
    d.lineMenuAdd = QStringLiteral("增加一条记录");
    d.lineMenuDelete = QStringLiteral("删除一条记录");
    d.addAppendsLine = true;
    // Each entry pairs a numeric id with a command kind and an optional label; where stock-in and
    // stock-out use different ids or labels, the ternaries keep both variants in one table.
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {6, C::None, "第一条"}, {7, C::None, "上一条"}, {8, C::None, "下一条"}, {9, C::None, "最后一条"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {13, C::GoodsHeadings, {}}, {14, C::ListTotals, {}},
        {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {20, C::AllHeadings, {}}, {21, C::Audit, "审核"},
        {23, C::Unaudit, "取消审核"}, {24, C::Post, "记帐"}, {26, C::Unpost, in ? "取消记帐" : "反记帐"},
        {27, C::DeleteNew, {}}, {28, C::Reversal, "冲销"}, {29, C::Freeze, in ? "冻结字段" : "冻结冻结"},
        {30, C::Unfreeze, "取消冻结"}, {31, C::Fit, "最合适列宽"}, {32, C::Restore, "恢复列宽"},
        {in ? 33 : 19, C::Navigator, "数据顺序"}, {34, C::Preview, "打印预览"}, {35, C::Print, "打印"},
        {in ? 37 : 36, C::ListTitles, "汉化"}, {in ? 38 : 37, C::Status, {}},
    };
    // For stock-in this reads 进仓单号：%[no]  进仓类别：%[type] 进仓日期：%[date] followed by warehouse,
    // department and employee; every marker used here is listed in the placeholders set next.
    printParts(d, word + QStringLiteral("单号：%[no]  ") + word + QStringLiteral("类别：%[type] ") + word
                      + QStringLiteral("日期：%[date] 仓库：%[warehouse] 部门：%[department] 经手人：%[employee]"));
    d.placeholders = placeholders({"no", "type", "date", "warehouse", "department", "employee", "madeby", "audit"});
    return d;
}

// Transfers and stocktakes are never posted: the second context menu, and
// the list state without the posting commands.
void withoutPosting(D &d)
{
    d.auditWarehouseField.clear();
    // None of the fields set here is touched again by the builders afterwards, so calling it
    // before the criteria and columns are filled is enough.
    d.listMenu = 2;
    d.listState = FrameState::DocumentListNoPosting;
}

// The transfer picks both its incoming and outgoing warehouse from the same lookup table
// wwTable112 and keeps the linked stock-in and stock-out numbers as hidden list columns.
D makeTransfer()
{
    D d;
    d.kind = WarehouseKinds::transfer();
    d.windowName = QStringLiteral("TForm23");
    d.caption = QStringLiteral("转仓单");
    d.listTab = QStringLiteral("转仓单列表");
    d.documentTab = QStringLiteral("转仓单单据");
    d.headerDataset = QStringLiteral("wwTable54");
    d.lineDataset = QStringLiteral("wwTable55");
    withoutPosting(d);
    // The transfer filters by incoming and by outgoing warehouse separately, both against
    // wwTable112, plus department.
    d.criteria = {dateRange("日期"), lookupCriterion("转进仓库", "wwDBLookupCombo1", "wwTable112", "warehousename"),
                  lookupCriterion("转出仓库", "wwDBLookupCombo2", "wwTable112", "warehousename"),
                  lookupCriterion("部门", "wwDBLookupCombo3", "wwTable33", "department")};
    d.listColumns = {listNumber(),
                     column("date", "日期"),
                     column("warehouseinid", "转入仓库"),
                     column("warehouseoutid", "转出仓库"),
                     column("department", "部门名称"),
                     column("employee", "经手人"),
                     summed(column("quantitysum", "数量")),
                     summed(column("amountsum", "金额")),
                     column("madeby", "制单"),
                     column("audit", "审核"),
                     hidden("auditflag", "审核标志"),
                     hidden("tallyflag", "记帐标志"),
                     hidden("stockinno", "进仓单号"),
                     hidden("stockoutno", "出仓单号"),
                     hidden("salesorderno", "销售订单号"),
                     column("memo", "备注", 175)};
    d.editors = {numberEditor("转仓单号"),
                 editor(D::Editor::Control::Date, "日    期", "date", 0),
                 warehouseLookup("转进仓库", "warehouseinid", 0),
                 warehouseLookup("转出仓库", "warehouseoutid", 0),
                 departmentLookup(1),
                 employeeLookup(1),
                 editor(D::Editor::Control::Text, "备    注", "memo", 1)};
    // Built on noteLines, so transfer lines inherit its rule of taking the goods' price when added
    // and letting the quantity be typed when edited, plus a hidden sizeindex column.
    d.lineColumns = noteLines() << hidden("sizeindex", "尺码索引");
    d.goodsPriceField = QStringLiteral("retailprice");
    d.lineBrandField = QStringLiteral("band");
    d.lineMenuAdd = QStringLiteral("增加一条记录");
    d.lineMenuDelete = QStringLiteral("删除一条记录");
    d.addAppendsLine = true;
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {6, C::None, "第一条"}, {7, C::None, "上一条"}, {8, C::None, "下一条"}, {9, C::None, "最后一条"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {13, C::GoodsHeadings, {}}, {14, C::ListTotals, {}},
        {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {20, C::AllHeadings, {}}, {21, C::Audit, "审核"},
        {23, C::Unaudit, "取消审核"}, {24, C::Freeze, "冻结字段"}, {25, C::Unfreeze, "取消冻结"},
        {26, C::Fit, "最合适列宽"}, {27, C::Restore, "恢复列宽"}, {28, C::Reversal, "冲销"}, {29, C::DeleteNew, {}},
        {30, C::Navigator, "数据顺序"}, {33, C::Preview, "打印预览"}, {34, C::Print, "打印"},
        {35, C::ListTitles, "汉化"}, {36, C::Status, {}}, {37, C::StockNote, {}},
    };
    printParts(d, QStringLiteral("转仓单号：%[no]转仓日期：%[date]转入仓库：%[warein]转出仓库：%[wareout] "
                                 "部门：%[department] 经手人：%[employee]"));
    d.placeholders = placeholders({"no", "date", "department", "employee", "madeby", "audit"});
    // The header uses warein and wareout rather than the field names, so these two pairs map those
    // markers to warehouseinid and warehouseoutid.
    d.placeholders << QPair<QString, QString>{"warein", "warehouseinid"} << QPair<QString, QString>{"wareout", "warehouseoutid"};
    return d;
}

// The stocktake uses one warehouse and builds its lines without noteLines, so neither the add-time
// price nor the edit-time quantity rule applies, and no goods price field is set.
D makeStocktake()
{
    D d;
    d.kind = WarehouseKinds::stocktake();
    d.windowName = QStringLiteral("TForm25");
    d.caption = QStringLiteral("盘点单");
    d.listTab = QStringLiteral("盘点单列表");
    d.documentTab = QStringLiteral("盘点单单据");
    d.headerDataset = QStringLiteral("wwTable59");
    d.lineDataset = QStringLiteral("wwTable60");
    withoutPosting(d);
    d.criteria = {dateRange("日  期"), lookupCriterion("仓  库", "wwDBLookupCombo1", "wwTable112", "warehousename"),
                  lookupCriterion("部  门", "wwDBLookupCombo2", "wwTable33", "department")};
    d.listColumns = {listNumber(),
                     column("date", "日期"),
                     column("warehouse", "仓库名称"),
                     column("department", "部门名称"),
                     column("employee", "经手人"),
                     summed(column("quantitysum", "数量")),
                     column("madeby", "制单"),
                     column("audit", "审核"),
                     hidden("auditflag", "审核标志"),
                     hidden("tallyflag", "记帐标志"),
                     column("memo", "备注", 175)};
    d.editors = {numberEditor("盘点单号"),
                 editor(D::Editor::Control::Date, "日    期", "date", 0),
                 warehouseLookup("仓库名称", "warehouse", 0),
                 departmentLookup(1),
                 employeeLookup(1),
                 editor(D::Editor::Control::Text, "备    注", "memo", 1)};
    // Signed differences per size; price and amount are typed when wanted.
    d.lineColumns = goodsAndSizes() << summed(readOnly("quantity", "数量")) << column("unitprice", "单价")
                                    << summed(column("amount", "金额")) << column("memo", "备注")
                                    << hidden("sizeindex", "尺码索引");
    d.lineBrandField = QStringLiteral("band");
    d.lineMenuAdd = QStringLiteral("增加一条记录(&A)");
    d.lineMenuDelete = QStringLiteral("删除一条记录(&D)");
    d.addAppendsLine = true;
    // Unlike the other three tables, this one has no record-navigation entries with ids 6 to 9.
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {10, C::ComputeLine, {}}, {11, C::Status, {}}, {13, C::GoodsHeadings, {}}, {14, C::ListTotals, {}},
        {15, C::SizesReadOnly, {}}, {16, C::SizesReadOnly, {}}, {20, C::AllHeadings, {}}, {25, C::DeleteNew, {}},
        {26, C::Freeze, "冻结字段"}, {27, C::Unfreeze, "取消冻结"}, {28, C::Reversal, "冲销"},
        {29, C::Fit, "最合适列宽"}, {30, C::Restore, "取消列宽"}, {31, C::Audit, "审核"}, {33, C::Unaudit, "取消审核"},
        {34, C::Navigator, "数据顺序"}, {37, C::DeleteNew, {}}, {38, C::Preview, "打印预览"}, {39, C::Print, "打印"},
        {40, C::ListTitles, "汉化"}, {41, C::Status, {}}, {42, C::StockNote, "导入进仓单"},
    };
    printParts(d, QStringLiteral("盘点单号：%[no]盘点日期：%[date]盘点仓库：%[warehouse] 部门：%[department] 经手人：%[employee]"));
    d.placeholders = placeholders({"no", "date", "warehouse", "department", "employee", "madeby", "audit"});
    return d;
}

}  // namespace

// The description is built on the first call and kept for the program's lifetime; C++ makes that
// first initialisation happen once even when calls race.
const DocumentDescription &stockIn()
{
    static const DocumentDescription d = makeStockNote(true);
    return d;
}

const DocumentDescription &stockOut()
{
    static const DocumentDescription d = makeStockNote(false);
    return d;
}

const DocumentDescription &transfer()
{
    static const DocumentDescription d = makeTransfer();
    return d;
}

const DocumentDescription &stocktake()
{
    static const DocumentDescription d = makeStocktake();
    return d;
}

}  // namespace WarehouseDocuments
