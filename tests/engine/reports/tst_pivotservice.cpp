// The pivot services against the documents they total, on every backend.
#include "engine/reports/PivotService.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "tests/engine/reports/PivotFixture.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <map>

namespace {

using Header = PivotFixture::Header;
using Line = PivotFixture::Line;

// Turns any variant into Money and prints it as a decimal string, the form the expected texts use,
// e.g. "400.0000".
QString money(const QVariant &v) { return Money::fromVariant(v).toDecimalString(); }

// One result row as "goods/colour x=… q=…" with the family's money columns.
QString describe(const PivotResult &r, const QVariantList &row)
{
    // Columns are looked up by name, so the result's column order does not matter. QList::value
    // turns a missing column (-1) into an empty cell.
    QStringList sizes;
    for (int i = 1; i <= 8; ++i)
        sizes << row.value(r.column(QStringLiteral("x_%1").arg(i))).toString();
    QString s = QStringLiteral("%1/%2 x=%3 q=%4")
                    .arg(row.value(r.column("goodsid")).toString(), row.value(r.column("colorno")).toString(),
                         sizes.join(u','), row.value(r.column("quantity")).toString());
    // A "cross" column marks a profit result, which adds cost, cost total, amount and margin, e.g.
    // " c=60.0000 p=300.0000 a=400.0000 m=100.0000". Otherwise the amount appears only for
    // families that have one.
    if (r.column("cross") >= 0)
        s += QStringLiteral(" c=%1 p=%2 a=%3 m=%4")
                 .arg(money(row.value(r.column("unitprice"))), money(row.value(r.column("pamount"))),
                      money(row.value(r.column("amount"))), money(row.value(r.column("cross"))));
    else if (r.column("amount") >= 0)
        s += QStringLiteral(" a=%1").arg(money(row.value(r.column("amount"))));
    return s;
}

QStringList describe(const PivotResult &r, const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &row : rows)
        out << describe(r, row);
    return out;
}

