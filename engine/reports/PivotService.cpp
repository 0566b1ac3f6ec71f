#include "engine/reports/PivotService.h"

#include "engine/reports/PivotHeaderFilter.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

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
    QString linesOfHeaders(const QString &where) const
    {
        return QStringLiteral("FROM %1 l JOIN %2 h ON h.%3 = l.%3 WHERE %4")
            .arg(q(m_f.lineTable), q(m_f.headerTable), q(m_f.headerKey), where);
    }

    // One header: its lines are already one per goods and colour.
    QString singleHeader(const QString &into) const
    {
        QStringList v = qualified(QStringLiteral("l"), goodsColumns());
        for (const QString &c : summed())
            v << QStringLiteral("l.%1 * h.%2").arg(q(c), q(QStringLiteral("direction")));
        v << qualified(QStringLiteral("l"), {QStringLiteral("brand"), QStringLiteral("kind")});
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 %4")
            .arg(q(into), quotedList(lineTargets()), v.join(u", "),
                 linesOfHeaders(QStringLiteral("h.%1 = ?").arg(q(m_f.headerKey))));
    }

    // The signed sums per goods and colour straight from the selected lines,
    // each described by its line of the first header that holds it (the row
    // the stage-by-stage fill would have met first). The description is
    // looked up by the lines' key, one probe per result row.
    QString grouped(const QString &into) const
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
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT l.%4 AS %4, l.%5 AS %5, MIN(l.%6) AS k, %7 "
                              "%8 GROUP BY l.%4, l.%5) g")
            .arg(q(into), quotedList(lineTargets()), values.join(u", "), g, c, q(m_f.headerKey), sums.join(u", "),
                 linesOfHeaders(m_where));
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

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &binds, db::Result *error)
{
    // The server prepares no TRUNCATE or ANALYZE; statements without values run as they are.
    if (binds.isEmpty()) {
        if (!query.exec(sql)) {
            *error = db::Result::fromSqlError(query.lastError());
            return false;
        }
        return true;
    }
    if (!query.prepare(sql)) {
        *error = db::Result::fromSqlError(query.lastError());
        return false;
    }
    for (const QVariant &v : binds)
        query.addBindValue(v);
    if (!query.exec()) {
        *error = db::Result::fromSqlError(query.lastError());
        return false;
    }
    return true;
}

bool holdWorkTables(db::TransactionGuard &guard, const PivotFamily &f, db::Result *error)
{
    // The same order for every family: sales and gross profit share stages 1 and 2.
    for (const QString &t : {f.stage1, f.stage2, f.stage3}) {
        if (db::Result r = guard.lockTable(t); !r) {
            *error = r;
            return false;
        }
    }
    return true;
}

bool empty(QSqlDatabase database, const PivotFamily &f, db::Result *error)
{
    const auto &dialect = db::SqlDialect::of(database);
    QSqlQuery query(database);
    for (const QString &t : {f.stage1, f.stage2, f.stage3})
        if (!exec(query, dialect.emptyTable(t), {}, error))
            return false;
    return true;
}

// Average purchase cost of every goods of the result, over all purchase lines
// of the goods whatever their document or audit state, each signed by its
// header's direction: a return lowers quantity and amount alike.
bool applyCost(QSqlDatabase database, const QString &result, db::Result *error)
{
    const auto &dialect = db::SqlDialect::of(database);
    const QString goods = q(QStringLiteral("goodsid")), quantity = q(schema::SizeColumns::quantity()),
                  amount = q(QStringLiteral("amount")), direction = q(QStringLiteral("direction")),
                  key = q(QStringLiteral("purchaseid"));
    QSqlQuery query(database);
    if (!exec(query,
              QStringLiteral("UPDATE %1 SET %2 = 0, %3 = 0, %4 = %5")
                  .arg(q(result), q(QStringLiteral("unitprice")), q(QStringLiteral("pamount")),
                       q(QStringLiteral("cross")), amount),
              {}, error))
        return false;
    if (!exec(query,
              QStringLiteral("SELECT l.%1, SUM(l.%2 * h.%3), SUM(l.%4 * h.%3) FROM %5 l JOIN %6 h ON h.%7 = l.%7 "
                             "WHERE l.%1 IN (SELECT %1 FROM %8) GROUP BY l.%1")
                  .arg(goods, quantity, direction, amount, q(QStringLiteral("purchasedetail")),
                       q(QStringLiteral("purchase")), key, q(result)),
              {}, error))
        return false;
    QList<std::pair<QString, Money>> costs;
    while (query.next()) {
        const Money cost = PivotService::averageCost(dialect.fromDb(query.value(2), ColumnType::Money).value<Money>(),
                                                     query.value(1).toLongLong());
        if (!cost.isZero())
            costs.append({query.value(0).toString(), cost});
    }
    query.finish();
    const QString price = QStringLiteral("CAST(? AS NUMERIC(19,4))");
    QSqlQuery update(database);
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5 * %3, %6 = %7 - %5 * %3 WHERE %8 = ?")
                            .arg(q(result), q(QStringLiteral("unitprice")), price, q(QStringLiteral("pamount")),
                                 quantity, q(QStringLiteral("cross")), amount, goods))) {
        *error = db::Result::fromSqlError(update.lastError());
        return false;
    }
    for (const auto &[code, cost] : costs) {
        const QString text = cost.toDecimalString();
        update.addBindValue(text);
        update.addBindValue(text);
        update.addBindValue(text);
        update.addBindValue(code);
        if (!update.exec()) {
            *error = db::Result::fromSqlError(update.lastError());
            return false;
        }
    }
    return true;
}

