/*
 * Builds the purchase receipt and purchase return descriptions from small helpers for columns,
 * header editors, search criteria and stock notes. Both share purchaseKind and commonParts. They
 * differ in sign, number counter, datasets, window names, editor order, messages and command
 * tables. receipt() and purchaseReturn() each build their description once, on the first call, and
 * return that same object afterwards.
 */
#include "client/documents/PurchaseDocuments.h"

#include "client/documents/LineComputation.h"

namespace PurchaseDocuments {

namespace {

using D = DocumentDescription;
using C = DocumentDescription::Command;

D::Column col(const QString &field, const QString &title, int width = 0)
{
    D::Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

D::Editor editor(D::Editor::Control control, const QString &label, const QString &field, int row,
                 const QStringList &items = {})
{
    D::Editor e;
    e.control = control;
    e.label = label;
    e.field = field;
    e.row = row;
    e.items = items;
    return e;
}

D::Criterion criterion(D::Criterion::Control control, const QString &label, const QString &name)
{
    D::Criterion c;
    c.control = control;
    c.label = label;
    c.name = name;
    return c;
}

// Both kinds name the same pair of pickers for the start and end of the range.
D::Criterion dateRange(const QString &label)
{
    D::Criterion c = criterion(D::Criterion::Control::DateRange, label, QStringLiteral("wwDBDateTimePicker2"));
    c.toName = QStringLiteral("wwDBDateTimePicker3");
    return c;
}

// Both kinds offer the single item 采购 in the list's type filter.
D::Criterion typeCombo(const QString &label)
{
    D::Criterion c = criterion(D::Criterion::Control::Combo, label, QStringLiteral("wwDBComboBox3"));
    c.items = QStringList{QStringLiteral("采购")};
    return c;
}

D::Criterion lookupCriterion(const QString &label, const QString &name, const QString &dataset, const QString &field)
{
    D::Criterion c = criterion(D::Criterion::Control::Lookup, label, name);
    c.dataset = dataset;
    c.field = field;
    return c;
}

// Every purchase stock note uses the Copy direction; the reference is the document's name, and the
// type may be empty.
DocumentKind::StockNote stockNote(const QString &counter, const QString &reference, const QString &type)
{
    DocumentKind::StockNote n;
    n.counter = counter;
    n.reference = reference;
    n.type = type;
    n.direction = DocumentKind::StockNote::Direction::Copy;
    return n;
}

// Fills the fields both purchase kinds share; the receipt passes direction 1 and the return -1. In
// the required list, the flag is set only on the two line fields, goodsid and colorno. The totals
// sum the lines' quantity and amount into quantitysum and amountsum. The negated lists name those
// header totals and each size, quantity and amount field of the lines. Line values are computed by
// quantityAndAmount, so typing sizes updates the quantity and amount.
DocumentKind purchaseKind(const QString &name, int direction, const QString &counter)
{
    DocumentKind k;
    k.name = name;
    k.headerTable = QStringLiteral("purchase");
    k.lineTable = QStringLiteral("purchasedetail");
    k.idField = QStringLiteral("purchaseid");
    k.memoField = QStringLiteral("demo");
    k.direction = direction;
    k.counter = counter;
    k.editableFields = {"type", "date", "supplier", "department", "employee", "demo"};
    k.required = {
        {"type", false, QStringLiteral("采购类别不能为空！")},
        {"date", false, QStringLiteral("采购日期不能为空！")},
        {"employee", false, QStringLiteral("经手人不能为空！")},
        {"goodsid", true, QStringLiteral("货品编码不能为空！")},
        {"colorno", true, QStringLiteral("货品颜色不能为空！")},
    };
    k.totals = {{"quantitysum", "quantity"}, {"amountsum", "amount"}};
    k.negatedHeaderFields = {"quantitysum", "amountsum"};
    k.negatedLineFields = {"x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "quantity", "amount"};
    k.computeLine = LineComputation::quantityAndAmount;
    k.messages = DocumentMessages::standard(name);
    return k;
}

// The number column carries the footer's 合计 label. Quantity and amount are tinted and totalled.
// Other charges are totalled but hidden, like the invoice type, tax rate and order number columns.
QList<D::Column> listColumns()
{
    D::Column no = col("no", "单据号", 92);
    no.footerText = QStringLiteral("合计");
    D::Column quantity = col("quantitysum", "数量");
    quantity.total = quantity.tinted = true;
    D::Column amount = col("amountsum", "金额");
    amount.total = amount.tinted = true;
    D::Column other = col("otheramount", "其他费用");
    other.total = other.tinted = other.hidden = true;
    D::Column invoice = col("invoicetype", "发票类型");
    invoice.hidden = true;
    D::Column tax = col("taxrate", "税率");
    tax.hidden = true;
    D::Column order = col("purchaseorderid", "采购订单号");
    order.hidden = true;
    return {no,
            col("type", "类型"),
            col("date", "日期"),
            col("supplier", "厂商名称"),
            col("department", "部门名称"),
            col("employee", "经手人"),
            quantity,
            amount,
            invoice,
            tax,
            order,
            col("warehouse", "仓库名称"),
            other,
            col("madeby", "制单"),
            col("audit", "审核"),
            col("demo", "备注", 175)};
}

// Goods code and colour are pick columns. Name, model and unit never take input, because takeGoods
// fills them from the goods. The eight 30-wide size columns are totalled and flagged as size
// columns, which gives them the delegate's whole-number live editor. Their titles are left empty
// here.
QList<D::Column> lineColumns()
{
    D::Column goods = col("goodsid", "货品编码");
    goods.footerText = QStringLiteral("合计");
    goods.pick = true;
    auto readOnly = [](const char *field, const char *title) {
        D::Column c = col(QString::fromUtf8(field), QString::fromUtf8(title));
        c.input = D::Column::Input::Never;
        return c;
    };
    D::Column colour = col("colorno", "货品颜色");
    colour.tinted = colour.pick = true;
    D::Column boxes = col("boxqty", "箱数");
    boxes.hidden = true;
    QList<D::Column> cols{goods, readOnly("name", "货品名称"), readOnly("modal", "货品型号"), readOnly("unit", "单位"), colour, boxes};
    for (int k = 1; k <= 8; ++k) {
        D::Column size = col(QStringLiteral("x_%1").arg(k), QString(), 30);
        size.total = size.sizeColumn = true;
        cols << size;
    }
    // Computed from the sizes and the goods' price; typing into them would be overwritten.
    D::Column quantity = readOnly("quantity", "数量");
    quantity.tinted = quantity.total = true;
    D::Column amount = readOnly("amount", "金额");
    amount.tinted = amount.total = true;
    // unitprice is read-only because takeGoods sets it from the goods' price field; memo is the
    // only free-text line column.
    cols << quantity << readOnly("unitprice", "单价") << amount << col("memo", "备注");
    return cols;
}

// The number editor takes the caller's label and is always read-only. The type combo offers the
// caller's types, and dateBeforeType swaps the order of type and date. Lookups name the list
// dataset, the column written into the field and the dialog title; lookup field names are used
// exactly as spelled.
QList<D::Editor> editors(const QString &noLabel, const QStringList &types, bool dateBeforeType)
{
    D::Editor no = editor(D::Editor::Control::Text, noLabel, "no", 0);
    no.alwaysReadOnly = true;
    D::Editor type = editor(D::Editor::Control::Combo, "类    别", "type", 0, types);
    D::Editor date = editor(D::Editor::Control::Date, "日    期", "date", 0);
    auto lookup = [](const char *label, const char *field, int row, const char *dataset, const char *lookupField,
                     const char *title) {
        D::Editor e = editor(D::Editor::Control::Lookup, QString::fromUtf8(label), QString::fromUtf8(field), row);
        e.dataset = QString::fromUtf8(dataset);
        e.lookupField = QString::fromUtf8(lookupField);
        e.lookupTitle = QString::fromUtf8(title);
        return e;
    };
    auto hidden = [](D::Editor e) {
        e.hidden = true;
        return e;
    };
    QList<D::Editor> out{no};
    if (dateBeforeType)
        out << date << type;
    else
        out << type << date;
    // Row 0 holds the number, type, date and supplier. Row 1 holds the department, employee and
    // memo, followed by the hidden tax rate, other charges and invoice type.
    out << lookup("厂商名称", "supplier", 0, "wwTable111", "suppier", "厂商名称")
        << lookup("部门名称", "department", 1, "wwTable33", "department", "部门名称")
        << lookup("经 手 人", "employee", 1, "wwTable34", "employee", "员工名称")
        << editor(D::Editor::Control::Text, "备    注", "demo", 1)
        // Held for the kinds that show them; the purchase windows keep them hidden.
        << hidden(editor(D::Editor::Control::Text, "税率", "taxrate", 1))
        << hidden(editor(D::Editor::Control::Text, "其他费用", "otheramount", 1))
        << hidden(editor(D::Editor::Control::Combo, "发票类型", "invoicetype", 1, {"增值税发票", "普通发票", "收据"}));
    return out;
}

// printTitle copies the caption, so each maker sets its caption before calling this. The print
// header uses %[name] slots that are resolved through placeholders. The warehouse slot maps to the
// supplier field, so the printed 厂商名称 shows the supplier. The goods price field name is used as it
// stands.
void commonParts(D &d)
{
    d.goodsPriceField = QStringLiteral("parchasedprice");
    d.printTitle = d.caption;
    // The return prints the receipt's labels.
    d.printHeaderLine = QStringLiteral("采购单号：%[no]    采购类别：%[type]    采购日期：%[date]    "
                                       "厂商名称：%[warehouse]    部门：%[department]    经手人：%[employee]");
    d.printFooter = {QStringLiteral("签字："), QStringLiteral("制表：%[madeby]"), QStringLiteral("审核：%[audit]"),
                     QStringLiteral("打印日期：%[today]"), QStringLiteral("[QELNA]")};
    d.placeholders = {{"no", "no"}, {"date", "date"}, {"type", "type"}, {"warehouse", "supplier"},
                      {"department", "department"}, {"employee", "employee"}, {"madeby", "madeby"}, {"audit", "audit"}};
    d.listColumns = listColumns();
    d.lineColumns = lineColumns();
}

// The receipt counts up with direction 1 and uses the purchaseno_1 counter. Its stock note has no
// type. Its editors offer 采购 and 初始库存, with the type before the date. The command table pairs each
// menu number with a command and a title, and its numbering is particular to this window.
D makeReceipt()
{
    D d;
    d.kind = purchaseKind(QStringLiteral("采购收货单"), 1, QStringLiteral("purchaseno_1"));
    d.kind.stockNotes = {stockNote(QStringLiteral("stockno_1"), QStringLiteral("采购收货单"), QString())};
    d.windowName = QStringLiteral("TForm17");
    d.caption = QStringLiteral("采购收货单");
    d.listTab = QStringLiteral("采购收货单列表");
    d.documentTab = QStringLiteral("采购收货单单据");
    d.headerDataset = QStringLiteral("wwTable35");
    d.lineDataset = QStringLiteral("wwTable36");
    d.criteria = {dateRange("日 期"), typeCombo("类别"),
                  lookupCriterion("部门", "wwDBLookupCombo1", "wwTable33", "department"),
                  lookupCriterion("厂商", "wwDBLookupCombo2", "wwTable111", "suppier")};
    d.editors = editors(QStringLiteral("采购单号"), {"采购", "初始库存"}, false);
    d.lineMenuAdd = QStringLiteral("增加一条记录");
    d.lineMenuDelete = QStringLiteral("删除一条记录");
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

// The return counts down with direction -1 and sets lastIdOnDelete and short posting messages. Its
// stock note has the type 采购退货, and the date comes before the type. It also shows a notice on
// leaving the lines and prints with the list layout. Its command numbers differ from the
// receipt's, for example Reversal at 21 and Audit at 22, so each table belongs to its own window.
D makeReturn()
{
    D d;
    d.kind = purchaseKind(QStringLiteral("采购退货单"), -1, QStringLiteral("purchaseno_2"));
    d.kind.lastIdOnDelete = true;
    d.kind.messages.useShortPosting();
    d.kind.stockNotes = {stockNote(QStringLiteral("stockno_2"), QStringLiteral("采购退货单"), QStringLiteral("采购退货"))};
    d.windowName = QStringLiteral("TForm26");
    d.caption = QStringLiteral("采购退货单");
    d.listTab = QStringLiteral("采购退货单列表");
    d.documentTab = QStringLiteral("采购退货单单据");
    d.headerDataset = QStringLiteral("wwTable38");
    d.lineDataset = QStringLiteral("wwTable39");
    d.criteria = {dateRange("日  期"), typeCombo("类  别"),
                  lookupCriterion("厂  商", "wwDBLookupCombo1", "wwTable111", "suppier"),
                  lookupCriterion("部  门", "wwDBLookupCombo2", "wwTable33", "department")};
    d.editors = editors(QStringLiteral("退货单号"), {"采购退货"}, true);
    d.lineMenuAdd = QStringLiteral("增加一条记录(&A)");
    d.lineMenuDelete = QStringLiteral("删除一条记录(&D)");
    d.noticeOnLeavingLines = true;
    d.printUsesListLayout = true;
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
    // A function-local static is initialised once, even with concurrent first calls, and the
    // returned reference stays valid for the program's lifetime.
    static const DocumentDescription d = makeReceipt();
    return d;
}

const DocumentDescription &purchaseReturn()
{
    static const DocumentDescription d = makeReturn();
    return d;
}

}  // namespace PurchaseDocuments