// The sums of a result: goods/colour, sizes, quantity and the signed amount.
QStringList sums(const PivotResult &r)
{
    // Produces the same cell layout as bareQuery: goods|colour|x_1..x_8|quantity, then the amount
    // when present. Comparing the two lists therefore also requires the result rows to follow
    // bareQuery's goods-then-colour order.
    QStringList out;
    for (const QVariantList &row : r.rows()) {
        QStringList cells = {row.value(r.column("goodsid")).toString(), row.value(r.column("colorno")).toString()};
        for (const char *c : {"x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "quantity"})
            cells << row.value(r.column(c)).toString();
        if (r.column("amount") >= 0)
            cells << money(row.value(r.column("amount")));
        out << cells.join(u'|');
    }
    return out;
}

// The same result as a bare query: the selected lines joined to their
// headers, signed by the header's direction, grouped by goods and colour.
QStringList bareQuery(const PivotFixture &f, const PivotFamily &family, const PivotCriteria &criteria)
{
    // Each summed column is multiplied by the header's direction, so a return header with -1
    // subtracts. For example, headers of +10, +5 and -3 give 12.
    const db::SqlDialect &dialect = db::SqlDialect::of(f.db);
    QStringList columns = {"x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "quantity"};
    if (family.hasAmount)
        columns << "amount";
    QString sql = QStringLiteral("SELECT l.goodsid, l.colorno");
    for (const QString &c : columns)
        sql += QStringLiteral(", SUM(l.%1 * h.direction)").arg(c);
    sql += QStringLiteral(" FROM \"%1\" l JOIN \"%2\" h ON h.%3 = l.%3 WHERE h.auditflag = ?")
               .arg(family.lineTable, family.headerTable, family.headerKey);
    // The audited flag is bound through the dialect because backends store booleans differently.
    QVariantList binds = {dialect.toDb(true, schema::ColumnType::Bool)};
    for (auto it = criteria.header.begin(); it != criteria.header.end(); ++it) {
        // An empty criterion value means "no condition", which is the same rule selectedHeaders
        // follows.
        if (it.value().isEmpty())
            continue;
        sql += QStringLiteral(" AND h.\"%1\" = ?").arg(it.key());
        binds << it.value();
    }
    if (criteria.hasDateRange()) {
        // The upper bound is the start of the day after to, so the whole last day is included even
        // though headers carry a 10:30 time.
        sql += QStringLiteral(" AND h.\"date\" >= ? AND h.\"date\" < ?");
        binds << dialect.toDb(criteria.from, schema::ColumnType::DateTime)
              << dialect.toDb(criteria.to.addDays(1), schema::ColumnType::DateTime);
    }
    sql += QStringLiteral(" GROUP BY l.goodsid, l.colorno ORDER BY l.goodsid, l.colorno");
    QSqlQuery q(f.db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QStringList out;
    while (q.next()) {
        QStringList cells = {q.value(0).toString(), q.value(1).toString()};
        // The result columns start after goodsid and colorno, hence the offset of 2. Amount is
        // converted back through the dialect so that it prints as Money.
        for (int i = 0; i < columns.size(); ++i)
            cells << (columns.at(i) == u"amount"
                          ? dialect.fromDb(q.value(i + 2), schema::ColumnType::Money).value<Money>().toDecimalString()
                          : q.value(i + 2).toString());
        out << cells.join(u'|');
    }
    return out;
}

// The headers a run selects: audited, equal to the filled criteria, within the dates.
QList<const PivotFixture::Header *> selectedHeaders(const QList<PivotFixture::Header> &headers,
                                                     const PivotCriteria &criteria)
{
    QList<const PivotFixture::Header *> selected;
    for (const PivotFixture::Header &h : headers) {
        // Unaudited headers are never selected, whatever the criteria say.
        bool take = h.audited;
        for (auto it = criteria.header.begin(); it != criteria.header.end(); ++it) {
            if (it.value().isEmpty())
                continue;
            // "type" is read from the header field; any other key is read from h.values, where an
            // absent key yields an empty string and so fails a filled criterion.
            const QString actual = it.key() == u"type" ? h.type : h.values.value(it.key());
            take = take && actual == it.value();
        }
        // Both ends of the range are inclusive here, matching the half-open query bound of to plus
        // one day.
        if (criteria.hasDateRange())
            take = take && h.date >= criteria.from && h.date <= criteria.to;
        if (take)
            selected << &h;
    }
    // Headers are ordered by id, so the reference meets lines in ascending header order. That
    // order decides which line's name, brand and kind a group keeps.
    std::sort(selected.begin(), selected.end(), [](const auto *a, const auto *b) { return a->id < b->id; });
    return selected;
}

// One edge case: a name for the test row, the family that runs, the documents to store, the
// criteria, and the expected describe() texts.
struct Case {
    const char *name;
    const PivotFamily *family;
    QList<Header> documents;
    PivotCriteria criteria;
    QStringList expected;
};

// The defaults are an audited header dated 2026-03-01 with no extra values.
Header doc(qint64 id, int direction, const QString &type, QList<Line> lines, bool audited = true,
           QDate date = QDate(2026, 3, 1), QMap<QString, QString> values = {})
{
    Header h;
    h.id = id;
    h.direction = direction;
    h.type = type;
    h.lines = std::move(lines);
    h.audited = audited;
    h.date = date;
    h.values = values;
    return h;
}

// An empty amount leaves the amount column unset.
Line line(const QString &goods, const QString &colour, QList<int> sizes, const QString &amount = {})
{
    Line l;
    l.goods = goods;
    l.colour = colour;
    l.sizes = std::move(sizes);
    l.amount = amount;
    return l;
}

PivotCriteria typed(const QString &type)
{
    PivotCriteria c;
    c.header.insert(QStringLiteral("type"), type);
    return c;
}

// Leaving to as a null QDate gives the single-picker case, which the expectations treat as no date
// condition.
PivotCriteria dated(QDate from, QDate to)
{
    PivotCriteria c;
    c.from = from;
    c.to = to;
    return c;
}

const QString kZeros8 = QStringLiteral("0,0,0,0,0,0,0,0");

const QList<Case> &cases()
{
    // The list is built once and reused, because edgeCases_data only stores an index into it.
    static const QList<Case> c = [] {
        const PivotFamily *inv = &PivotFamily::inventory(), *sales = &PivotFamily::sales(),
                          *purchase = &PivotFamily::purchase(), *profit = &PivotFamily::profit();
        // With no criteria the inventory totals 10 + 5 - 3 = 12. Filtering on "销售" selects only
        // header 3, giving -3.
        const QList<Header> tenFiveThree = {doc(1, 1, "采购", {line("A001", "01", {10})}),
                                            doc(2, 1, "采购", {line("A001", "01", {5})}),
                                            doc(3, -1, "销售", {line("A001", "01", {3})})};
        const QList<Header> inOut = {doc(1, 1, "采购", {line("A001", "01", {0, 10})}),
                                     doc(2, -1, "销售", {line("A001", "01", {0, 4})})};
        // Making the stock-out unaudited drops its -4, leaving 10 in size 2.
        QList<Header> inOutUnaudited = inOut;
        inOutUnaudited[1].audited = false;
        // Quantities 1, 2 and 4 on Jan 5, Feb 5 and Mar 5. The range Jan 5..Feb 5 gives 1 + 2 = 3;
        // one picker alone gives all 7.
        const QList<Header> spread = {doc(1, 1, "采购", {line("A001", "01", {1})}, true, QDate(2026, 1, 5)),
                                      doc(2, 1, "采购", {line("A001", "01", {2})}, true, QDate(2026, 2, 5)),
                                      doc(3, 1, "采购", {line("A001", "01", {4})}, true, QDate(2026, 3, 5))};
        const QList<Header> deliveryAndReturn = {doc(1, 1, "批发", {line("S1", "01", {10}, "1000.00")}),
                                                 doc(2, -1, "批发", {line("S1", "01", {2}, "200.00")})};
        // Filtering on "盘亏" selects headers 2 and 3: A001/01 gives -2 - 1 = -3, and A001/02 gives
        // -1 in size 2.
        const QList<Header> stocktake = {doc(1, 1, "盘盈", {line("A001", "01", {5})}),
                                         doc(2, -1, "盘亏", {line("A001", "01", {2}), line("A001", "02", {0, 1})}),
                                         doc(3, -1, "盘亏", {line("A001", "01", {1})})};
        QList<Case> out = {
            {"10 + 5 - 3", inv, tenFiveThree, {}, {"A001/01 x=12,0,0,0,0,0,0,0 q=12"}},
            {"stock-out alone comes straight from its line", inv, tenFiveThree, typed("销售"),
             {"A001/01 x=-3,0,0,0,0,0,0,0 q=-3"}},
            {"a single sales return", sales, {doc(1, -1, "零售", {line("S1", "01", {4}, "400.00")})}, {},
             {"S1/01 x=-4,0,0,0,0,0,0,0 q=-4 a=-400.0000"}},
            {"one date picker applies no date condition", inv, spread, dated(QDate(2026, 2, 1), QDate()),
             {"A001/01 x=7,0,0,0,0,0,0,0 q=7"}},
            {"both date pickers include both days", inv, spread, dated(QDate(2026, 1, 5), QDate(2026, 2, 5)),
             {"A001/01 x=3,0,0,0,0,0,0,0 q=3"}},
            {"stock-in 10 and stock-out 4 of size 2", inv, inOut, {}, {"A001/01 x=0,6,0,0,0,0,0,0 q=6"}},
            {"the stock-out unaudited", inv, inOutUnaudited, {}, {"A001/01 x=0,10,0,0,0,0,0,0 q=10"}},
            {"shortages alone are negative", inv, stocktake, typed("盘亏"),
             {"A001/01 x=-3,0,0,0,0,0,0,0 q=-3", "A001/02 x=0,-1,0,0,0,0,0,0 q=-1"}},
            {"a delivery net of its return", sales, deliveryAndReturn, {}, {"S1/01 x=8,0,0,0,0,0,0,0 q=8 a=800.0000"}},
            {"purchase returns alone are negative", purchase,
             {doc(1, 1, "采购", {line("P1", "01", {6}, "60.00")}), doc(2, -1, "采购退货", {line("P1", "01", {2}, "20.00")}),
              doc(3, -1, "采购退货", {line("P1", "02", {1}, "10.00")})},
             typed("采购退货"), {"P1/01 x=-2,0,0,0,0,0,0,0 q=-2 a=-20.0000", "P1/02 x=-1,0,0,0,0,0,0,0 q=-1 a=-10.0000"}},
            {"an unaudited delivery never counts, posted or not", sales,
             [] {
                 // Only header 1 is audited. Giving unaudited header 2 a tallyflag still leaves it
                 // out, so the total stays 3 and 30.00.
                 QList<Header> h = {doc(1, 1, "批发", {line("S1", "01", {3}, "30.00")}),
                                    doc(2, 1, "批发", {line("S1", "01", {5}, "50.00")}, false),
                                    doc(3, 1, "批发", {line("S1", "01", {7}, "70.00")}, false)};
                 h[1].values.insert("tallyflag", "1");
                 return h;
             }(),
             {}, {"S1/01 x=3,0,0,0,0,0,0,0 q=3 a=30.0000"}},
            {"codes with quotes and a header criterion", inv,
             {doc(1, 1, "采购", {line("O'Neil", "红'1", {1, 1})}, true, QDate(2026, 3, 1), {{"warehouse", "仓'1"}}),
              doc(2, 1, "采购", {line("O'Neil", "红'1", {0, 2})}, true, QDate(2026, 3, 1), {{"warehouse", "仓'1"}}),
              doc(3, 1, "采购", {line("O'Neil", "红'1", {9})}, true, QDate(2026, 3, 1), {{"warehouse", "二仓"}})},
             [] {
                 // The warehouse "仓'1" selects headers 1 and 2, so x_1 = 1 + 0, x_2 = 1 + 2 and q
                 // = 4. Header 3 in "二仓" with 9 is left out.
                 PivotCriteria c;
                 c.header.insert("warehouse", "仓'1");
                 return c;
             }(),
             {"O'Neil/红'1 x=1,3,0,0,0,0,0,0 q=4"}},
            {"nothing selected leaves the result empty", inv, {doc(1, 1, "采购", {line("A001", "01", {1})}, false)}, {},
             {}},
            {"gross profit at the average cost", profit,
             {doc(1, 1, "批发", {line("G1", "01", {5}, "400.00")}), doc(2, 1, "批发", {line("G1", "02", {0, 1}, "90.00")})},
             {},
             {"G1/01 x=5,0,0,0,0,0,0,0 q=5 c=60.0000 p=300.0000 a=400.0000 m=100.0000",
              "G1/02 x=0,1,0,0,0,0,0,0 q=1 c=60.0000 p=60.0000 a=90.0000 m=30.0000"}},
            {"gross profit of one sale, net of its return, never purchased", profit,
             {doc(1, 1, "批发", {line("N1", "01", {5}, "400.00")}), doc(2, -1, "批发", {line("N1", "01", {1}, "80.00")})},
             {}, {"N1/01 x=4,0,0,0,0,0,0,0 q=4 c=0.0000 p=0.0000 a=320.0000 m=320.0000"}},
            {"gross profit of a single header", profit, {doc(1, -1, "零售", {line("G1", "01", {2}, "160.00")})}, {},
             {"G1/01 x=-2,0,0,0,0,0,0,0 q=-2 c=60.0000 p=-120.0000 a=-160.0000 m=-40.0000"}},
            {"gross profit after a purchase return lowers the average cost", profit,
             {doc(1, 1, "批发", {line("R1", "01", {3}, "300.00")})}, {},
             {"R1/01 x=3,0,0,0,0,0,0,0 q=3 c=50.0000 p=150.0000 a=300.0000 m=150.0000"}},
        };
        return out;
    }();
    return c;
}

// The purchase lines behind the average costs, returns signed by their
// header: G1 10 for 500.00, 10 for 700.00 and 2 returned for 120.00 (60.00);
// R1 10 for 500.00, 10 for 700.00 and 5 returned for 450.00 (50.00, where
// counting the return like a receipt would give 66.00).
void addCostLines(PivotFixture &f)
{
    // Each id is a separate purchase header, so every call creates its own header. G1 costs (500 +
    // 700 - 120) / (10 + 10 - 2) = 60 and R1 costs (500 + 700 - 450) / 15 = 50, across both
    // colours.
    f.addPurchaseLine(91, "G1", "01", 10, "500.00");
    f.addPurchaseLine(92, "G1", "02", 10, "700.00");
    f.addPurchaseLine(93, "G1", "01", 2, "120.00", -1);
    f.addPurchaseLine(94, "R1", "01", 10, "500.00");
    f.addPurchaseLine(95, "R1", "02", 10, "700.00");
    f.addPurchaseLine(96, "R1", "01", 5, "450.00", -1);
}

// ---- The reference: the row-by-row algorithm, one header and line at a time.

struct RefLine {
    // The header id the line came from.
    qint64 header;
    QVariantList cells;  // goods..unit, x_1..x_8, quantity, [amount], brand, kind
};

struct Reference {
    // The expected stage 2 and stage 3 tables, in the sorted text form that PivotFixture::table
    // returns.
    QStringList stage2, stage3;
};

// Formats a cell the way PivotFixture::table does ("-" for null, decimal for Money, otherwise
// text), so expected rows compare as plain strings.
QString cell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("-");
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDecimalString();
    return v.toString();
}

Reference reference(const PivotFamily &f, const QList<Header> &headers, const PivotCriteria &criteria,
                    const QList<std::tuple<QString, int, Money>> &purchaseLines)
{
    const QList<const Header *> selected = selectedHeaders(headers, criteria);

    // Cell layout: 0..4 are goods, colour, name, "M-1" and "件"; 5 is null; 6..13 hold x_1..x_8; 14
    // is quantity; 15 is the amount when the family has one. Each is multiplied by direction, e.g.
    // sizes {4} with -1 give x_1 = -4 and quantity -4.
    const auto signedCells = [&f](const Header &h, const Line &l) {
        QVariantList c = {l.goods, l.colour, l.name, QStringLiteral("M-1"), QStringLiteral("件"), QVariant()};
        int q = 0;
        for (int i = 0; i < 8; ++i) {
            c << qlonglong(l.sizes.value(i) * h.direction);
            q += l.sizes.value(i);
        }
        c << qlonglong(q * h.direction);
        if (f.hasAmount)
            c << QVariant::fromValue(*Money::parse(l.amount) * h.direction);
        return c;
    };
    // Sums the signed purchase quantities and amounts of a goods code across all colours, then
    // divides through averageCost. G1 gives 1080.00 / 18 = 60.0000; a goods code with no purchases
    // gives quantity 0 and cost 0.0000.
    const auto cost = [&purchaseLines](const QString &goods) {
        qint64 q = 0;
        Money m;
        for (const auto &[g, quantity, amount] : purchaseLines)
            if (g == goods) {
                q += quantity;
                m += amount;
            }
        return PivotService::averageCost(m, q);
    };
    // cells: goods..unit, boxqty, x.., quantity, [amount]; brand, kind separately.
    const auto resultRow = [&](const QVariantList &cells, const QString &brand, const QString &kind) {
        // Every row starts with a "-" cell. For profit, cells 0..14 are copied, then cost c, cost
        // total c × quantity, amount, and margin amount minus cost total are appended. For
        // example, 5 × 60 = 300 against 400 gives 100.
        QStringList row = {QStringLiteral("-")};
        if (f.isProfit()) {
            for (int i = 0; i < 15; ++i)
                row << cell(cells.at(i));
            const Money c = cost(cells.at(0).toString());
            const Money p = c * cells.at(14).toLongLong();
            const Money a = cells.at(15).value<Money>();
            row << c.toDecimalString() << p.toDecimalString() << a.toDecimalString() << (a - p).toDecimalString();
        } else {
            for (const QVariant &v : cells)
                row << cell(v);
        }
        row << brand << kind;
        return row.join(u'|');
    };

    Reference out;
    // A single selected header goes straight to stage 3, line by line with nothing merged, and
    // stage 2 stays empty. Zero selected headers leave both tables empty.
    if (selected.size() == 1) {
        for (const Line &l : selected.front()->lines)
            out.stage3 << resultRow(signedCells(*selected.front(), l), l.brand, l.kind);
    } else if (selected.size() > 1) {
        // Groups keyed by goods and colour keep the first line's cells and brand/kind; order
        // records first appearance. A new key also writes one stage 2 row: "-", the first line's
        // goods..unit, "-" for every remaining cell, then brand and kind.
        std::map<std::pair<QString, QString>, std::pair<QVariantList, QStringList>> groups;  // sums, brand/kind
        QList<std::pair<QString, QString>> order;
        for (const Header *h : selected) {
            for (const Line &l : h->lines) {
                const QVariantList c = signedCells(*h, l);
                const auto key = std::make_pair(l.goods, l.colour);
                auto it = groups.find(key);
                if (it == groups.end()) {
                    groups.emplace(key, std::make_pair(c, QStringList{l.brand, l.kind}));
                    order << key;
                    QStringList s2 = {QStringLiteral("-")};
                    for (int i = 0; i < 5; ++i)
                        s2 << cell(c.at(i));
                    for (int i = 5; i < c.size(); ++i)
                        s2 << QStringLiteral("-");
                    s2 << l.brand << l.kind;
                    out.stage2 << s2.join(u'|');
                } else {
                    QVariantList &totals = it->second.first;
                    // Later lines of a group add only x_1..x_8 and quantity (indices 6..14) plus
                    // the amount, so name, brand and kind stay those of the earliest header.
                    for (int i = 6; i < 15; ++i)
                        totals[i] = totals.at(i).toLongLong() + c.at(i).toLongLong();
                    if (f.hasAmount)
                        totals[15] = QVariant::fromValue(totals.at(15).value<Money>() + c.at(15).value<Money>());
                }
            }
        }
        for (const auto &key : order) {
            const auto &[totals, described] = groups.at(key);
            out.stage3 << resultRow(totals, described.at(0), described.at(1));
        }
    }
    // Both tables are sorted, to match the sorted output of PivotFixture::table.
    out.stage2.sort();
    out.stage3.sort();
    return out;
}

}  // namespace

class PivotServiceTest : public QObject {
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void averageCost_data();
    void averageCost();
    // The _data functions for the backend tests add one row per backend through
    // testing::addBackendRows.
    void goodsCriteriaFilterTheRun_data() { testing::addBackendRows(); }
    void goodsCriteriaFilterTheRun();
    void failedOrCancelledRunKeepsPreviousResult_data() { testing::addBackendRows(); }
    void failedOrCancelledRunKeepsPreviousResult();
    void runsOfTwoWorkstationsFollowOneAnother_data() { testing::addBackendRows(); }
    void runsOfTwoWorkstationsFollowOneAnother();
    void savesGoOnWhileARunReads_data() { testing::addBackendRows(); }
    void savesGoOnWhileARunReads();
    void matchesRowByRowReference_data() { testing::addBackendRows(); }
    void matchesRowByRowReference();
};

void PivotServiceTest::edgeCases_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("index");
    // One row per backend and case, labelled "backend: case name". The row carries an index
    // because a Case cannot be a QTest column.
    for (const QString &b : testing::backends())
        for (int i = 0; i < cases().size(); ++i)
            QTest::addRow("%s: %s", qPrintable(b), cases().at(i).name) << b << i;
}

void PivotServiceTest::edgeCases()
{
    QFETCH(QString, backend);
    QFETCH(int, index);
    const Case &c = cases().at(index);
    PivotFixture f(backend);
    for (const Header &h : c.documents)
        f.add(*c.family, h);
    // Cost lines are added for every case, though only the profit expectations use their averages.
    addCostLines(f);
    // Rows of an earlier run must not survive into this one.
    f.insert(c.family->stage1, {{"goodsid", "OLD"}, {"colorno", "01"}});
    f.insert(c.family->stage3, {{"goodsid", "OLD"}, {"colorno", "01"}});

    PivotResult result;
    const db::Result run = PivotService::run(f.db, *c.family, c.criteria, &result);
    QVERIFY2(run.ok(), qPrintable(run.detail()));
    QCOMPARE(describe(result, result.rows()), c.expected);
    // The totals must equal those of a plain SQL aggregate over the same selection.
    QCOMPARE(sums(result), bareQuery(f, *c.family, c.criteria));
    // Stage 1 stays empty; stage 2 holds each grouped goods and colour once.
    QCOMPARE(f.count(c.family->stage1), 0);
    // Stage 2 gets one row per goods and colour only when more than one header is selected;
    // otherwise it stays empty.
    QCOMPARE(f.count(c.family->stage2), selectedHeaders(c.documents, c.criteria).size() > 1 ? int(c.expected.size()) : 0);
    // The stored result is the one handed back.
    PivotResult stored;
    // Reading the family's stored table again must give exactly the rows the run returned.
    QVERIFY(PivotService::read(f.db, *c.family, &stored).ok());
    QCOMPARE(stored.rows(), result.rows());
}

void PivotServiceTest::averageCost_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QString>("cost");
    // 1200.00 / 20 = 60.0000; 10.00 / 3 rounds to 3.3333 and 20.00 / 3 to 6.6667 at four decimals.
    QTest::newRow("exact") << "1200.00" << qint64(20) << "60.0000";
    QTest::newRow("rounded") << "10.00" << qint64(3) << "3.3333";
    QTest::newRow("rounded up") << "20.00" << qint64(3) << "6.6667";
    // 0.0001 / 2 = 0.00005 rounds down to the even 0.0000, and 0.0003 / 2 = 0.00015 rounds up to
    // the even 0.0002.
    QTest::newRow("tie to even, down") << "0.0001" << qint64(2) << "0.0000";
    QTest::newRow("tie to even, up") << "0.0003" << qint64(2) << "0.0002";
    QTest::newRow("negative quantity and amount") << "-20.00" << qint64(-3) << "6.6667";
    QTest::newRow("negative") << "-20.00" << qint64(3) << "-6.6667";
    // A zero quantity gives 0.0000 instead of a division.
    QTest::newRow("no quantity") << "500.00" << qint64(0) << "0.0000";
}

