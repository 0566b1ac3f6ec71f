#include "engine/reports/PivotService.h"

#include "engine/reports/PivotHeaderFilter.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>

namespace {

using schema::ColumnType;

QString q(const QString &identifier) { return db::SqlDialect::quote(identifier); }

const QStringList &sizeColumns() { return schema::SizeColumns::withQuantity(); }

const QStringList &goodsColumns()
{
    static const QStringList c = {"goodsid", "colorno", "name", "modal", "unit"};
    return c;
}

// "a"."b", "a"."c", ...
QStringList qualified(const QString &alias, const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << alias + u'.' + q(c);
    return out;
}

QString quotedList(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << q(c);
    return out.join(QStringLiteral(", "));
}

// The statements of one run, with the header filter's values to bind.
class RunStatements {
public:
    RunStatements(const QSqlDatabase &database, const PivotFamily &f, const PivotCriteria &criteria)
        : m_f(f)
    {
        const PivotHeaderFilter filter = PivotHeaderFilter::of(database, f, criteria);
        m_where = filter.where;
        m_binds = filter.binds;
    }

    const QVariantList &binds() const { return m_binds; }

    // The summed line columns: sizes, quantity and the signed amount.
    QStringList summed() const
    {
        QStringList c = sizeColumns();
        if (m_f.hasAmount)
            c << QStringLiteral("amount");
        return c;
    }

    QString selectedHeaders() const
    {
        return QStringLiteral("SELECT COUNT(*), MIN(h.%1) FROM %2 h WHERE %3")
            .arg(q(m_f.headerKey), q(m_f.headerTable), m_where);
    }

    // The result columns a run fills.
    QStringList lineTargets() const
    {
        return goodsColumns() + summed() + QStringList{m_f.resultBrand, QStringLiteral("kind")};
    }
    // Headers first, then their lines by the lines' key. SQLite keeps the
    // order a CROSS JOIN names, and would otherwise walk the lines in the
    // goods index's order to spare the grouping's sort, reading the table
    // out of order; the server plans a CROSS JOIN with a join condition as
    // any join.
    QString linesOfHeaders(const QString &where) const
    {
        return QStringLiteral("FROM %1 h CROSS JOIN %2 l WHERE h.%3 = l.%3 AND (%4)")
            .arg(q(m_f.headerTable), q(m_f.lineTable), q(m_f.headerKey), where);
    }

    // One header: its lines are already one per goods and colour.
    QString singleHeader() const
    {
        QStringList v = qualified(QStringLiteral("l"), goodsColumns());
        for (const QString &c : summed())
            v << QStringLiteral("l.%1 * h.%2").arg(q(c), q(QStringLiteral("direction")));
        v << qualified(QStringLiteral("l"), {QStringLiteral("brand"), QStringLiteral("kind")});
        return QStringLiteral("SELECT %1 %2 ORDER BY l.%3, l.%4")
            .arg(v.join(u", "), linesOfHeaders(QStringLiteral("h.%1 = ?").arg(q(m_f.headerKey))),
                 q(QStringLiteral("goodsid")), q(QStringLiteral("colorno")));
    }

    // The signed sums per goods and colour straight from the selected lines,
    // each described by its line of the first header that holds it (the row
    // the stage-by-stage fill would have met first). The description is
    // looked up by the lines' key, one probe per result row. A plain query,
    // not one that writes: the server may then share the grouping among
    // parallel workers, as it would for any report query.
    QString grouped() const
    {
        QStringList sums, picked;
        for (const QString &c : summed()) {
            sums << QStringLiteral("SUM(l.%1 * h.%2) AS %1").arg(q(c), q(QStringLiteral("direction")));
            picked << QStringLiteral("g.") + q(c);
        }
        const QString g = q(QStringLiteral("goodsid")), c = q(QStringLiteral("colorno"));
        const auto described = [&](const QString &column) {
            return QStringLiteral("(SELECT d.%1 FROM %2 d WHERE d.%3 = g.k AND d.%4 = g.%4 AND d.%5 = g.%5)")
                .arg(q(column), q(m_f.lineTable), q(m_f.headerKey), g, c);
        };
        QStringList values = {QStringLiteral("g.") + g, QStringLiteral("g.") + c};
        for (const QString &column : goodsColumns().mid(2))
            values << described(column);
        values << picked << described(QStringLiteral("brand")) << described(QStringLiteral("kind"));
        return QStringLiteral("SELECT %1 FROM (SELECT l.%2 AS %2, l.%3 AS %3, MIN(l.%4) AS k, %5 %6 GROUP BY l.%2, l.%3) g "
                              "ORDER BY g.%2, g.%3")
            .arg(values.join(u", "), g, c, q(m_f.headerKey), sums.join(u", "), linesOfHeaders(m_where));
    }