// The connection's own table of the result's layout, where a run computes
// before it stores: empty, created on the connection's first run.
bool prepareScratch(QSqlDatabase database, const PivotFamily &f, const QString &scratch, db::Result *error)
{
    const auto &dialect = db::SqlDialect::of(database);
    QSqlQuery query(database);
    if (!exec(query, dialect.countTemporaryTable(), {scratch}, error))
        return false;
    const bool exists = query.next() && query.value(0).toLongLong() > 0;
    query.finish();
    if (exists)
        return exec(query, dialect.emptyTable(scratch), {}, error);
    return exec(query,
                QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT * FROM %2 WHERE 1 = 0").arg(q(scratch), q(f.stage3)),
                {}, error);
}

QString scratchOf(const PivotFamily &f) { return f.stage3 + QStringLiteral("_run"); }

QStringList columnsOf(const schema::Table &table)
{
    QStringList columns;
    for (const schema::Column &c : table.columns)
        columns << c.name;
    return columns;
}

// A table of the result's layout (the result or a run's scratch), in order.
db::Result readTable(QSqlDatabase database, const PivotFamily &family, const QString &name, PivotResult *result)
{
    const schema::Table *table = schema::accountSet().table(family.stage3);
    if (!table)
        return db::Result::failure(QStringLiteral("no table ") + family.stage3);
    const auto &dialect = db::SqlDialect::of(database);
    const QStringList columns = columnsOf(*table);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    db::Result error;
    if (!exec(query,
              QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
                  .arg(quotedList(columns), q(name), q(QStringLiteral("goodsid")), q(QStringLiteral("colorno"))),
              {}, &error))
        return error;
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
    return readTable(database, family, family.stage3, result);
}

db::Result PivotService::clear(QSqlDatabase database, const PivotFamily &family)
{
    db::TransactionGuard guard(database);
    if (db::Result r = guard.started(); !r)
        return r;
    db::Result error;
    if (!holdWorkTables(guard, family, &error) || !empty(database, family, &error))
        return error;
    if (db::Result r = guard.commit(); !r)
        return r;
    return {};
}

db::Result PivotService::run(QSqlDatabase database, const PivotFamily &family, const PivotCriteria &criteria,
                             PivotResult *result, const Progress &progress)
{
    constexpr int steps = 5;
    int step = 0;
    const auto advance = [&]() { return !progress || progress(++step, steps); };
    const QString scratch = scratchOf(family);
    const RunStatements statements(database, family, criteria);
    db::Result error;
    qint64 headers = 0;
    PivotResult rows;

    // Read and group from one snapshot into the connection's own table:
    // clerks saving meanwhile are neither blocked nor seen half-way.
    {
        db::TransactionGuard snapshot(database, db::TransactionGuard::Mode::Snapshot);
        if (db::Result r = snapshot.started(); !r)
            return r;
        if (!prepareScratch(database, family, scratch, &error))
            return error;
        if (!advance())
            return db::Result::refused(cancelledText());

        QSqlQuery query(database);
        if (!exec(query, statements.selectedHeaders(), statements.binds(), &error))
            return error;
        QVariant onlyHeader;
        if (query.next()) {
            headers = query.value(0).toLongLong();
            onlyHeader = query.value(1);
        }
        query.finish();
        if (!advance())
            return db::Result::refused(cancelledText());

        if (headers == 1 && !exec(query, statements.singleHeader(scratch), {onlyHeader}, &error))
            return error;
        if (headers > 1 && !exec(query, statements.grouped(scratch), statements.binds(), &error))
            return error;
        if (headers > 0 && family.isProfit() && !applyCost(database, scratch, &error))
            return error;
        if (!advance())
            return db::Result::refused(cancelledText());

        if (const db::Result read = readTable(database, family, scratch, &rows); !read)
            return read;
        if (db::Result r = snapshot.commit(); !r)
            return r;
        if (!advance())
            return db::Result::refused(cancelledText());
    }

    // Store: the work tables change in one short writing transaction, so a
    // run is whole and runs never interleave.
    db::TransactionGuard guard(database);
    if (db::Result r = guard.started(); !r)
        return r;
    if (!holdWorkTables(guard, family, &error) || !empty(database, family, &error))
        return error;
    const QStringList columns = columnsOf(*schema::accountSet().table(family.stage3));
    if (db::Result r = db::RowGateway(database, family.stage3)
                           .insertSelected(columns, QStringLiteral("SELECT %1 FROM %2").arg(quotedList(columns), q(scratch)));
        !r)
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
        *result = std::move(rows);
    return {};
}