void PivotServiceTest::averageCost()
{
    QFETCH(QString, amount);
    QFETCH(qint64, quantity);
    QFETCH(QString, cost);
    QCOMPARE(PivotService::averageCost(*Money::parse(amount), quantity).toDecimalString(), cost);
}

void PivotServiceTest::goodsCriteriaFilterTheRun()
{
    QFETCH(QString, backend);
    PivotFixture f(backend);
    // The unfiltered run totals A001/01 as 1 + 1 = 2 (20.00), A001/02 as 2 (20.00) and B002/02 as
    // 1 (15.00), so there are three rows.
    Line other = line("B002", "02", {0, 0, 1}, "15.00");
    other.brand = QStringLiteral("乙牌");
    other.kind = QStringLiteral("代销");
    f.add(PivotFamily::sales(), doc(1, 1, "批发", {line("A001", "01", {1}, "10.00"), line("A001", "02", {2}, "20.00"), other}));
    f.add(PivotFamily::sales(), doc(2, 1, "批发", {line("A001", "01", {1}, "10.00")}));
    PivotResult result;
    QVERIFY(PivotService::run(f.db, PivotFamily::sales(), {}, &result).ok());
    QCOMPARE(result.rows().size(), 3);

    // A delivery audited after the run does not enter the filtered result.
    f.add(PivotFamily::sales(), doc(3, 1, "批发", {line("A001", "02", {9}, "90.00")}));
    const struct {
        GoodsCriteria goods;
        QStringList rows;
    } filters[] = {
        {{"A001", {}, {}, {}}, {"A001/01 x=2,0,0,0,0,0,0,0 q=2 a=20.0000", "A001/02 x=2,0,0,0,0,0,0,0 q=2 a=20.0000"}},
        {{{}, "02", {}, {}}, {"A001/02 x=2,0,0,0,0,0,0,0 q=2 a=20.0000", "B002/02 x=0,0,1,0,0,0,0,0 q=1 a=15.0000"}},
        {{{}, {}, "乙牌", {}}, {"B002/02 x=0,0,1,0,0,0,0,0 q=1 a=15.0000"}},
        {{{}, {}, {}, "代销"}, {"B002/02 x=0,0,1,0,0,0,0,0 q=1 a=15.0000"}},
        {{"A001", "02", "乙牌", {}}, {}},
    };
    for (const auto &filter : filters)
        QCOMPARE(describe(result, result.filtered(filter.goods)), filter.rows);
}

