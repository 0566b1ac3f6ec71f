/*
 * Builds the four import kinds as data: goods, suppliers and customers take their columns from the
 * window's caption records, while opening stock lists its own columns, including one per size
 * column. Each kind is built once, on first use, in a function-local static, and all and byName
 * hand out pointers to those statics, which live until the program ends. Looking up a field by
 * column name ignores case.
 */
#include "engine/imports/ImportKind.h"

#include "engine/masterdata/MasterCaptions.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

// Matches the column name only, ignoring case; captions are not consulted here.
const ImportField *ImportKind::field(const QString &name) const
{
    for (const ImportField &f : fields)
        if (f.field.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

namespace ImportKinds {

// Shared by goods and opening stock: for goods the writer stores these codes in 货品颜色, for stock
// the cell names one colour of the piece.
const QString ColoursField = QStringLiteral("colorno");

namespace {

// The record's columns the window lets a clerk type: neither hidden nor stamped.
QList<ImportField> editable(const MasterCaptions::Record &record)
{
    // Captions are taken by column position, so record.captions must follow the table's column
    // order; a missing caption gives an empty one.
    QList<ImportField> out;
    const schema::Table &t = *schema::accountSet().table(record.table);
    for (int i = 0; i < t.columns.size(); ++i) {
        const QString &name = t.columns.at(i).name;
        if (!record.hidden.contains(name) && !record.readOnly.contains(name))
            out << ImportField{name, {record.captions.value(i)}};
    }
    return out;
}

// Used by both goods and opening stock, so either file may title the colour column with these
// words.
const QStringList kColourCaptions{QStringLiteral("颜色"), QStringLiteral("货品颜色")};

ImportKind makeGoods()
{
    ImportKind k;
    k.name = QStringLiteral("goods");
    k.title = QStringLiteral("货品");
    k.target = ImportKind::Target::GoodsWithColours;
    k.table = QStringLiteral("货品");
    k.keyField = QStringLiteral("goodsid");
    k.fields = editable(MasterCaptions::goods()) << ImportField{ColoursField, kColourCaptions};
    k.required = {"goodsid", "name", "goodstype", "kind", "unit"};
    // The goods type must already be a value of GoodType in GoodsType; the last text names it in
    // messages.
    k.references = {{"goodstype", "GoodsType", "GoodType", QStringLiteral("货品类型")}};
    k.choices = {{"kind", {QStringLiteral("自己销"), QStringLiteral("代销")}}};
    // When writing, "operator" becomes the signed-in operator's name and "now" the database
    // server's time.
    k.stampsOnAdd = {{"creator", "operator"}, {"purchasedate", "now"}};
    k.stampsOnUpdate = {{"editor", "operator"}, {"modifydae", "now"}};
    return k;
}

// Shared builder for suppliers and customers, which differ only in table, name field and category
// table.
ImportKind partner(const QString &name, const QString &title, const MasterCaptions::Record &record, const QString &nameField,
                   const QString &typeField, const QString &typeTable)
{
    ImportKind k;
    k.name = name;
    k.title = title;
    k.table = record.table;
    k.keyField = QStringLiteral("code");
    k.fields = editable(record);
    // The window lists partners by category: one without a known category would be out of sight.
    k.required = {"code", nameField, typeField};
    // A partner name may appear on one row of the file only and may not belong to another existing
    // code.
    k.uniqueFields = {nameField};
    // The reference's name in messages is the record's third caption.
    k.references = {{typeField, typeTable, typeField, record.captions.value(2)}};
    return k;
}

ImportKind makeStock()
{
    ImportKind k;
    k.name = QStringLiteral("stock");
    k.title = QStringLiteral("期初库存");
    k.target = ImportKind::Target::OpeningStock;
    k.fields = {{"warehouse", {QStringLiteral("仓库名称"), QStringLiteral("仓库")}},
                {"goodsid", {QStringLiteral("货品编码")}},
                {ColoursField, kColourCaptions}};
    // One field per size column, named as SizeColumns names it and with no caption, so the file
    // must title it by that name; size names of the goods' groups are matched separately by the
    // planner.
    for (int s = 1; s <= schema::SizeColumns::count; ++s)
        k.fields << ImportField{schema::SizeColumns::name(s), {}};
    k.fields << ImportField{"unitprice", {QStringLiteral("单价")}};
    k.required = {"warehouse", "goodsid", ColoursField};
    // The warehouse is matched by warehouse name, the goods by code.
    k.references = {{"warehouse", "仓库", "warehousename", QStringLiteral("仓库")},
                    {"goodsid", "货品", "goodsid", QStringLiteral("货品")}};
    return k;
}

}  // namespace

// The static is built on the first call only; C++ makes that initialisation run once even across
// threads.
const ImportKind &goods()
{
    static const ImportKind k = makeGoods();
    return k;
}

const ImportKind &suppliers()
{
    static const ImportKind k = partner(QStringLiteral("suppliers"), QStringLiteral("厂商"), MasterCaptions::suppliers(),
                                        QStringLiteral("suppier"), QStringLiteral("factorytype"), QStringLiteral("厂商类别"));
    return k;
}

const ImportKind &customers()
{
    static const ImportKind k = partner(QStringLiteral("customers"), QStringLiteral("客户"), MasterCaptions::customers(),
                                        QStringLiteral("customer"), QStringLiteral("customertype"), QStringLiteral("客户类别"));
    return k;
}

const ImportKind &stock()
{
    static const ImportKind k = makeStock();
    return k;
}

QList<const ImportKind *> all() { return {&goods(), &suppliers(), &customers(), &stock()}; }

// Exact, case-sensitive match on the kind's name.
const ImportKind *byName(const QString &name)
{
    for (const ImportKind *k : all())
        if (k->name == name)
            return k;
    return nullptr;
}

}  // namespace ImportKinds
