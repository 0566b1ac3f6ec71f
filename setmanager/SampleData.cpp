/*
 * Fills an account-set database with a small clothing trade's sample data: size groups and sizes,
 * goods types, brands, series, colours, materials and goods, suppliers and customers, departments,
 * warehouses, employees and payment methods, then purchase receipts and sales deliveries with
 * their detail lines. Writer inserts each row by column name through the schema and keeps the
 * latest result, so the first failing write ends the && chain in fillSampleData and that result is
 * returned. Rows refer to one another by the same literal names and numbers, and documents name
 * goods by index into kGoods. After the counters, settlements and stock documents, every purchase
 * and delivery except the latest is audited, and each partner's balance is recomputed.
 */
#include "setmanager/SampleData.h"
#include "setmanager/SampleStockDocuments.h"

#include "setmanager/SampleSettlements.h"

#include "engine/documents/DocumentLifecycle.h"
#include "engine/trade/TradeKinds.h"
#include "engine/documents/PartnerBalance.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <utility>

namespace setmanager {

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// Inserts rows by column name through the row gateway; unnamed columns take
// their defaults.
class Writer {
public:
    // QSqlDatabase is a handle, so the writer works on the caller's connection.
    explicit Writer(QSqlDatabase d) : m_db(std::move(d)) {}

    // more: further values by column name (the sizes of a goods line).
    bool insert(const char *tableName, Values values, const QVariantMap &more = {})
    {
        const QString name = QString::fromUtf8(tableName);
        const schema::Table *table = schema::accountSet().table(name);
        // An unknown table name fails before anything is written.
        if (!table)
            return fail(db::Result::failure(QStringLiteral("no table %1").arg(name)));
        QVariantList row(table->columns.size());
        for (const auto &[column, value] : values) {
            const int i = table->columnIndex(QString::fromUtf8(column));
            // A single unknown column name fails the whole row before the gateway is called.
            if (i < 0)
                return fail(db::Result::failure(QStringLiteral("no column %1.%2").arg(name, QString::fromUtf8(column))));
            row[i] = value;
        }
        // Applied after values, so a key in more overwrites a same-named column set from values.
        for (auto it = more.begin(); it != more.end(); ++it)
            row[table->columnIndex(it.key())] = it.value();
        return fail(db::RowGateway(m_db, *table).insert(row));
    }

    bool update(const char *tableName, const QVariantMap &values)
    {
        // Updates with an empty condition map; fillSampleData uses it once, for the controlno
        // counters.
        return fail(db::RowGateway(m_db, QString::fromUtf8(tableName)).updateWhere(values, {}));
    }

    const db::Result &result() const { return m_result; }

private:
    // Every insert and update passes through here, so result() always holds the latest call's
    // outcome, which is the failing one once a chain of && stops.
    bool fail(const db::Result &result)
    {
        m_result = result;
        return result.ok();
    }