void PivotServiceTest::failedOrCancelledRunKeepsPreviousResult()
{
    QFETCH(QString, backend);
    PivotFixture f(backend);
    const PivotFamily &inv = PivotFamily::inventory();
    f.add(inv, doc(1, 1, "采购", {line("A001", "01", {10})}));
    f.add(inv, doc(2, 1, "采购", {line("A001", "01", {5})}));
    // A null result pointer still stores the stage tables, whose contents become the baseline for
    // every later check.
    QVERIFY(PivotService::run(f.db, inv, {}, nullptr).ok());
    const QStringList before = f.table(inv.stage3), stage1 = f.table(inv.stage1), stage2 = f.table(inv.stage2);
    // This third receipt of 7 would change stage 3 from 15 to 22 if any cancelled run stored its
    // result.
    f.add(inv, doc(3, 1, "采购", {line("A001", "01", {7})}));

    // The callback receives the current step and returns false to stop. Cancelling at each of
    // steps 1..5 must return a refusal with cancelledText, report no step past the cancelling one,
    // and leave all three tables as before.
    for (int cancelAt = 1; cancelAt <= 5; ++cancelAt) {
        int steps = 0;
        const db::Result run = PivotService::run(f.db, inv, {}, nullptr, [&](int step, int) {
            steps = step;
            return step != cancelAt;
        });
        QVERIFY2(run.isRefused(), qPrintable(QString::number(cancelAt)));
        QCOMPARE(run.message(), PivotService::cancelledText());
        QCOMPARE(steps, cancelAt);
        QCOMPARE(f.table(inv.stage3), before);
        QCOMPARE(f.table(inv.stage1), stage1);
        QCOMPARE(f.table(inv.stage2), stage2);
    }

    // A statement failing after the tables were emptied and stage 1 filled.
    f.exec(QStringLiteral("DROP TABLE \"temp2\""));
    f.exec(QStringLiteral("CREATE TABLE \"temp2\" (\"stockbalanceid\" BIGINT, \"goodsid\" VARCHAR(20))"));
    const db::Result failed = PivotService::run(f.db, inv, {}, nullptr);
    QVERIFY(failed.isFailed());
    QVERIFY(!failed.message().isEmpty());
    QCOMPARE(f.table(inv.stage3), before);
    QCOMPARE(f.table(inv.stage1), stage1);
}

