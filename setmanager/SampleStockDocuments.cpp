/*
 * Writes the sample stock documents listed in kDocuments. For each document, a Writer finds the
 * Layout whose header table matches, and reads each line's goods row to copy its name, model,
 * unit, brand, kind and price. It then inserts the detail rows, followed by a header carrying the
 * summed quantity and amount. Every database step stores its db::Result in the Writer, and a false
 * return lets the caller fetch it. Once all documents are written, the controlno counters are
 * updated.
 */
#include "setmanager/SampleStockDocuments.h"

#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

#include <QVariantMap>

namespace setmanager {

namespace {

// sizes holds per-size quantities written to size columns 1..n, and their sum is the line
// quantity.
struct Line {
    const char *goods;
    const char *colour;
    QList<int> sizes;
};

// id is both the header key written into the detail rows and the source of the document number.
struct Document {
    const char *table;      // header table
    int id;
    const char *type;       // stock notes and returns; empty for the others
    int daysAgo;
    QVariantMap fields;     // warehouses, partner, direction ...
    const char *memo;
    QList<Line> lines;
    bool audited = false;
};

const char *kMain = "总仓";
const char *kShop = "门店仓";

// What each header table needs to know about its lines.
struct Layout {
    // header and lines are the table pair, idField links them, and brandField is the detail column
    // that receives the goods' brand.
    const char *header, *lines, *idField, *brandField;
    const char *priceField;  // the goods' price the lines take; none for stocktakes
    bool amounts;            // amountsum in the header
};

// write() picks the entry whose header equals Document::table, so every document's table must
// appear here.
const QList<Layout> kLayouts = {
    {"stock", "stockdetail", "stockid", "brand", "parchasedprice", true},
    {"stockmove", "stockmovedetail", "stockmoveid", "band", "retailprice", true},
    {"stocktaking", "stocktakingdetail", "stocktakingid", "band", nullptr, false},
    {"sales", "salesdetail", "salesid", "brand", "retailprice", true},
};

class Writer {
public:
    Writer(QSqlDatabase database, QString madeBy, QDateTime today)
        : m_db(std::move(database)), m_madeBy(std::move(madeBy)), m_today(std::move(today)) {}

    // Inserts all detail lines first and the header last. For example, TX24001 with sizes
    // {20,30,30,20,10} gives quantity 110, and its amount is the purchase price times 110.
    bool write(const Document &doc)
    {
        const Layout *layout = nullptr;
        for (const Layout &l : kLayouts)
            if (QString::fromLatin1(l.header) == QString::fromLatin1(doc.table))
                layout = &l;
        qint64 quantitySum = 0;
        Money amountSum;
        for (const Line &line : doc.lines) {
            QVariantList goods;
            // A missing goods row stops the document, and m_result then holds the reason.
            if (!goodsRow(QString::fromLatin1(line.goods), &goods))
                return false;
            const schema::Table &g = table("货品");
            const bool sales = QString::fromLatin1(doc.table) == u"sales";
            // Stocktakes have no priceField, so their price is zero Money and their amounts stay
            // zero.
            const Money price = layout->priceField ? Money::fromVariant(goods.at(g.columnIndex(QString::fromLatin1(layout->priceField))))
                                                   : Money();
            qint64 quantity = 0;
            QVariantMap values{{layout->idField, doc.id}, {"goodsid", line.goods}, {"colorno", line.colour},
                               {"name", goods.at(g.columnIndex("name"))}, {"modal", goods.at(g.columnIndex("modal"))},
                               {"unit", goods.at(g.columnIndex("unit"))}, {layout->brandField, goods.at(g.columnIndex("brand"))},
                               {"kind", goods.at(g.columnIndex("kind"))}, {"sizeindex", 5}};
            // Size columns are numbered from 1, hence k + 1. Stocktake entries may be negative, as
            // in the -1 of CS24001, which lowers the line quantity.
            for (int k = 0; k < line.sizes.size(); ++k) {
                values.insert(schema::SizeColumns::name(k + 1), line.sizes.at(k));
                quantity += line.sizes.at(k);
            }
            const Money amount = price * quantity;
            values.insert(schema::SizeColumns::quantity(), quantity);
            // Only layouts with a price get unitprice and amount columns on their lines.
            if (layout->priceField) {
                values.insert("unitprice", QVariant::fromValue(price));
                values.insert("amount", QVariant::fromValue(amount));
            }
            // Sales lines carry an explicit zero discount rate and discount.
            if (sales) {
                values.insert("discountrate", QVariant::fromValue(Money()));
                values.insert("discount", QVariant::fromValue(Money()));
            }
            quantitySum += quantity;
            amountSum += amount;
            if (!insert(layout->lines, values))
                return false;
        }
        // Starts from the document's own fields, then adds the id, number, date, sums and flags.
        QVariantMap header = doc.fields;
        header.insert(layout->idField, doc.id);
        // For example, id 3 gives "00000003".
        header.insert("no", QStringLiteral("0000000") + QString::number(doc.id));
        // Dated daysAgo days before today, at 10:00.
        header.insert("date", QDateTime(m_today.date().addDays(-doc.daysAgo), QTime(10, 0)));
        header.insert("memo", QString::fromUtf8(doc.memo));
        header.insert("madeby", m_madeBy);
        header.insert("quantitysum", quantitySum);
        if (layout->amounts)
            header.insert("amountsum", QVariant::fromValue(amountSum));
        // type is written only when the string is non-empty. The transfer and the stocktake pass
        // an empty one.
        if (*doc.type)
            header.insert("type", QString::fromUtf8(doc.type));
        header.insert("auditflag", doc.audited);
        if (doc.audited)
            header.insert("audit", m_madeBy);
        for (const char *flag : {"tallyflag", "usedflag"})
            header.insert(flag, false);
        return insert(doc.table, header);
    }