    QSqlDatabase m_db;
    db::Result m_result;
};

QVariant money(const char *text)
{
    // The parse result is dereferenced directly; every caller passes a literal amount, either
    // directly or from kGoods.
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

struct SizeGroup {
    const char *no;
    const char *name;
    QList<const char *> sizes;
};

struct GoodsTypeRow {
    const char *id;
    const char *name;
    const char *english;
    const char *group;
};

// A material's percent of the goods; in kGoods each goods' percents add up to 100, for example 95
// + 5 for TX24002.
struct Share {
    const char *no;
    int percent;
};

// colours hold colour codes (the third field of kColours, such as "001"), materials hold material
// numbers (the first field of kMaterials), and prices are decimal text parsed by Money.
struct Goods {
    const char *id;
    const char *name;
    const char *english;
    const char *type;
    const char *brand;
    const char *serial;
    const char *season;
    const char *unit;
    const char *supplier;
    const char *purchasePrice;
    const char *retailPrice;
    QList<const char *> colours;
    QList<Share> materials;
    const char *kind = "自己销";  // sales nature: own stock or on consignment ("代销")
};

// For example, {0, "001", {10, 20, 20, 10, 5}} is 65 pieces of goods 0 (TX24001) in colour 001,
// spread over S, M, L, XL and XXL.
struct Line {
    int goods;  // index into the goods list
    const char *colour;
    QList<int> sizes;  // quantities of the type's sizes in position order
};

struct Document {
    // Days before today; documentDate turns it into the document's date.
    int daysAgo;
    const char *partner;
    const char *employee;
    const char *invoice;
    const char *remark;
    const char *discountRate;  // sales only; "0" means none
    QList<Line> lines;
};

// writeSizes numbers the sizes across the groups in this order, so 上装 gets size ids 1 to 5 and 裤装
// gets 6 to 10.
const QList<SizeGroup> kGroups = {
    {"01", "上装", {"S", "M", "L", "XL", "XXL"}},
    {"02", "裤装", {"28", "30", "32", "34", "36"}},
};

// The last field must equal a group's name in kGroups; otherwise writeSizes gives the type no
// sizes.
const QList<GoodsTypeRow> kTypes = {
    {"01", "T恤", "T-shirt", "上装"},
    {"02", "衬衫", "Shirt", "上装"},
    {"03", "夹克", "Jacket", "上装"},
    {"04", "牛仔裤", "Jeans", "裤装"},
    {"05", "休闲裤", "Trousers", "裤装"},
};

// Number, name and colour code; goods and document lines refer to colours by the code.
const QList<std::array<const char *, 3>> kColours = {
    {"01", "黑色", "001"}, {"02", "白色", "002"}, {"03", "藏青", "003"}, {"04", "卡其", "004"},
    {"05", "灰色", "005"}, {"06", "浅蓝", "006"}, {"07", "酒红", "007"},
};

// Number, Chinese name and English name.
const QList<std::array<const char *, 3>> kMaterials = {
    {"01", "棉", "Cotton"}, {"02", "涤纶", "Polyester"}, {"03", "氨纶", "Spandex"},
    {"04", "亚麻", "Linen"}, {"05", "羊毛", "Wool"},
};

// Each supplier name is reused verbatim in the brand, goods, supplier and purchase rows, so they
// match.
const char *kSupplierA = "广州华纺服装厂";
const char *kSupplierB = "杭州丝路织造有限公司";
const char *kSupplierC = "宁波恒美制衣厂";

// Goods are referred to by position elsewhere: index 0 is TX24001, and index 5 is XX24001, the
// only consignment goods.
const QList<Goods> kGoods = {
    {"TX24001", "圆领纯棉T恤", "Cotton crew tee", "T恤", "朗逸", "都市", "夏", "件", kSupplierA, "28.50", "69.00",
     {"001", "002", "003"}, {{"01", 100}}},
    {"TX24002", "V领弹力T恤", "Stretch V-neck tee", "T恤", "朗逸", "休闲", "夏", "件", kSupplierA, "32.00", "79.00",
     {"001", "005", "007"}, {{"01", 95}, {"03", 5}}},
    {"CS24001", "牛津纺长袖衬衫", "Oxford shirt", "衬衫", "青岚", "经典", "春", "件", kSupplierB, "56.00", "139.00",
     {"002", "006"}, {{"01", 60}, {"02", 40}}},
    {"JK24001", "立领休闲夹克", "Stand-collar jacket", "夹克", "朗逸", "都市", "秋", "件", kSupplierC, "118.00", "299.00",
     {"001", "003", "004"}, {{"02", 65}, {"01", 35}}},
    {"NZ24001", "直筒弹力牛仔裤", "Straight stretch jeans", "牛仔裤", "青岚", "经典", "四季", "条", kSupplierB, "75.00", "189.00",
     {"003", "006"}, {{"01", 98}, {"03", 2}}},
    {"XX24001", "亚麻休闲裤", "Linen trousers", "休闲裤", "朗逸", "休闲", "夏", "条", kSupplierC, "64.00", "159.00",
     {"004", "005"}, {{"04", 55}, {"01", 45}}, "代销"},
};

// Purchase 1 has 65 + 55 + 36 = 156 pieces; at 28.50, 28.50 and 32.00 that comes to 1852.50 +
// 1567.50 + 1152.00 = 4572.00.
const QList<Document> kPurchases = {
    {12, kSupplierA, "李明", "增值税发票", "夏季T恤首批进货", "0",
     {{0, "001", {10, 20, 20, 10, 5}}, {0, "002", {10, 15, 15, 10, 5}}, {1, "007", {6, 12, 12, 6, 0}}}},
    {9, kSupplierB, "李明", "增值税发票", "衬衫与牛仔裤", "0",
     {{2, "006", {5, 10, 10, 5, 2}}, {4, "003", {8, 12, 15, 10, 5}}}},
    {7, kSupplierC, "李明", "普通发票", "秋款夹克与代销休闲裤", "0",
     {{3, "003", {4, 8, 8, 6, 2}}, {3, "004", {2, 6, 6, 4, 2}}, {5, "005", {5, 10, 10, 6, 3}}}},
};

// The second delivery carries rate "9", so 90 per cent of each line's gross is charged.
const QList<Document> kDeliveries = {
    {5, "上海华联服饰", "王芳", "普通发票", "按合同发货", "0",
     {{0, "001", {5, 10, 10, 5, 0}}, {2, "006", {2, 4, 4, 2, 0}}}},
    {2, "苏州锦绣商行", "赵强", "增值税发票", "九折批发", "9",
     {{4, "003", {3, 5, 6, 4, 2}}, {1, "007", {2, 6, 6, 2, 0}}}},
};

QString materialName(const char *no)
{
    // Linear lookup by number; an unknown number gives an empty string.
    for (const auto &m : kMaterials)
        if (qstrcmp(m[0], no) == 0)
            return QString::fromUtf8(m[1]);
    return {};
}

QString colourName(const char *no)
{
    // Matches on the colour code, not on the number in the first field.
    for (const auto &c : kColours)
        if (qstrcmp(c[2], no) == 0)
            return QString::fromUtf8(c[1]);
    return {};
}

// The model text the goods window builds from the materials: one name, or
// "share%name" joined by "+".
QString modelText(const Goods &g)
{
    // A single material is shown by its name alone, without its percent: TX24001 gives "棉" and
    // TX24002 gives "95%棉+5%氨纶".
    if (g.materials.size() == 1)
        return materialName(g.materials.first().no);
    QStringList parts;
    for (const Share &s : g.materials)
        parts << QStringLiteral("%1%%2").arg(s.percent).arg(materialName(s.no));
    return parts.join(u'+');
}

bool writeSizes(Writer &w)
{
    // sizeId keeps counting across the groups, while position restarts at 1 in each group.
    int sizeId = 0;
    for (const SizeGroup &g : kGroups) {
        if (!w.insert("Sizegroup", {{"No", g.no}, {"SizeGroup", g.name}, {"Displayflag", true}}))
            return false;
        int position = 0;
        for (const char *size : g.sizes) {
            ++sizeId;
            ++position;
            // Each size gets the running id as both its No and its sizeID, and the group link
            // records the group name, position and id.
            if (!w.insert("sizeID", {{"No", sizeId}, {"sizeID", sizeId}, {"size", size}, {"otherflag", false}})
                || !w.insert("sizegrooupsize", {{"Sizegroup", g.name}, {"no", position}, {"size", size}, {"sizeid", sizeId}}))
                return false;
        }
    }
    // Each type carries its own copy of its group's sizes, in position order.
    for (const GoodsTypeRow &t : kTypes) {
        if (!w.insert("GoodsType", {{"GoodstypeID", t.id}, {"GoodType", t.name}, {"Ename", t.english}, {"SizeGroup", t.group}, {"usedflag", true}}))
            return false;
        // firstId adds up the sizes of the groups before the type's group, so the ids match those
        // assigned above only while both loops walk kGroups in the same order; a 裤装 type gets ids
        // 6 to 10.
        int firstId = 1;
        for (const SizeGroup &g : kGroups) {
            if (qstrcmp(g.name, t.group) == 0) {
                for (int i = 0; i < g.sizes.size(); ++i)
                    if (!w.insert("GoodTypesize", {{"goodstype", t.name}, {"sizeid", firstId + i}, {"size", g.sizes.at(i)}}))
                        return false;
            }
            firstId += int(g.sizes.size());
        }
    }
    return true;
}

bool writeGoods(Writer &w, const QString &madeBy, const QDateTime &today)
{
    // Brands, series, colours and materials go in before the goods that name them.
    if (!w.insert("品牌", {{"No", "01"}, {"brand", "朗逸"}, {"Supplier", kSupplierA}, {"stopflag", false}})
        || !w.insert("品牌", {{"No", "02"}, {"brand", "青岚"}, {"Supplier", kSupplierB}, {"stopflag", false}}))
        return false;
    const std::array<const char *, 3> series[] = {{"都市", "朗逸", "2024"}, {"休闲", "朗逸", "2024"}, {"经典", "青岚", "2023"}};
    for (const auto &s : series)
        if (!w.insert("系列", {{"serial", s[0]}, {"brand", s[1]}, {"age", s[2]}}))
            return false;
    for (const auto &c : kColours)
        if (!w.insert("colour", {{"No", c[0]}, {"color", c[1]}, {"colorNO", c[2]}, {"useflag", true}}))
            return false;
    for (const auto &m : kMaterials)
        if (!w.insert("材料", {{"NO", m[0]}, {"material", m[1]}, {"ename", m[2]}, {"useflag", true}}))
            return false;
    // Thirty days before today, used as both the goods' change date and their purchase date.
    const QDateTime created = today.addDays(-30);
    for (const Goods &g : kGoods) {
        if (!w.insert("货品", {{"goodsid", g.id}, {"name", g.name}, {"ename", g.english}, {"goodstype", g.type},
                              {"modal", modelText(g)}, {"brand", g.brand}, {"serial", g.serial}, {"age", "2024"},
                              {"season", g.season}, {"kind", g.kind}, {"unit", g.unit}, {"supplier", g.supplier},
                              {"parchasedprice", money(g.purchasePrice)}, {"retailprice", money(g.retailPrice)},
                              {"backflag", false}, {"discountflag", false}, {"creator", madeBy}, {"modifydae", created},
                              {"editor", madeBy}, {"purchasedate", created}, {"stopflag", false}}))
            return false;
        for (const char *colour : g.colours)
            if (!w.insert("货品颜色", {{"goodsid", g.id}, {"colorNo", colour}, {"color", colourName(colour)}}))
                return false;
        for (const Share &s : g.materials)
            if (!w.insert("货品材料", {{"goodsid", g.id}, {"no", s.no}, {"material", materialName(s.no)},
                                     {"percentage", s.percent}}))
                return false;
    }
    return true;
}

bool writePartners(Writer &w)
{
    // Regions and partner types are written before the suppliers and customers that name them.
    for (const char *region : {"广东", "浙江", "江苏", "上海"})
        if (!w.insert("地区", {{"district", region}, {"useflag", true}}))
            return false;
    for (const char *type : {"成衣厂", "面料商"})
        if (!w.insert("厂商类别", {{"factoryType", type}}))
            return false;
    struct Supplier { const char *code, *name, *type, *region, *contact, *address, *zip, *tel, *mobile, *bank, *account; };
    const Supplier suppliers[] = {
        {"S001", kSupplierA, "成衣厂", "广东", "黄志强", "广州市白云区石井工业园8号", "510430", "020-86123456", "13800138001", "工商银行广州白云支行", "3602001109200123456"},
        {"S002", kSupplierB, "面料商", "浙江", "沈雅琴", "杭州市萧山区金城路318号", "311200", "0571-82654321", "13905710002", "农业银行萧山支行", "1908020104000654321"},
        {"S003", kSupplierC, "成衣厂", "浙江", "周建国", "宁波市鄞州区中河路56号", "315100", "0574-88123123", "13705740003", "建设银行宁波鄞州支行", "3310198000605123123"},
    };
    for (const Supplier &s : suppliers)
        if (!w.insert("供应商", {{"code", s.code}, {"suppier", s.name}, {"factorytype", s.type}, {"coin", "人民币"},
                                {"district", s.region}, {"cantact", s.contact}, {"address", s.address}, {"zip", s.zip},
                                {"tel", s.tel}, {"mobiletel", s.mobile}, {"bankname", s.bank}, {"accountNo", s.account},
                                {"apdays", 30}, {"aplimit", money("200000")}, {"stopflag", false}, {"useflag", true},
                                {"balance", money("0")}}))
            return false;
    for (const char *type : {"批发客户", "零售客户"})
        if (!w.insert("客户类别", {{"customertype", type}}))
            return false;
    // Only C003 is marked as a retail customer.
    struct Customer { const char *code, *name, *type, *region, *contact, *address, *zip, *tel, *mobile; bool retail; };
    const Customer customers[] = {
        {"C001", "上海华联服饰", "批发客户", "上海", "刘晓东", "上海市黄浦区南京东路200号", "200001", "021-63221188", "13601880001", false},
        {"C002", "苏州锦绣商行", "批发客户", "江苏", "顾美玲", "苏州市姑苏区观前街88号", "215005", "0512-65113322", "13913550002", false},
        {"C003", "杭州四季服装店", "零售客户", "浙江", "吴晨", "杭州市上城区延安路128号", "310002", "0571-87065566", "13858100003", true},
    };
    for (const Customer &c : customers)
        if (!w.insert("客户", {{"code", c.code}, {"customer", c.name}, {"customertype", c.type}, {"district", c.region},
                              {"contact", c.contact}, {"address", c.address}, {"zip", c.zip}, {"tel", c.tel},
                              {"mobiletel", c.mobile}, {"ardays", 30}, {"arlimit", money("100000")},
                              {"stopflag", false}, {"retailflag", c.retail}, {"balance", money("0")}}))
            return false;
    return true;
}

bool writeOrganisation(Writer &w)
{
    // Department and warehouse types come first, and warehouses name their departments; "总仓" is
    // the warehouse that auditAllButLatest audits into.
    for (const char *type : {"管理部门", "业务部门"})
        if (!w.insert("部门类别", {{"depatmenttype", type}}))
            return false;
    const std::array<const char *, 3> departments[] = {
        {"01", "采购部", "业务部门"}, {"02", "销售部", "业务部门"}, {"03", "仓储部", "管理部门"}, {"04", "财务部", "管理部门"},
    };
    for (const auto &d : departments)
        if (!w.insert("部门", {{"code", d[0]}, {"department", d[1]}, {"departmenttype", d[2]}, {"dpttype", "总公司"},
                              {"distrinct", "广东"}, {"addr", "广州市越秀区环市东路339号"}, {"stopflag", false}}))
            return false;
    for (const char *type : {"成品仓", "门店仓"})
        if (!w.insert("仓库类别", {{"warehousetype", type}}))
            return false;
    if (!w.insert("仓库", {{"code", "01"}, {"warehousename", "总仓"}, {"warehousetype", "成品仓"}, {"department", "仓储部"}, {"stopflag", false}})
        || !w.insert("仓库", {{"code", "02"}, {"warehousename", "门店仓"}, {"warehousetype", "门店仓"}, {"department", "销售部"}, {"stopflag", false}}))
        return false;
    for (const char *type : {"业务员", "仓管员", "财务人员"})
        if (!w.insert("员工类别", {{"employeeType", type}}))
            return false;
    // These names match the employees on the sample documents.
    const std::array<const char *, 4> employees[] = {
        {"E01", "李明", "采购部", "业务员"}, {"E02", "王芳", "销售部", "业务员"}, {"E03", "赵强", "销售部", "业务员"},
        {"E04", "张伟", "仓储部", "仓管员"}, {"E05", "陈静", "财务部", "财务人员"},
    };
    for (const auto &e : employees)
        if (!w.insert("员工", {{"code", e[0]}, {"employee", e[1]}, {"department", e[2]}, {"employeeType", e[3]}, {"stopflag", false}}))
            return false;
    const std::array<const char *, 3> methods[] = {
        {"01", "现金", "付款"}, {"02", "银行转帐", "付款"}, {"03", "现金", "收款"}, {"04", "银行转帐", "收款"}, {"05", "信用卡", "信用卡"},
    };
    // The same method name appears once for payment and once for receipt, under different numbers.
    for (const auto &m : methods)
        if (!w.insert("payment", {{"paymentID", m[0]}, {"paymentType", m[1]}, {"type", m[2]}, {"useflag", true}}))
            return false;
    return true;
}

int lineQuantity(const Line &line)
{
    int sum = 0;
    // For example, {10, 20, 20, 10, 5} gives 65.
    for (int q : line.sizes) sum += q;
    return sum;
}

// The line's sizes and their sum. Sizes beyond the type's group stay null,
// as the documents leave them.
QVariantMap sizeValues(const Line &line)
{
    // quantity holds the line total, and SizeColumns::name(1) onward take the line's quantities in
    // order.
    QVariantMap values{{schema::SizeColumns::quantity(), lineQuantity(line)}};
    for (int k = 0; k < schema::SizeColumns::count; ++k)
        values.insert(schema::SizeColumns::name(k + 1), k < line.sizes.size() ? QVariant(line.sizes.at(k)) : QVariant());
    return values;
}

int sizeColumnsInUse()
{
    qsizetype most = 0;
    // This is 5 here, since both groups have five sizes; every line records it as its sizeindex,
    // whatever its type.
    for (const SizeGroup &g : kGroups) most = std::max(most, g.sizes.size());
    return int(most);
}

QDateTime documentDate(const QDateTime &today, int daysAgo, int index)
{
    // Each document gets its own hour: index 1 gives 10:30 and index 3 gives 12:30, on the day
    // daysAgo days before today.
    return QDateTime(today.date().addDays(-daysAgo), QTime(9 + index, 30));
}

QString documentNo(int code)
{
    // For example, code 3 gives "00000003".
    return QStringLiteral("0000000") + QString::number(code);
}

bool writePurchases(Writer &w, const QString &madeBy, const QDateTime &today)
{
    // Ids start at 1 and follow list order; they serve as purchaseid, code, number and hour, and
    // auditAllButLatest depends on them.
    int id = 0;
    for (const Document &doc : kPurchases) {
        ++id;
        int quantitySum = 0;
        Money amountSum;
        for (const Line &line : doc.lines) {
            const Goods &g = kGoods.at(line.goods);
            const int quantity = lineQuantity(line);
            const Money price = *Money::parse(QString::fromLatin1(g.purchasePrice));
            const Money amount = price * quantity;
            quantitySum += quantity;
            amountSum += amount;
            // Detail lines go in before their header, whose sums are built from these lines.
            if (!w.insert("purchasedetail", {{"purchaseid", id}, {"goodsid", g.id}, {"colorno", line.colour},
                                             {"name", g.name}, {"modal", modelText(g)}, {"unit", g.unit},
                                             {"unitprice", QVariant::fromValue(price)},
                                             {"amount", QVariant::fromValue(amount)}, {"sizeindex", sizeColumnsInUse()},
                                             {"brand", g.brand}, {"kind", g.kind}},
                          sizeValues(line)))
                return false;
        }
        if (!w.insert("purchase", {{"purchaseid", id}, {"no", documentNo(id)}, {"type", "采购"},
                                   {"date", documentDate(today, doc.daysAgo, id)}, {"supplier", doc.partner},
                                   {"department", "采购部"}, {"employee", doc.employee}, {"invoicetype", doc.invoice},
                                   {"taxrate", 17}, {"quantitysum", quantitySum}, {"amountsum", QVariant::fromValue(amountSum)},
                                   {"otheramount", money("0")}, {"madeby", madeBy}, {"demo", doc.remark}, {"direction", 1},
                                   {"code", id}, {"auditflag", false}, {"tallyflag", false}, {"usedflag", false},
                                   {"paymentendflag", false}}))
            return false;
    }
    return true;
}

bool writeDeliveries(Writer &w, const QString &madeBy, const QDateTime &today)
{
    int id = 0;
    for (const Document &doc : kDeliveries) {
        ++id;
        // A "0" rate parses to zero, which means no discount.
        const Money rate = *Money::parse(QString::fromLatin1(doc.discountRate));
        // The rate counts tenths of the gross to be paid: 9 means 90 per cent.
        const Money unpaidShare = Money::fromUnits((10 * Money::Scale - rate.units()) / 10);
        int quantitySum = 0;
        Money discountSum, amountSum;
        for (const Line &line : doc.lines) {
            const Goods &g = kGoods.at(line.goods);
            const int quantity = lineQuantity(line);
            const Money price = *Money::parse(QString::fromLatin1(g.retailPrice));
            const Money gross = price * quantity;
            // With rate zero, unpaidShare would be the whole gross, hence the explicit check.
            // Traced for one line: 20 jeans at 189.00 make 3780.00; a share of (10 - 9) / 10 = 0.1
            // discounts 378.00, leaving 3402.00.
            const Money discount = rate.isZero() ? Money() : gross.times(unpaidShare);
            const Money amount = gross - discount;
            quantitySum += quantity;
            discountSum += discount;
            amountSum += amount;
            if (!w.insert("salesdetail", {{"salesid", id}, {"goodsid", g.id}, {"colorno", line.colour},
                                          {"name", g.name}, {"modal", modelText(g)}, {"unit", g.unit},
                                          {"unitprice", QVariant::fromValue(price)},
                                          {"discountrate", QVariant::fromValue(rate)}, {"discount", QVariant::fromValue(discount)},
                                          {"amount", QVariant::fromValue(amount)}, {"sizeindex", sizeColumnsInUse()},
                                          {"brand", g.brand}, {"kind", g.kind}},
                          sizeValues(line)))
                return false;
        }
        // The header totals are the sums of the lines just written: pieces, discounts and net
        // amounts.
        if (!w.insert("sales", {{"salesid", id}, {"no", documentNo(id)}, {"type", "批发"},
                                {"date", documentDate(today, doc.daysAgo, id)}, {"customer", doc.partner},
                                {"department", "销售部"}, {"quantitysum", quantitySum},
                                {"discountsum", QVariant::fromValue(discountSum)}, {"amountsum", QVariant::fromValue(amountSum)},
                                {"employee", doc.employee}, {"invoicetype", doc.invoice}, {"taxrate", 17},
                                {"otheramount", money("0")}, {"madeby", madeBy}, {"memo", doc.remark}, {"direction", 1},
                                {"code", id}, {"auditflag", false}, {"tallyflag", false}, {"usedflag", false},
                                {"receivalendflag", false}}))
            return false;
    }
    return true;
}

// The earlier documents of a kind go through the audit as a clerk's would,
// stock notes and all; the latest one is left for the clerk to audit.
db::Result auditAllButLatest(QSqlDatabase database, const DocumentKind &kind, qsizetype documents, const OperatorSession &by)
{
    // Ids 1 to documents - 1: of three purchases, 1 and 2 are audited, and with one document or
    // none, nothing is. The first failing audit stops the loop, and its result is returned.
    for (qint64 id = 1; id < documents; ++id)
        if (const db::Result r = DocumentLifecycle::audit(database, kind, id, by, QStringLiteral("总仓")); !r)
            return r;
    return {};
}

// Every partner's open balance as its documents and settlements give it,
// by the formula the clerks' commands keep it with.
db::Result updateBalances(QSqlDatabase database)
{
    // Suppliers first, then customers, each for every name in its partner table.
    for (const PartnerBalance *b : {&PartnerBalance::suppliers(), &PartnerBalance::customers()}) {
        QSqlQuery q(database);
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(db::SqlDialect::quote(b->partnerKey), db::SqlDialect::quote(b->partnerTable))))
            return db::Result::fromSqlError(q.lastError());
        // All names are read before any update, so the SELECT is finished before b->update uses
        // the same connection.
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        for (const QString &name : names)
            if (const db::Result r = b->update(database, name); !r)
                return r;
    }
    return {};
}

}  // namespace