void PivotServiceTest::runsOfTwoWorkstationsFollowOneAnother()
{
    QFETCH(QString, backend);
    PivotFixture f(backend);
    const PivotFamily &inv = PivotFamily::inventory();
    const QMap<QString, QString> one = {{"warehouse", "一仓"}}, two = {{"warehouse", "二仓"}};
    // Odd ids go to 一仓 and even ids to 二仓, with A001 quantity equal to id. Everything gives A001
    // 10 and B002 4, 一仓 gives 1 + 3 = 4 and 2, and 二仓 gives 2 + 4 = 6 and 2.
    for (qint64 id = 1; id <= 4; ++id)
        f.add(inv, doc(id, 1, "采购", {line("A001", "01", {int(id)}), line("B002", "01", {1})}, true, QDate(2026, 3, 1),
                       id % 2 ? one : two));
    PivotCriteria first, second;
    first.header = one;
    second.header = two;
    QVERIFY(PivotService::run(f.db, inv, {}, nullptr).ok());
    const QStringList everything = f.table(inv.stage3);

    QSqlDatabase other = f.fixture.connect(QStringLiteral("reports"), QStringLiteral("second"));
    PivotResult mine, theirs;
    db::Result theirRun;
    QStringList seenDuringRun;
    QThread *thread = nullptr;
    // The second workstation starts only at the last step, while this run is storing its result.
    const db::Result run = PivotService::run(f.db, inv, first, &mine, [&](int step, int steps) {
        if (step == steps) {
            // Another workstation reads and starts its own run while this one stores its result.
            other.close();
            const QString name = other.connectionName();
            thread = QThread::create([&theirRun, &theirs, &second, &inv, &seenDuringRun, name] {
                QSqlDatabase mineToo = QSqlDatabase::cloneDatabase(name, QStringLiteral("second-thread"));
                mineToo.open();
                {
                    QSqlQuery q(mineToo);
                    q.exec(QStringLiteral("SELECT \"goodsid\", \"quantity\" FROM \"stockdetailtemp3\" ORDER BY 1"));
                    while (q.next())
                        seenDuringRun << q.value(0).toString() + u'=' + q.value(1).toString();
                }
                theirRun = PivotService::run(mineToo, inv, second, &theirs);
                mineToo.close();
            });
            thread->start();
            // The pause gives the thread time to read stage 3 and start its own run while this run
            // is still storing.
            QThread::msleep(300);
        }
        return true;
    });
    QVERIFY2(run.ok(), qPrintable(run.detail()));
    QVERIFY(thread->wait(60000));
    delete thread;
    QSqlDatabase::removeDatabase(QStringLiteral("second-thread"));
    QVERIFY2(theirRun.ok(), qPrintable(theirRun.detail()));

    // A whole result, never a half-filled table: the earlier one, or this run's when the reader waited for it.
    QVERIFY2(seenDuringRun == QStringList({"A001=10", "B002=4"}) || seenDuringRun == QStringList({"A001=4", "B002=2"}),
             qPrintable(seenDuringRun.join(u' ')));
    QCOMPARE(describe(mine, mine.rows()),
             QStringList({"A001/01 x=4,0,0,0,0,0,0,0 q=4", "B002/01 x=2,0,0,0,0,0,0,0 q=2"}));
    QCOMPARE(describe(theirs, theirs.rows()),
             QStringList({"A001/01 x=6,0,0,0,0,0,0,0 q=6", "B002/01 x=2,0,0,0,0,0,0,0 q=2"}));
    // Afterwards stage 3 holds one two-row result that differs from the unfiltered one.
    QCOMPARE(f.count(inv.stage3), 2);
    QVERIFY(f.table(inv.stage3) != everything);
}