    // Each goods and colour once, as described in stage 3.
    db::Result fillStage2(const QSqlDatabase &database) const
    {
        const QStringList from = goodsColumns() + QStringList{m_f.resultBrand, QStringLiteral("kind")};
        const QStringList to = goodsColumns() + QStringList{QStringLiteral("brand"), QStringLiteral("kind")};
        return db::RowGateway(database, m_f.stage2)
            .insertSelected(to, QStringLiteral("SELECT %1 FROM %2").arg(quotedList(from), q(m_f.stage3)));
    }

private:
    const PivotFamily &m_f;
    QString m_where;
    QVariantList m_binds;
};

db::Result exec(QSqlQuery &query, const QString &sql, const QVariantList &binds = {})
{
    // The server prepares no TRUNCATE or ANALYZE; statements without values run as they are.
    if (binds.isEmpty())
        return query.exec(sql) ? db::Result() : db::Result::fromSqlError(query.lastError());
    if (!query.prepare(sql))
        return db::Result::fromSqlError(query.lastError());
    for (const QVariant &v : binds)
        query.addBindValue(v);
    return query.exec() ? db::Result() : db::Result::fromSqlError(query.lastError());
}

db::Result holdWorkTables(db::TransactionGuard &guard, const PivotFamily &f)
{
    // The same order for every family: sales and gross profit share stages 1 and 2.
    for (const QString &t : {f.stage1, f.stage2, f.stage3})
        if (db::Result r = guard.lockTable(t); !r)
            return r;
    return {};
}

db::Result empty(QSqlDatabase database, const PivotFamily &f)
{
    const auto &dialect = db::SqlDialect::of(database);
    QSqlQuery query(database);
    for (const QString &t : {f.stage1, f.stage2, f.stage3})
        if (db::Result r = exec(query, dialect.emptyTable(t)); !r)
            return r;
    return {};
}

// The writing transaction's start: the family's work tables held and emptied.
db::Result emptyHeld(db::TransactionGuard &guard, QSqlDatabase database, const PivotFamily &f)
{
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = holdWorkTables(guard, f); !r)
        return r;
    return empty(database, f);
}

// The rows a statement selects, in the result table's layout: the
// statement's columns are the named ones, in order; the others stay empty.
db::Result selectRows(QSqlDatabase database, const schema::Table &table, const QStringList &named, const QString &sql,
                      const QVariantList &binds, QList<QVariantList> *rows)
{
    const auto &dialect = db::SqlDialect::of(database);
    QList<int> positions;
    for (const QString &name : named)
        positions << table.columnIndex(name);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (db::Result r = exec(query, sql, binds); !r)
        return r;
    while (query.next()) {
        QVariantList row(table.columns.size());
        for (int i = 0; i < positions.size(); ++i)
            row[positions[i]] = dialect.fromDb(query.value(i), table.columns.at(positions[i]).type);
        rows->append(row);
    }
    return query.lastError().isValid() ? db::Result::fromSqlError(query.lastError()) : db::Result();
}

// Average purchase cost of every goods of the result, over all purchase lines
// of the goods whatever their document or audit state, each signed by its
// header's direction: a return lowers quantity and amount alike. Rows
// without a cost keep a zero cost and their whole amount as the margin.
db::Result applyCost(QSqlDatabase database, const schema::Table &table, QList<QVariantList> *rows)
{
    const auto &dialect = db::SqlDialect::of(database);
    const int goodsAt = table.columnIndex(QStringLiteral("goodsid")),
              quantityAt = table.columnIndex(schema::SizeColumns::quantity()),
              amountAt = table.columnIndex(QStringLiteral("amount")),
              priceAt = table.columnIndex(QStringLiteral("unitprice")),
              costAt = table.columnIndex(QStringLiteral("pamount")), marginAt = table.columnIndex(QStringLiteral("cross"));
    QStringList goods;
    {
        QSet<QString> seen;
        for (const QVariantList &row : std::as_const(*rows))
            if (const QString g = row.at(goodsAt).toString(); !seen.contains(g)) {
                seen.insert(g);
                goods << g;
            }
    }
    // The goods go in as bound values, a few hundred per statement, well
    // inside either backend's limit.
    constexpr int kPerStatement = 500;
    QHash<QString, Money> costs;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    for (int from = 0; from < goods.size(); from += kPerStatement) {
        const QStringList some = goods.mid(from, kPerStatement);
        const QString marks = QStringList(some.size(), QStringLiteral("?")).join(u',');
        const QString g = q(QStringLiteral("goodsid")), direction = q(QStringLiteral("direction"));
        if (db::Result r = exec(query,
                                QStringLiteral("SELECT l.%1, SUM(l.%2 * h.%3), SUM(l.%4 * h.%3) FROM %5 l JOIN %6 h "
                                               "ON h.%7 = l.%7 WHERE l.%1 IN (%8) GROUP BY l.%1")
                                    .arg(g, q(schema::SizeColumns::quantity()), direction, q(QStringLiteral("amount")),
                                         q(QStringLiteral("purchasedetail")), q(QStringLiteral("purchase")),
                                         q(QStringLiteral("purchaseid")), marks),
                                QVariantList(some.begin(), some.end()));
            !r)
            return r;
        while (query.next()) {
            const Money cost = PivotService::averageCost(
                dialect.fromDb(query.value(2), ColumnType::Money).value<Money>(), query.value(1).toLongLong());
            if (!cost.isZero())
                costs.insert(query.value(0).toString(), cost);
        }
    }
    for (QVariantList &row : *rows) {
        const Money cost = costs.value(row.at(goodsAt).toString());
        const Money spent = cost * row.at(quantityAt).toLongLong();
        row[priceAt] = QVariant::fromValue(cost);
        row[costAt] = QVariant::fromValue(spent);
        row[marginAt] = QVariant::fromValue(Money::fromVariant(row.at(amountAt)) - spent);
    }
    return {};
}

