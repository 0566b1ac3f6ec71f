/*
 * Defines the four trade document kinds: the purchase receipt and return over the purchase tables,
 * and the sales delivery and return over the sales tables. Each is built once in a function-local
 * static. purchaseKind and salesKind fill what a pair shares: tables, direction, counter, required
 * fields, totals, negated fields, line computation and the partner balance hooks. Each make
 * function then adds its right item, stock note and its own switches. Direction is 1 for receipts
 * and deliveries and -1 for returns, the values SettlementAllocation::allocate reads.
 */
#include "engine/trade/TradeKinds.h"

#include "engine/documents/LineComputation.h"
#include "engine/documents/PartnerBalance.h"
#include "schema/SizeColumns.h"

namespace TradeKinds {

namespace {

using Note = DocumentKind::StockNote;

Note stockNote(const QString &counter, const QString &reference, const QString &type)
{
    // Purchase stock notes use the Copy direction, while the sales note uses Negate.
    return Note::make(counter, reference, type, Note::Direction::Copy);
}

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
    // quantitysum totals the size quantity column and amountsum totals the amount column.
    // amountsum is the figure settlement reads as a document's amount.
    k.totals = {{"quantitysum", schema::SizeColumns::quantity()}, {"amountsum", "amount"}};
    k.negatedHeaderFields = {"quantitysum", "amountsum"};
    // A purchase reversal negates every size column with the quantity, and the amount.
    k.negatedLineFields = schema::SizeColumns::withQuantity() + QStringList{QStringLiteral("amount")};
    k.computeLine = LineComputation::quantityAndAmount;
    k.messages = DocumentMessages::standard(name);
    k.hooks = PartnerBalance::suppliers().hooks(k.headerTable, QStringLiteral("supplier"));
    return k;
}

// The sales lines carry the discount columns after unitprice; the stock note
// takes goodsid .. unitprice as they are, then amount, brand and kind.
QList<QPair<int, int>> stockLineMap()
{
    QList<QPair<int, int>> map;
    // Positions 1 to 16 map to themselves. Then line position 20 goes to note position 17, 23 goes
    // to 20 and 24 goes to 21.
    for (int p = 1; p <= 16; ++p)
        map.append({p, p});
    map << QPair<int, int>{20, 17} << QPair<int, int>{23, 20} << QPair<int, int>{24, 21};
    return map;
}

DocumentKind salesKind(const QString &name, int direction, const QString &counter, const QString &stockCounter,
                       const QString &stockType)
{
    DocumentKind k;
    k.name = name;
    k.headerTable = QStringLiteral("sales");
    k.lineTable = QStringLiteral("salesdetail");
    k.idField = QStringLiteral("salesid");
    k.memoField = QStringLiteral("memo");
    k.direction = direction;
    k.counter = counter;
    k.editableFields = {"type", "date", "customer", "department", "employee", "memo"};
    k.required = {
        {"type", false, QStringLiteral("销售类别不能为空！")},
        {"date", false, QStringLiteral("销售日期不能为空！")},
        {"employee", false, QStringLiteral("经手人不能为空！")},
        {"goodsid", true, QStringLiteral("货品编码不能为空！")},
        {"colorno", true, QStringLiteral("货品颜色不能为空！")},
    };
    k.totals = {{"quantitysum", schema::SizeColumns::quantity()}, {"discountsum", "discount"}, {"amountsum", "amount"}};
    k.negatedHeaderFields = {"quantitysum", "discountsum", "amountsum"};
    // The rate and the price keep their sign; the computation redoes the rest.
    k.negatedLineFields = DocumentKind::sizesAndQuantity() << "discount" << "otherdiscount" << "amount";
    k.computeLine = LineComputation::discounted;
    k.messages = DocumentMessages::standard(name);
    k.hooks = PartnerBalance::customers().hooks(k.headerTable, QStringLiteral("customer"));
    // Goods leave on a delivery and come back on a return: the note runs against the document.
    Note note = Note::make(stockCounter, name, stockType, Note::Direction::Negate);
    note.lineMap = stockLineMap();
    k.stockNotes = {note};
    return k;
}

DocumentKind makePurchaseReceipt()
{
    // The receipt's stock note has an empty type, unlike the return's.
    DocumentKind k = purchaseKind(QStringLiteral("采购收货单"), 1, QStringLiteral("purchaseno_1"));
    k.rightItem = QStringLiteral("200");
    k.stockNotes = {stockNote(QStringLiteral("stockno_1"), QStringLiteral("采购收货单"), QString())};
    return k;
}

DocumentKind makePurchaseReturn()
{
    DocumentKind k = purchaseKind(QStringLiteral("采购退货单"), -1, QStringLiteral("purchaseno_2"));
    k.rightItem = QStringLiteral("201");
    // Only the purchase return and the sales delivery set lastIdOnDelete and a stockOutField of
    // warehouse.
    k.lastIdOnDelete = true;
    k.messages.useShortPosting();
    k.stockNotes = {stockNote(QStringLiteral("stockno_2"), QStringLiteral("采购退货单"), QStringLiteral("采购退货"))};
    k.stockOutField = QStringLiteral("warehouse");
    return k;
}

DocumentKind makeSalesDelivery()
{
    // The delivery numbers its stock note from stockno_2, the same counter the purchase return
    // uses. The sales return uses stockno_1, the purchase receipt's counter.
    DocumentKind k = salesKind(QStringLiteral("销售发货单"), 1, QStringLiteral("salesno_1"), QStringLiteral("stockno_2"),
                               QStringLiteral("销售"));
    k.rightItem = QStringLiteral("300");
    k.lastIdOnDelete = true;
    k.stockOutField = QStringLiteral("warehouse");
    return k;
}

DocumentKind makeSalesReturn()
{
    DocumentKind k = salesKind(QStringLiteral("销售退货单"), -1, QStringLiteral("salesno_2"), QStringLiteral("stockno_1"),
                               QStringLiteral("销售退货"));
    k.rightItem = QStringLiteral("301");
    // Among these four kinds, only the sales return sets lastIdOnSave to false.
    k.lastIdOnSave = false;
    k.messages.deleteQuestion = QStringLiteral("单据是否确定删除？");
    return k;
}

}  // namespace

const DocumentKind &purchaseReceipt()
{
    // Built on the first call; every later call returns the same object.
    static const DocumentKind k = makePurchaseReceipt();
    return k;
}

const DocumentKind &purchaseReturn()
{
    static const DocumentKind k = makePurchaseReturn();
    return k;
}

const DocumentKind &salesDelivery()
{
    static const DocumentKind k = makeSalesDelivery();
    return k;
}

const DocumentKind &salesReturn()
{
    static const DocumentKind k = makeSalesReturn();
    return k;
}

}  // namespace TradeKinds