void PivotServiceTest::savesGoOnWhileARunReads()
{
    QFETCH(QString, backend);
    PivotFixture f(backend);
    const PivotFamily &inv = PivotFamily::inventory();
    f.add(inv, doc(1, 1, "采购", {line("A001", "01", {10})}));
    f.add(inv, doc(2, 1, "采购", {line("A001", "01", {5})}));
    QSqlDatabase clerk = f.fixture.connect(QStringLiteral("reports"), QStringLiteral("clerk"));
    // The clerk does not wait: a lock the run held would fail the save at once.
    QSqlQuery noWait(clerk);
    // SQLite gets busy_timeout 0 and the other backend a 50 ms lock_timeout, so any lock held by
    // the run makes the clerk's save fail instead of waiting.
    QVERIFY(noWait.exec(backend == u"sqlite" ? QStringLiteral("PRAGMA busy_timeout = 0")
                                             : QStringLiteral("SET lock_timeout = '50ms'")));
    const auto &dialect = db::SqlDialect::of(clerk);
    db::Result saved = db::Result::failure(QStringLiteral("not tried"));
    const db::Result run = PivotService::run(f.db, inv, {}, nullptr, [&](int step, int) {
        // The save happens at step 2, while the run is in progress.
        if (step != 2)
            return true;
        db::TransactionGuard tx(clerk);
        QSqlQuery q(clerk);
        q.prepare(QStringLiteral("INSERT INTO \"stock\" (\"stockid\", \"type\", \"direction\", \"auditflag\", \"date\") "
                                 "VALUES (3, '采购', 1, ?, ?)"));
        q.addBindValue(dialect.toDb(true, schema::ColumnType::Bool));
        q.addBindValue(dialect.toDb(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), schema::ColumnType::DateTime));
        // The line insert runs only if the transaction began and the header insert succeeded.
        // Otherwise saved becomes a failure carrying both queries' error texts.
        const bool header = tx.isActive() && q.exec();
        QSqlQuery l(clerk);
        const bool lines = header && l.exec(QStringLiteral("INSERT INTO \"stockdetail\" (\"stockid\", \"goodsid\", \"colorno\", "
                                                          "\"x_1\", \"quantity\") VALUES (3, 'A001', '01', 7, 7)"));
        saved = lines ? tx.commit() : db::Result::failure(q.lastError().text() + l.lastError().text());
        return true;
    });
    QVERIFY2(run.ok(), qPrintable(run.detail()));
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    // The run counted one state of the documents: the save came after it began.
    PivotResult result;
    QVERIFY(PivotService::read(f.db, inv, &result).ok());
    // The run reports 10 + 5 = 15, so the document saved during it was not counted. A fresh run
    // then includes the 7, giving 22.
    QCOMPARE(describe(result, result.rows()), QStringList({"A001/01 x=15,0,0,0,0,0,0,0 q=15"}));
    QVERIFY(PivotService::run(f.db, inv, {}, &result).ok());
    QCOMPARE(describe(result, result.rows()), QStringList({"A001/01 x=22,0,0,0,0,0,0,0 q=22"}));
}