    const db::Result &result() const { return m_result; }

    // Sets the given counters on controlno with an empty condition map and reports whether that
    // succeeded.
    bool setCounters(const QVariantMap &values)
    {
        m_result = db::RowGateway(m_db, table("controlno")).updateWhere(values, {});
        return m_result.ok();
    }

private:
    // Dereferences the schema lookup directly, so the name must be a table in the account-set
    // schema.
    const schema::Table &table(const char *name) const { return *schema::accountSet().table(QString::fromUtf8(name)); }

    // Selects by goodsid and takes the first row. An empty result is turned into a failure naming
    // the goods id.
    bool goodsRow(const QString &id, QVariantList *row)
    {
        QList<QVariantList> rows;
        m_result = db::RowGateway(m_db, table("货品")).select(&rows, QStringLiteral("goodsid"), id);
        if (m_result.ok() && rows.isEmpty())
            m_result = db::Result::failure(QStringLiteral("sample goods %1 missing").arg(id));
        if (!m_result.ok())
            return false;
        *row = rows.first();
        return true;
    }

    // Fails with a message of the form "no column table.column" when a key is not a column of the
    // table. Otherwise it fills a row as wide as the table and inserts it.
    bool insert(const char *name, const QVariantMap &values)
    {
        const schema::Table &t = table(name);
        QVariantList row(t.columns.size());
        for (auto it = values.begin(); it != values.end(); ++it) {
            const int i = t.columnIndex(it.key());
            if (i < 0) {
                m_result = db::Result::failure(QStringLiteral("no column %1.%2").arg(t.name, it.key()));
                return false;
            }
            row[i] = it.value();
        }
        m_result = db::RowGateway(m_db, t).insert(row);
        return m_result.ok();
    }

    QSqlDatabase m_db;
    QString m_madeBy;
    QDateTime m_today;
    // The outcome of the latest database step, read through result() after a false return.
    db::Result m_result;
};

// Common fields of a stock note: warehouse, the storage department and clerk, plus the given
// direction and code.
QVariantMap stockNote(const char *warehouse, int direction, int code)
{
    return {{"warehouse", warehouse}, {"department", "仓储部"}, {"employee", "张伟"}, {"direction", direction}, {"code", code}};
}

// Written in this order. Only the two opening notes are marked audited, and the others keep the
// default of false.
const QList<Document> kDocuments = {
    // Opening stock, audited: it counts on hand from the start.
    {"stock", 1, "初始库存", 20, stockNote(kMain, 1, 1), "期初库存",
     {{"TX24001", "001", {20, 30, 30, 20, 10}}, {"TX24002", "005", {10, 20, 20, 10, 5}}, {"NZ24001", "003", {10, 15, 15, 10, 5}}}, true},
    {"stock", 2, "初始库存", 20, stockNote(kShop, 1, 2), "门店期初库存",
     {{"TX24001", "002", {5, 8, 8, 5, 2}}, {"CS24001", "006", {3, 5, 5, 3, 1}}}, true},
    {"stock", 3, "销售", 3, stockNote(kMain, -1, 1), "零星出库", {{"TX24002", "005", {1, 2, 2, 1, 0}}}},
    {"stockmove", 1, "", 4, {{"warehouseinid", kShop}, {"warehouseoutid", kMain}, {"department", "仓储部"}, {"employee", "张伟"}},
     "门店补货", {{"TX24001", "001", {2, 4, 4, 2, 0}}, {"NZ24001", "003", {1, 2, 2, 1, 0}}}},
    {"stocktaking", 1, "", 1, {{"warehouse", kShop}, {"department", "仓储部"}, {"employee", "张伟"}}, "月末盘点",
     {{"TX24001", "002", {0, 1, 0, 0, 0}}, {"CS24001", "006", {0, 0, -1, 0, 0}}}},
    // Numbered on from the deliveries, so that a sales number names one document.
    {"sales", 3, "批发", 1, {{"customer", "上海华联服饰"}, {"department", "销售部"}, {"employee", "王芳"}, {"direction", -1},
                           {"code", 3}, {"discountsum", QVariant::fromValue(Money())}, {"receivalendflag", false}},
     "尺码不符退回", {{"TX24001", "001", {0, 1, 1, 0, 0}}}},
};

}  // namespace

db::Result fillSampleStockDocuments(QSqlDatabase database, const QString &madeBy, const QDateTime &today)
{
    // One Writer serves every document, so result() holds whichever step failed last.
    Writer w(database, madeBy, today);
    for (const Document &doc : kDocuments)
        if (!w.write(doc))
            return w.result();
    // The counters continue after the sample notes and the return.
    if (!w.setCounters({{"stockno_1", 2}, {"stockno_2", 1}, {"salesno_2", 3}}))
        return w.result();
    return {};
}

}  // namespace setmanager
