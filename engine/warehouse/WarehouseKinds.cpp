/*
 * Builds the descriptions of the four warehouse document kinds, each once, on first use.
 * warehouseKind() fills in what they share, and numberedById() drops the counter for transfers and
 * stocktakes. makeStockNote(), makeTransfer() and makeStocktake() then set the tables, editable
 * and required fields and messages. For transfers and stocktakes they also set the pair of stock
 * notes the audit writes. The public accessors hand out references to function-local statics, so
 * every caller sees the same object.
 */
#include "engine/warehouse/WarehouseKinds.h"

#include "engine/documents/LineComputation.h"
#include "schema/SizeColumns.h"

namespace WarehouseKinds {

namespace {

using Note = DocumentKind::StockNote;

DocumentKind::Required goodsRequired() { return {"goodsid", true, QStringLiteral("货品编码不能为空！")}; }
DocumentKind::Required colourRequired() { return {"colorno", true, QStringLiteral("货品颜色不能为空！")}; }

// What every warehouse kind shares: the remark is memo, the warehouse stays
// when an audit is cancelled, and the lines are goods over the sizes.
DocumentKind warehouseKind(const QString &name, const QString &header, const QString &lines, const QString &id)
{
    // Defaults every kind starts from; a builder overwrites totals, negated fields and line
    // computation where they differ, as the stocktake does.
    DocumentKind k;
    k.name = name;
    k.headerTable = header;
    k.lineTable = lines;
    k.idField = id;
    k.memoField = QStringLiteral("memo");
    k.unauditClearsWarehouse = false;
    // quantitysum totals the lines' size quantity column and amountsum their amount column; a
    // reversal negates both, along with each line's sizes, quantity and amount.
    k.totals = {{"quantitysum", schema::SizeColumns::quantity()}, {"amountsum", "amount"}};
    k.negatedHeaderFields = {"quantitysum", "amountsum"};
    k.negatedLineFields = DocumentKind::sizesAndQuantity() << "amount";
    k.computeLine = LineComputation::quantityAndAmount;
    k.messages = DocumentMessages::standard(name);
    return k;
}

// Transfers and stocktakes are numbered from their id and keep no counter.
DocumentKind numberedById(DocumentKind k)
{
    // The kind arrives by value, so the changed copy is returned and the caller's original is
    // untouched.
    k.codeField.clear();
    k.lastIdOnSave = false;
    return k;
}

DocumentKind makeStockNote(bool in)
{
    const QString word = in ? QStringLiteral("进仓") : QStringLiteral("出仓");
    DocumentKind k = warehouseKind(word + QStringLiteral("单"), "stock", "stockdetail", "stockid");
    // Stock-in and stock-out share the "stock" and "stockdetail" tables; the direction of 1 or -1
    // and the separate counters stockno_1 and stockno_2 set the two apart.
    k.direction = in ? 1 : -1;
    k.rightItem = in ? QStringLiteral("400") : QStringLiteral("401");
    k.counter = in ? QStringLiteral("stockno_1") : QStringLiteral("stockno_2");
    // Only the stock-out note names a stockOutField, the warehouse its goods leave.
    if (!in)
        k.stockOutField = QStringLiteral("warehouse");
    k.editableFields = {"type", "date", "salesorderno", "warehouse", "department", "employee", "memo"};
    k.required = {{"type", false, word + QStringLiteral("类别不能为空！")},
                  {"date", false, word + QStringLiteral("日期不能为空！")},
                  {"warehouse", false, QStringLiteral("仓库名称不能为空！")},
                  goodsRequired(),
                  colourRequired()};
    // Both notes get the same posting text; only the stock-in note gets the audit texts, and only
    // the stock-out note gets the edit refusal. Every other text stays as
    // DocumentMessages::standard set it.
    DocumentMessages &m = k.messages;
    m.postAlready = QStringLiteral("该单据已经记帐！");
    m.unpostNotPosted = QStringLiteral("该单据未记帐，不能反记帐！");
    if (in) {
        m.auditAlready = QStringLiteral("单据已经审核！");
        m.auditQuestion = QStringLiteral("是否审核单进仓{no}？");
        m.postNotAudited = QStringLiteral("该单据未审核，不能记帐！");
    } else {
        m.editRefused = QStringLiteral("单据已经审核或记帐，不能修改！");
        m.postNotAudited = QStringLiteral("单据未审核，不能记帐！");
    }
    return k;
}

DocumentKind makeTransfer()
{
    DocumentKind k = numberedById(warehouseKind("转仓单", "stockmove", "stockmovedetail", "stockmoveid"));
    k.rightItem = QStringLiteral("402");
    k.editableFields = {"date", "warehouseinid", "warehouseoutid", "department", "employee", "memo"};
    k.required = {{"date", false, QStringLiteral("转仓日期不能为空！")},
                  {"warehouseinid", false, QStringLiteral("转进仓库不能为空！")},
                  {"warehouseoutid", false, QStringLiteral("转出仓库不能为空！")},
                  {"employee", false, QStringLiteral("经手人不能为空！")},
                  goodsRequired(),
                  colourRequired()};
    k.messages.deleteQuestion = QStringLiteral("单据是否删除转仓单{no}？");
    // The transfer's audit writes two notes, numbered from the same counters as the stock-in and
    // stock-out kinds, each taking its warehouse from its own header field.
    Note in = Note::make("stockno_1", k.name, "转仓进仓", Note::Direction::In);
    in.warehouseField = QStringLiteral("warehouseinid");
    Note out = Note::make("stockno_2", k.name, "转仓出仓", Note::Direction::Out);
    out.warehouseField = QStringLiteral("warehouseoutid");
    k.stockNotes = {in, out};
    // Both stockField and stockOutField point at the outgoing warehouse.
    k.stockField = k.stockOutField = QStringLiteral("warehouseoutid");
    return k;
}

DocumentKind makeStocktake()
{
    DocumentKind k = numberedById(warehouseKind("盘点单", "stocktaking", "stocktakingdetail", "stocktakingid"));
    k.rightItem = QStringLiteral("403");
    k.editableFields = {"date", "warehouse", "department", "employee", "memo"};
    k.required = {{"date", false, QStringLiteral("盘点日期不能为空！")},
                  {"warehouse", false, QStringLiteral("仓库名称不能为空！")},
                  {"employee", false, QStringLiteral("经手人不能为空！")},
                  goodsRequired(),
                  colourRequired()};
    // Differences are counted, not priced: the amount is typed and kept.
    k.totals = {{"quantitysum", schema::SizeColumns::quantity()}};
    // With no amount total, a reversal negates only the quantity total and, on the lines, only
    // sizes and quantity.
    k.negatedHeaderFields = {"quantitysum"};
    k.negatedLineFields = DocumentKind::sizesAndQuantity();
    k.computeLine = LineComputation::quantityOnly;
    k.messages.deleteQuestion = QStringLiteral("单据是否确定删除{no}？");
    // The surplus note goes in and is marked Positive, the shortage note goes out and is marked
    // Negative, each on the counter its direction uses elsewhere.
    k.stockNotes = {Note::make("stockno_1", k.name, "盘盈", Note::Direction::In, Note::Lines::Positive),
                    Note::make("stockno_2", k.name, "盘亏", Note::Direction::Out, Note::Lines::Negative)};
    return k;
}

}  // namespace

const DocumentKind &stockIn()
{
    // A function-local static is initialised once, on the first call, even with several threads
    // calling; the reference stays valid until the program exits.
    static const DocumentKind k = makeStockNote(true);
    return k;
}

const DocumentKind &stockOut()
{
    static const DocumentKind k = makeStockNote(false);
    return k;
}

const DocumentKind &transfer()
{
    static const DocumentKind k = makeTransfer();
    return k;
}

const DocumentKind &stocktake()
{
    static const DocumentKind k = makeStocktake();
    return k;
}

}  // namespace WarehouseKinds