db::Result fillSampleData(QSqlDatabase database, const OperatorSession &by, const QDateTime &today)
{
    // The operator's name goes on the sample rows as creator, editor or maker.
    const QString madeBy = by.operatorName();
    Writer w(database);
    // The order matters, because each group refers to rows written by the groups before it.
    const bool ok = writeSizes(w) && writeGoods(w, madeBy, today) && writePartners(w) && writeOrganisation(w)
        && writePurchases(w, madeBy, today) && writeDeliveries(w, madeBy, today)
        // The counters continue after the sample documents; the delivery was saved last.
        && w.update("controlno", {{QStringLiteral("lastid"), qlonglong(kDeliveries.size())},
                                  {QStringLiteral("purchaseno_1"), qlonglong(kPurchases.size())},
                                  {QStringLiteral("salesno_1"), qlonglong(kDeliveries.size())}});
    // w.result() holds the failing write's result.
    if (!ok)
        return w.result();
    // Settlements and stock documents follow the trade documents, the audits come after them, and
    // balances come last so that they count every document and settlement.
    if (const db::Result r = writeSampleSettlements(database, madeBy, today); !r)
        return r;
    if (const db::Result r = fillSampleStockDocuments(database, madeBy, today); !r)
        return r;
    if (const db::Result r = auditAllButLatest(database, TradeKinds::purchaseReceipt(), kPurchases.size(), by); !r)
        return r;
    if (const db::Result r = auditAllButLatest(database, TradeKinds::salesDelivery(), kDeliveries.size(), by); !r)
        return r;
    return updateBalances(database);
}

}  // namespace setmanager
