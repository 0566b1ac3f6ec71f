/*
 * Builds the payment and receipt document descriptions from one shared template. describe fills
 * the parts both have in common, taking field names from SettlementTerms and wording from a Words
 * set. makePayment and makeReceipt then add the window name, datasets, header editors, print
 * header, placeholders and a lines-panel factory that makes an AllocationLinesPanel from a static
 * AllocationPanelDescription. payment() and receipt() each build their description once, on the
 * first call, and return the same object after that.
 */
#include "client/settlement/SettlementDocuments.h"

#include "client/documents/DescriptionParts.h"
#include "client/settlement/AllocationLinesPanel.h"
#include "engine/settlement/SettlementKinds.h"

namespace SettlementDocuments {

namespace {

using D = DocumentDescription;
using C = DocumentDescription::Command;

using namespace DescriptionParts;

// An amount the clerk never types: summed and tinted.
D::Column money(const QString &field, const QString &title)
{
    // summed marks the column for a footer total; Input::Never keeps the clerk from typing into
    // it.
    D::Column c = summed(column(field, title));
    c.input = D::Column::Input::Never;
    return c;
}

// The wording that differs between payment and receipt. Fields are filled by aggregate
// initialization in declaration order, so the makers' brace lists must follow this order.
struct Words {
    QString kindName;      // "付款单"
    QString partnerTitle;  // "厂商名称"
    QString partnerCriterion;
    QString partnerDataset;
    QString partnerColumn;
    QString orderTitle;    // "采购订单"
    QString amountTitle;   // "付款金额"
    QString carriedListTitle;  // "预付金额"
    // Order matches the line columns built in describe: number, due, settled, open, applied.
    QString documentTitles[5];  // "采购单号", "应付金额", "已付金额", "应付余额", "冲应付"
    // Id that describe gives to the ListTitles command: 29 for payment, 27 for receipt.
    int listTitlesCommand;
};

// Field names come from the terms t and captions from w, so one body serves both kinds. The caller
// adds everything specific to its window afterwards.
D describe(const DocumentKind &kind, const SettlementTerms &t, const Words &w)
{
    D d;
    d.kind = kind;
    d.caption = w.kindName;
    // Tab captions are derived from the kind name, for example "付款单" gives "付款单列表" and "付款单单据".
    d.listTab = w.kindName + QStringLiteral("列表");
    d.documentTab = w.kindName + QStringLiteral("单据");
    D::Criterion dates;
    dates.control = D::Criterion::Control::DateRange;
    dates.label = QStringLiteral("日  期");
    dates.name = QStringLiteral("wwDBDateTimePicker2");
    dates.toName = QStringLiteral("wwDBDateTimePicker3");
    // Three criteria: a date range, a partner lookup whose dataset and column come from w, and a
    // department lookup.
    d.criteria = {dates, lookupCriterion(w.partnerCriterion, QStringLiteral("wwDBLookupCombo1"), w.partnerDataset, w.partnerColumn),
                  lookupCriterion(QStringLiteral("部  门"), QStringLiteral("wwDBLookupCombo2"), QStringLiteral("wwTable33"),
                                  QStringLiteral("department"))};
    // The order column is picked by the terms' header table: "paymentdetail" gives
    // purchaseorderid, and any other table gives salesorderid.
    d.listColumns = {listNumber(),
                     column(QStringLiteral("date"), QStringLiteral("日期")),
                     column(t.partnerField, w.partnerTitle),
                     column(QStringLiteral("department"), QStringLiteral("部门名称")),
                     column(QStringLiteral("employee"), QStringLiteral("经手人")),
                     hidden(t.headerTable == u"paymentdetail" ? QStringLiteral("purchaseorderid") : QStringLiteral("salesorderid"), w.orderTitle),
                     money(t.amountField, w.amountTitle),
                     money(t.carriedField, w.carriedListTitle),
                     column(QStringLiteral("paymenttype"), QStringLiteral("结算方式")),
                     column(QStringLiteral("madeby"), QStringLiteral("制单")),
                     column(QStringLiteral("audit"), QStringLiteral("审核")),
                     hidden(QStringLiteral("auditflag"), QStringLiteral("审核标志")),
                     hidden(QStringLiteral("tallyflag"), QStringLiteral("记帐标志")),
                     column(QStringLiteral("memo"), QStringLiteral("备注"), 175)};
    // Line columns: the document number, then the four amounts named by the terms, then memo,
    // matching documentTitles[0..4].
    D::Column documentNo = column(t.documentNoField, w.documentTitles[0], 92);
    documentNo.footerText = QStringLiteral("合计");  // what the clerk chose: a row without it is untouched
    D::Column memo = column(QStringLiteral("memo"), QStringLiteral("备注"), 175);
    // The memo in a line cannot be typed either; each line column is input-never except the
    // number.
    memo.input = D::Column::Input::Never;
    d.lineColumns = {documentNo, money(t.dueField, w.documentTitles[1]), money(t.settledField, w.documentTitles[2]),
                     money(t.openField, w.documentTitles[3]), money(t.appliedField, w.documentTitles[4]), memo};
    // Emptied whatever value DocumentDescription gives this field by default.
    d.auditWarehouseField.clear();
    // Each entry is id, action and caption; only the ListTitles id varies between the two kinds.
    d.commands = {
        {1, C::Add, "增加"}, {2, C::Edit, "修改"}, {3, C::Delete, "删除"}, {4, C::Save, "保存"}, {5, C::Cancel, "取消"},
        {11, C::Audit, "审核"}, {13, C::Unaudit, "取消审核"}, {17, C::Freeze, "冻结字段"}, {18, C::Unfreeze, "取消冻结"},
        {19, C::Fit, "最合适列宽"}, {20, C::Restore, "取消列宽"}, {21, C::Reversal, "冲销"}, {22, C::Navigator, "数据顺序"},
        {24, C::Preview, "打印预览"}, {25, C::Print, "打印"}, {w.listTitlesCommand, C::ListTitles, "汉化"},
    };
    d.makerLabel = QStringLiteral("制表:");
    // Menu 2 goes with the no-posting list state set on the next line.
    d.listMenu = 2;  // never posted: the menu without the posting entries
    d.listState = FrameState::DocumentListNoPosting;
    d.documentState = FrameState::DocumentDetail;
    d.editingState = FrameState::DocumentEdited;
    d.printTitle = w.kindName;
    // %[madeby] and %[audit] are filled through the placeholders each maker sets.
    d.printFooter = {QStringLiteral("签字："), QStringLiteral("制表：%[madeby]"), QStringLiteral("审核：%[audit]"),
                     QStringLiteral("打印日期：%[today]"), QStringLiteral("[QELNA]")};
    return d;
}

D makePayment()
{
    const SettlementTerms &t = SettlementTerms::payment();
    // Positional Words: kind name, partner title, partner criterion label, dataset, column, order
    // title, amount title, carried title, the five line titles, then the ListTitles id.
    D d = describe(SettlementKinds::payment(), t,
                   {QStringLiteral("付款单"), QStringLiteral("厂商名称"), QStringLiteral("厂  商"), QStringLiteral("wwTable111"),
                    QStringLiteral("suppier"), QStringLiteral("采购订单"), QStringLiteral("付款金额"), QStringLiteral("预付金额"),
                    {QStringLiteral("采购单号"), QStringLiteral("应付金额"), QStringLiteral("已付金额"), QStringLiteral("应付余额"),
                     QStringLiteral("冲应付")},
                    29});
    d.windowName = QStringLiteral("TForm32");
    d.headerDataset = QStringLiteral("wwTable67");
    d.lineDataset = QStringLiteral("wwTable68");
    d.editors = {editor(D::Editor::Control::Text, QStringLiteral("付款单号"), QStringLiteral("no"), 0),
                 editor(D::Editor::Control::Date, QStringLiteral("日    期"), QStringLiteral("date"), 0),
                 lookup(QStringLiteral("厂商名称"), QStringLiteral("supplier"), 0, QStringLiteral("wwTable111"), QStringLiteral("suppier"),
                        QStringLiteral("厂商名称")),
                 lookup(QStringLiteral("部门名称"), QStringLiteral("department"), 0, QStringLiteral("wwTable33"),
                        QStringLiteral("department"), QStringLiteral("部门名称")),
                 lookup(QStringLiteral("经 手 人"), QStringLiteral("employee"), 1, QStringLiteral("wwTable34"), QStringLiteral("employee"),
                        QStringLiteral("员工名称")),
                 lookup(QStringLiteral("结算方式"), QStringLiteral("paymenttype"), 1, QStringLiteral("wwTable22"),
                        QStringLiteral("paymentID"), QStringLiteral("结算编码")),
                 editor(D::Editor::Control::Text, QStringLiteral("付款金额"), QStringLiteral("paymentamount"), 1),
                 editor(D::Editor::Control::Text, QStringLiteral("备    注"), QStringLiteral("memo"), 1)};
    // The carried amount is added last and is read-only even while editing.
    D::Editor carried = editor(D::Editor::Control::Text, QStringLiteral("预收金额"), QStringLiteral("prepaymentamount"), 1);
    carried.alwaysReadOnly = true;
    d.editors << carried;
    d.printHeaderLine = QStringLiteral("付款单号：%[no]    付款日期：%[date]    厂商名称：%[warehouse]    部门：%[department]    "
                                       "经手人：%[employee]    付款金额：%[paymentamount]元");
    // Maps print keys to header fields; the %[warehouse] key in the header line is filled from
    // supplier.
    d.placeholders = {{"no", "no"}, {"date", "date"}, {"warehouse", "supplier"}, {"department", "department"},
                      {"employee", "employee"}, {"paymentamount", "paymentamount"}, {"madeby", "madeby"}, {"audit", "audit"}};
    // The factory lambda below captures nothing, so panel has to outlive this call; a
    // function-local static does that. It is built on the first makePayment call, and the
    // reference capture of t is used only during that initialization.
    static const AllocationPanelDescription panel = [&t] {
        AllocationPanelDescription a;
        a.terms = &t;
        a.menuText = QStringLiteral("选择采购单(&V)");
        a.noPartnerText = QStringLiteral("请先选择厂商名称！");
        // Each list: object name, title, direction (1 for documents, -1 for returns), the three
        // column titles, and pixel widths of 80, 90 and 90.
        a.lists = {{QStringLiteral("OpenReceipts"), QStringLiteral("可选采购单(&V):"), 1,
                    {QStringLiteral("采购单号"), QStringLiteral("日期"), QStringLiteral("应付金额")}, {80, 90, 90}},
                   {QStringLiteral("OpenReturns"), QStringLiteral("可选采购退货单号(&V):"), -1,
                    {QStringLiteral("退货单号"), QStringLiteral("日期"), QStringLiteral("应付金额")}, {80, 90, 90}}};
        return a;
    }();
    // Runs each time a window needs its lines part and makes a new panel owned by parent, sharing
    // the one static panel description.
    d.linesPanel = [](const DocumentDescription &description, DataModule *dm, QWidget *parent) -> LinesPanel * {
        return new AllocationLinesPanel(description, panel, dm, parent);
    };
    return d;
}

D makeReceipt()
{
    // Same structure as makePayment, except that the number editor is read-only and the panel
    // description sets two more fields.
    const SettlementTerms &t = SettlementTerms::receipt();
    D d = describe(SettlementKinds::receipt(), t,
                   {QStringLiteral("收款单"), QStringLiteral("客户名称"), QStringLiteral("客  户"), QStringLiteral("wwTable110"),
                    QStringLiteral("customer"), QStringLiteral("销售订单"), QStringLiteral("收款金额"), QStringLiteral("预收金额"),
                    {QStringLiteral("销售单号"), QStringLiteral("应收金额"), QStringLiteral("已收金额"), QStringLiteral("应收余额"),
                     QStringLiteral("冲应收")},
                    27});
    d.windowName = QStringLiteral("TForm34");
    d.headerDataset = QStringLiteral("wwTable43");
    d.lineDataset = QStringLiteral("wwTable44");
    // Unlike the payment, the receipt number can never be edited.
    D::Editor no = editor(D::Editor::Control::Text, QStringLiteral("收款单号"), QStringLiteral("no"), 0);
    no.alwaysReadOnly = true;
    D::Editor carried = editor(D::Editor::Control::Text, QStringLiteral("预收金额"), QStringLiteral("prereceivalamount"), 1);
    carried.alwaysReadOnly = true;
    // The read-only carried amount is the last editor here too.
    d.editors = {no,
                 editor(D::Editor::Control::Date, QStringLiteral("日    期"), QStringLiteral("date"), 0),
                 lookup(QStringLiteral("客户名称"), QStringLiteral("customer"), 0, QStringLiteral("wwTable110"), QStringLiteral("customer"),
                        QStringLiteral("客户名称")),
                 lookup(QStringLiteral("部门名称"), QStringLiteral("department"), 0, QStringLiteral("wwTable33"),
                        QStringLiteral("department"), QStringLiteral("部门名称")),
                 lookup(QStringLiteral("经 手 人"), QStringLiteral("employee"), 1, QStringLiteral("wwTable34"), QStringLiteral("employee"),
                        QStringLiteral("员工名称")),
                 lookup(QStringLiteral("结算方式"), QStringLiteral("paymenttype"), 1, QStringLiteral("wwTable22"),
                        QStringLiteral("paymentID"), QStringLiteral("结算编码")),
                 editor(D::Editor::Control::Text, QStringLiteral("收款金额"), QStringLiteral("receivalamount"), 1),
                 editor(D::Editor::Control::Text, QStringLiteral("备    注"), QStringLiteral("memo"), 1),
                 carried};
    d.printHeaderLine = QStringLiteral("收款单号：%[no]    收款日期：%[date]    客户名称：%[warehouse]    部门：%[department]    "
                                       "经手人：%[employee]    收款金额：%[amount]元");
    // The print key "amount" is filled from receivalamount, and "warehouse" from customer.
    d.placeholders = {{"no", "no"}, {"date", "date"}, {"warehouse", "customer"}, {"department", "department"},
                      {"employee", "employee"}, {"amount", "receivalamount"}, {"madeby", "madeby"}, {"audit", "audit"}};
    static const AllocationPanelDescription panel = [&t] {
        AllocationPanelDescription a;
        a.terms = &t;
        a.menuText = QStringLiteral("选择销售单");
        a.noPartnerText = QStringLiteral("请先选择客户名称！");
        // Set to false for the receipt only; the payment keeps the default of
        // AllocationPanelDescription.
        a.returnsAskPartner = false;
        // Text used when the amount allocated to documents would exceed what is due; only the
        // receipt sets it.
        a.overAllocationText = QStringLiteral("收款金额不能大于应收金额！");
        a.lists = {{QStringLiteral("OpenDeliveries"), QStringLiteral("可选销售单(&V):"), 1,
                    {QStringLiteral("销售单号"), QStringLiteral("日期"), QStringLiteral("应收金额")}, {80, 90, 90}},
                   {QStringLiteral("OpenReturns"), QStringLiteral("可选销售退货单(&V):"), -1,
                    {QStringLiteral("退货单号"), QStringLiteral("日期"), QStringLiteral("应收金额")}, {80, 90, 90}}};
        return a;
    }();
    d.linesPanel = [](const DocumentDescription &description, DataModule *dm, QWidget *parent) -> LinesPanel * {
        return new AllocationLinesPanel(description, panel, dm, parent);
    };
    return d;
}

}  // namespace

const DocumentDescription &payment()
{
    // A function-local static is initialized once, on the first call; later calls return the same
    // object.
    static const DocumentDescription d = makePayment();
    return d;
}

const DocumentDescription &receipt()
{
    // Same once-only construction as payment().
    static const DocumentDescription d = makeReceipt();
    return d;
}

}  // namespace SettlementDocuments