void PivotServiceTest::matchesRowByRowReference()
{
    QFETCH(QString, backend);
    // The codes include quotes and non-ASCII text. Each seed fixes the random sequence and uses
    // its own database, "prop1" to "prop4".
    const QStringList goods = {"G1", "G2", "G'3", "长袖衫"}, colours = {"01", "02", "红'"};
    const QStringList warehouses = {"一仓", "二仓"}, types = {"甲", "乙"};
    for (quint32 seed = 1; seed <= 4; ++seed) {
        QRandomGenerator random(seed);
        PivotFixture f(backend, QStringLiteral("prop%1").arg(seed));
        QList<Header> all[3];  // stock, sales, purchase
        const PivotFamily *sources[3] = {&PivotFamily::inventory(), &PivotFamily::sales(), &PivotFamily::purchase()};
        QList<std::tuple<QString, int, Money>> purchaseLines;
        for (int s = 0; s < 3; ++s) {
            // Each source gets 0..13 headers. The id id × 3 + 0..2 keeps ids unique and ascending
            // but not consecutive, e.g. id 2 becomes 6, 7 or 8.
            const int headers = random.bounded(0, 14);
            for (int id = 1; id <= headers; ++id) {
                Header h;
                h.id = id * 3 + random.bounded(3);
                // About one header in four is a return (-1) and one in five is unaudited. Dates
                // fall within March 1..10.
                h.direction = random.bounded(4) == 0 ? -1 : 1;
                h.type = types.at(random.bounded(2));
                h.date = QDate(2026, 3, 1).addDays(random.bounded(10));
                h.audited = random.bounded(5) != 0;
                const QString place = warehouses.at(random.bounded(2));
                h.values.insert(s == 0 ? "warehouse" : "department", place);
                QList<std::pair<QString, QString>> used;
                // Between 1 and 4 line draws are made, and a goods/colour pair already drawn in
                // this header is skipped, so a header may end up with fewer lines.
                for (int n = random.bounded(1, 5); n > 0; --n) {
                    Line l;
                    l.goods = goods.at(random.bounded(goods.size()));
                    l.colour = colours.at(random.bounded(colours.size()));
                    if (used.contains(std::make_pair(l.goods, l.colour)))
                        continue;
                    used << std::make_pair(l.goods, l.colour);
                    // Each size has a one-in-three chance of a draw of 0..11; otherwise it is 0.
                    for (int i = 0; i < 8; ++i)
                        l.sizes << (random.bounded(3) == 0 ? random.bounded(0, 12) : 0);
                    // The cents are padded to two digits, e.g. 7 and 5 give "7.05".
                    l.amount = QStringLiteral("%1.%2").arg(random.bounded(0, 900)).arg(random.bounded(0, 100), 2, 10, QChar(u'0'));
                    // Goods renamed between documents: the first header's name wins.
                    l.name = QStringLiteral("衫%1").arg(h.id % 3);
                    l.brand = QStringLiteral("牌%1").arg(random.bounded(2));
                    l.kind = random.bounded(2) ? QStringLiteral("自己销") : QStringLiteral("代销");
                    // Every purchase line is recorded, signed by its header, whether audited or
                    // not. The profit reference averages costs over all of them.
                    if (s == 2) {
                        int q = 0;
                        for (int v : l.sizes)
                            q += v;
                        purchaseLines.append({l.goods, q * h.direction, *Money::parse(l.amount) * h.direction});
                    }
                    h.lines << l;
                }
                all[s] << h;
                f.add(*sources[s], h);
            }
        }
        for (int round = 0; round < 4; ++round) {
            PivotCriteria criteria;
            // Each round may add a type filter and a date range. to = from + (-1..5) days, so the
            // range can end before it starts.
            if (random.bounded(2))
                criteria.header.insert("type", types.at(random.bounded(2)));
            if (random.bounded(2)) {
                criteria.from = QDate(2026, 3, 1).addDays(random.bounded(6));
                criteria.to = criteria.from.addDays(random.bounded(-1, 6));
            }
            for (const PivotFamily *family :
                 {&PivotFamily::inventory(), &PivotFamily::sales(), &PivotFamily::purchase(), &PivotFamily::profit()}) {
                PivotCriteria c = criteria;
                // The inventory family may be filtered by warehouse and the others by department,
                // the same key the documents were given.
                if (random.bounded(2))
                    c.header.insert(family == &PivotFamily::inventory() ? "warehouse" : "department",
                                    warehouses.at(random.bounded(2)));
                // Inventory compares against stock documents and purchase against purchase
                // documents; sales and profit both compare against sales documents.
                const QList<Header> &docs = all[family == &PivotFamily::inventory() ? 0
                                                : family == &PivotFamily::purchase() ? 2
                                                                                    : 1];
                const Reference expected = reference(*family, docs, c, purchaseLines);
                PivotResult result;
                const db::Result run = PivotService::run(f.db, *family, c, &result);
                QVERIFY2(run.ok(), qPrintable(run.detail()));
                const QString where = QStringLiteral("seed %1 round %2 %3").arg(seed).arg(round).arg(family->name);
                // Every run is checked four ways: against the SQL aggregate, for an empty stage 1,
                // and against the reference stage 2 and stage 3. The seed, round and family name
                // identify a failure.
                QVERIFY2(sums(result) == bareQuery(f, *family, c), qPrintable(where));
                QVERIFY2(f.count(family->stage1) == 0, qPrintable(where));
                QVERIFY2(f.table(family->stage2) == expected.stage2, qPrintable(where));
                if (f.table(family->stage3) != expected.stage3) {
                    // Both tables are printed before failing so the differing rows can be seen.
                    qWarning() << f.table(family->stage3) << expected.stage3;
                    QFAIL(qPrintable(where));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(PivotServiceTest)
#include "tst_pivotservice.moc"