QStringList columnsOf(const schema::Table &table)
{
    QStringList columns;
    for (const schema::Column &c : table.columns)
        columns << c.name;
    return columns;
}

// The stored result, in order.
db::Result readTable(QSqlDatabase database, const PivotFamily &family, PivotResult *result)
{
    const schema::Table *table = schema::accountSet().table(family.stage3);
    if (!table)
        return db::Result::failure(QStringLiteral("no table ") + family.stage3);
    const auto &dialect = db::SqlDialect::of(database);
    const QStringList columns = columnsOf(*table);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (db::Result r = exec(query, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
                                       .arg(quotedList(columns), q(family.stage3), q(QStringLiteral("goodsid")),
                                            q(QStringLiteral("colorno"))));
        !r)
        return r;
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << dialect.fromDb(query.value(i), table->columns.at(i).type);
        rows << row;
    }
    *result = PivotResult(columns, rows, family.resultBrand);
    return {};
}

}  // namespace

const QString &PivotService::cancelledText()
{
    static const QString t = QStringLiteral("查询已取消");
    return t;
}

Money PivotService::averageCost(Money amount, qint64 quantity)
{
    if (quantity == 0)
        return {};
    std::int64_t n = amount.units(), d = quantity;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    std::int64_t quotient = n / d;
    const std::int64_t twice = 2 * std::llabs(n % d);
    if (twice > d || (twice == d && quotient % 2 != 0))
        quotient += n < 0 ? -1 : 1;
    return Money::fromUnits(quotient);
}

db::Result PivotService::read(QSqlDatabase database, const PivotFamily &family, PivotResult *result)
{
    return readTable(database, family, result);
}

db::Result PivotService::clear(QSqlDatabase database, const PivotFamily &family)
{
    db::TransactionGuard guard(database);
    if (db::Result r = emptyHeld(guard, database, family); !r)
        return r;
    return guard.commit();
}

db::Result PivotService::run(QSqlDatabase database, const PivotFamily &family, const PivotCriteria &criteria,
                             PivotResult *result, const Progress &progress)
{
    constexpr int steps = 5;
    int step = 0;
    const auto advance = [&]() { return !progress || progress(++step, steps); };
    const schema::Table *table = schema::accountSet().table(family.stage3);
    if (!table)
        return db::Result::failure(QStringLiteral("no table ") + family.stage3);
    const RunStatements statements(database, family, criteria);
    qint64 headers = 0;
    QList<QVariantList> rows;

    // Read and group from one snapshot: clerks saving meanwhile are neither
    // blocked nor seen half-way.
    {
        db::TransactionGuard snapshot(database, db::TransactionGuard::Mode::Snapshot);
        if (db::Result r = snapshot.started(); !r)
            return r;
        if (!advance())
            return db::Result::refused(cancelledText());

        QSqlQuery query(database);
        if (db::Result r = exec(query, statements.selectedHeaders(), statements.binds()); !r)
            return r;
        QVariant onlyHeader;
        if (query.next()) {
            headers = query.value(0).toLongLong();
            onlyHeader = query.value(1);
        }
        query.finish();
        if (!advance())
            return db::Result::refused(cancelledText());

        db::Result filled;
        if (headers == 1)
            filled = selectRows(database, *table, statements.lineTargets(), statements.singleHeader(), {onlyHeader}, &rows);
        else if (headers > 1)
            filled = selectRows(database, *table, statements.lineTargets(), statements.grouped(), statements.binds(), &rows);
        if (filled && headers > 0 && family.isProfit())
            filled = applyCost(database, *table, &rows);
        if (!filled)
            return filled;
        if (!advance())
            return db::Result::refused(cancelledText());
        if (db::Result r = snapshot.commit(); !r)
            return r;
        if (!advance())
            return db::Result::refused(cancelledText());
    }

    // Store: the work tables change in one short writing transaction, so a
    // run is whole and runs never interleave.
    db::TransactionGuard guard(database);
    if (db::Result r = emptyHeld(guard, database, family); !r)
        return r;
    QList<QVariantList> stored = rows;
    if (db::Result r = db::RowGateway(database, *table).insertMany(stored); !r)
        return r;
    // One header leaves stages 1 and 2 empty, as its lines go straight into stage 3.
    if (headers > 1)
        if (db::Result r = statements.fillStage2(database); !r)
            return r;
    if (!advance())
        return db::Result::refused(cancelledText());
    if (db::Result r = guard.commit(); !r)
        return r;
    if (result)
        *result = PivotResult(columnsOf(*table), std::move(rows), family.resultBrand);
    return {};
}
