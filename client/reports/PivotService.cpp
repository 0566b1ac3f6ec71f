/*
 * Fills a family's three work tables with the pivot of its audited documents and reads stage 3
 * back as a PivotResult, all in one transaction that first locks and empties the tables.
 * RunStatements turns the criteria into one WHERE clause with positional binds and builds each
 * INSERT … SELECT. run counts the matching headers, then takes a one-statement path for a single
 * header or the stage1, stage3, stage2 path for several. Profit families then get purchase costs
 * from applyCost, and a Progress callback, asked after each of five steps, can cancel the run.
 */
#include "client/reports/PivotService.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>

namespace {

using schema::ColumnType;

QString q(const QString &identifier) { return db::SqlDialect::quote(identifier); }

const QStringList &sizeColumns()
{
    // x_1..x_8 and quantity are the columns that are summed and multiplied by the document
    // direction; this order fixes the order of targets and values in every statement.
    static const QStringList c = {"x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "quantity"};
    return c;
}

const QStringList &goodsColumns()
{
    static const QStringList c = {"goodsid", "colorno", "name", "modal", "unit"};
    return c;
}

// "a"."b", "a"."c", ...
QString qualified(const QString &alias, const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << alias + u'.' + q(c);
    return out.join(QStringLiteral(", "));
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
        : m_dialect(db::SqlDialect::of(database)), m_f(f)
    {
        // Only the columns a family allows reach the statement text.
        QStringList conditions = {QStringLiteral("h.%1 = ?").arg(q(QStringLiteral("auditflag")))};
        // The audit-flag condition always comes first, so its bound true leads m_binds and the
        // binds keep the order of the placeholders.
        m_binds << m_dialect.toDb(true, ColumnType::Bool);
        for (auto it = criteria.header.cbegin(); it != criteria.header.cend(); ++it) {
            // An empty value means no filter on that column.
            if (it.value().isEmpty() || !f.headerCriteria.contains(it.key()))
                continue;
            conditions << QStringLiteral("h.%1 = ?").arg(q(it.key()));
            m_binds << it.value();
        }
        if (criteria.hasDateRange()) {
            conditions << QStringLiteral("h.%1 >= ?").arg(q(QStringLiteral("date")))
                       << QStringLiteral("h.%1 < ?").arg(q(QStringLiteral("date")));
            // The range is half-open: the upper bound is the start of the day after `to`, so every
            // time on the last day still matches.
            m_binds << m_dialect.toDb(criteria.from.startOfDay(), ColumnType::DateTime)
                    << m_dialect.toDb(criteria.to.addDays(1).startOfDay(), ColumnType::DateTime);
        }
        m_where = conditions.join(QStringLiteral(" AND "));
    }

    const QVariantList &binds() const { return m_binds; }

    QString selectedHeaders() const
    {
        // COUNT decides which path run takes; when exactly one header matches, MIN returns that
        // header's key.
        return QStringLiteral("SELECT COUNT(*), MIN(h.%1) FROM %2 h WHERE %3")
            .arg(q(m_f.headerKey), q(m_f.headerTable), m_where);
    }

    // Target columns and the signed line values that fill them.
    QStringList lineTargets(bool withKey, const QString &brandTarget) const
    {
        // This order must match signedLineValues column for column, because INSERT pairs targets
        // with values by position.
        QStringList t;
        if (withKey)
            t << m_f.stageKey;
        t << goodsColumns() << sizeColumns();
        if (m_f.hasAmount)
            t << QStringLiteral("amount");
        t << brandTarget << QStringLiteral("kind");
        return t;
    }
    QString signedLineValues(bool withKey) const
    {
        QStringList v;
        if (withKey)
            v << QStringLiteral("l.") + q(m_f.headerKey);
        v << qualified(QStringLiteral("l"), goodsColumns());
        QStringList sized = sizeColumns();
        if (m_f.hasAmount)
            sized << QStringLiteral("amount");
        // Each quantity and the amount are multiplied by the header's direction, so a document
        // with a negative direction subtracts when the lines are summed.
        for (const QString &c : sized)
            v << QStringLiteral("l.%1 * h.%2").arg(q(c), q(QStringLiteral("direction")));
        v << QStringLiteral("l.") + q(QStringLiteral("brand")) << QStringLiteral("l.") + q(QStringLiteral("kind"));
        return v.join(QStringLiteral(", "));
    }
    QString linesOfHeaders(const QString &where) const
    {
        return QStringLiteral("FROM %1 l JOIN %2 h ON h.%3 = l.%3 WHERE %4")
            .arg(q(m_f.lineTable), q(m_f.headerTable), q(m_f.headerKey), where);
    }

    QString stage1() const
    {
        // Every line of every selected header goes to stage 1 with its header key, which stage3
        // later uses to find the first header of each goods and colour.
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 %4")
            .arg(q(m_f.stage1), quotedList(lineTargets(true, QStringLiteral("brand"))), signedLineValues(true),
                 linesOfHeaders(m_where));
    }

    // One header: its lines are already one per goods and colour.
    QString singleHeader() const
    {
        // The statement is bound only to the key the count query found, so the audit, criteria and
        // date filters are not repeated here; the lines go straight to stage 3 under the family's
        // result brand column.
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 %4")
            .arg(q(m_f.stage3), quotedList(lineTargets(false, m_f.resultBrand)), signedLineValues(false),
                 linesOfHeaders(QStringLiteral("h.%1 = ?").arg(q(m_f.headerKey))));
    }

    // The sums per goods and colour in one grouped pass over stage 1, each
    // described by its line of the first header that holds it (the row the
    // stage-by-stage fill would have met first). The description is looked up
    // by the lines' key, one probe per result row, never by a scan of the lines.
    QString stage3() const
    {
        QStringList summed = sizeColumns();
        if (m_f.hasAmount)
            summed << QStringLiteral("amount");
        QStringList sums, picked;
        for (const QString &c : summed) {
            sums << QStringLiteral("SUM(%1) AS %1").arg(q(c));
            picked << QStringLiteral("g.") + q(c);
        }
        const QString g = q(QStringLiteral("goodsid")), c = q(QStringLiteral("colorno"));
        const auto described = [&](const QString &column) {
            // This is a scalar subquery, so it must find at most one line of header k for the
            // goods and colour, or the database rejects the statement.
            return QStringLiteral("(SELECT l.%1 FROM %2 l WHERE l.%3 = g.k AND l.%4 = g.%4 AND l.%5 = g.%5)")
                .arg(q(column), q(m_f.lineTable), q(m_f.headerKey), g, c);
        };
        QStringList values = {QStringLiteral("g.") + g, QStringLiteral("g.") + c};
        for (const QString &column : goodsColumns().mid(2))
            values << described(column);
        values << picked << described(QStringLiteral("brand")) << described(QStringLiteral("kind"));
        QStringList targets = goodsColumns() + summed;
        targets << m_f.resultBrand << QStringLiteral("kind");
        // Example: stage-1 rows for goods A in colour 01 from headers 7 and 9 become one row whose
        // sums add both, and whose name, modal, unit, brand and kind come from header 7's line.
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT %4, %5, MIN(%6) AS k, %7 FROM %8 GROUP BY %4, %5) g")
            .arg(q(m_f.stage3), quotedList(targets), values.join(u", "), g, c, q(m_f.stageKey), sums.join(u", "),
                 q(m_f.stage1));
    }

    // Each goods and colour once, as described in stage 3.
    QString stage2() const
    {
        const QStringList from = goodsColumns() + QStringList{m_f.resultBrand, QStringLiteral("kind")};
        const QStringList to = goodsColumns() + QStringList{QStringLiteral("brand"), QStringLiteral("kind")};
        // Stage 2 is filled only on the several-headers path; the single-header path leaves it
        // empty.
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
            .arg(q(m_f.stage2), quotedList(to), quotedList(from), q(m_f.stage3));
    }

private:
    const db::SqlDialect &m_dialect;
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
        // Locking stage1, stage2 and stage3 in one fixed order keeps two concurrent runs from each
        // holding a table the other waits for.
        if (!guard.lockTable(t)) {
            *error = db::Result::fromSqlError(guard.error());
            return false;
        }
    }
    return true;
}

bool empty(QSqlDatabase database, const PivotFamily &f, db::Result *error)
{
    const auto &dialect = db::SqlDialect::of(database);
    QSqlQuery query(database);
    // Both callers call this only after holdWorkTables, so the tables are emptied under lock.
    for (const QString &t : {f.stage1, f.stage2, f.stage3})
        if (!exec(query, dialect.emptyTable(t), {}, error))
            return false;
    return true;
}

// Average purchase cost of every goods of the result, over all purchase lines
// of the goods whatever their document, direction or audit state.
bool applyCost(QSqlDatabase database, const PivotFamily &f, db::Result *error)
{
    const auto &dialect = db::SqlDialect::of(database);
    const QString goods = q(QStringLiteral("goodsid")), quantity = q(QStringLiteral("quantity")),
                  amount = q(QStringLiteral("amount")), result = q(f.stage3);
    QSqlQuery query(database);
    // Every result row starts with unitprice and pamount at 0 and cross set to the amount; goods
    // without purchases, or with a zero average, keep these values.
    if (!exec(query,
              QStringLiteral("UPDATE %1 SET %2 = 0, %3 = 0, %4 = %5")
                  .arg(result, q(QStringLiteral("unitprice")), q(QStringLiteral("pamount")), q(QStringLiteral("cross")),
                       amount),
              {}, error))
        return false;
    if (!exec(query,
              QStringLiteral("SELECT %1, SUM(%2), SUM(%3) FROM %4 WHERE %1 IN (SELECT %1 FROM %5) GROUP BY %1")
                  .arg(goods, quantity, amount, q(QStringLiteral("purchasedetail")), result),
              {}, error))
        return false;
    QList<std::pair<QString, Money>> costs;
    while (query.next()) {
        const Money cost = PivotService::averageCost(dialect.fromDb(query.value(2), ColumnType::Money).value<Money>(),
                                                     query.value(1).toLongLong());
        if (!cost.isZero())
            costs.append({query.value(0).toString(), cost});
    }
    // The select is finished before the updates start on the same connection.
    query.finish();
    const QString price = QStringLiteral("CAST(? AS NUMERIC(19,4))");
    QSqlQuery update(database);
    // Example: a cost of 12.50 with quantity 4 and amount 80 sets unitprice 12.50, pamount 50.00
    // and cross 30.00.
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5 * %3, %6 = %7 - %5 * %3 WHERE %8 = ?")
                            .arg(result, q(QStringLiteral("unitprice")), price, q(QStringLiteral("pamount")), quantity,
                                 q(QStringLiteral("cross")), amount, goods))) {
        *error = db::Result::fromSqlError(update.lastError());
        return false;
    }
    // The cost is bound three times, once per price placeholder, as decimal text cast to
    // NUMERIC(19,4), and then the goods code is bound.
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

}  // namespace

const QString &PivotService::cancelledText()
{
    static const QString t = QStringLiteral("查询已取消");
    return t;
}

Money PivotService::averageCost(Money amount, qint64 quantity)
{
    // A zero quantity gives a default Money; otherwise the money units are divided by the quantity
    // and the result is rounded half to even.
    if (quantity == 0)
        return {};
    std::int64_t n = amount.units(), d = quantity;
    // A negative quantity moves its sign to the numerator, so the divisor is positive and only n's
    // sign decides which way to round.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    std::int64_t quotient = n / d;
    const std::int64_t twice = 2 * std::llabs(n % d);
    // Example: 14 units over 4 is 3 remainder 2, an exact half with an odd quotient, so 4; 10 over
    // 4 is 2 remainder 2 and stays 2; 11 over 4 rounds to 3.
    if (twice > d || (twice == d && quotient % 2 != 0))
        quotient += n < 0 ? -1 : 1;
    return Money::fromUnits(quotient);
}

db::Result PivotService::read(QSqlDatabase database, const PivotFamily &family, PivotResult *result)
{
    const schema::Table *table = schema::accountSet().table(family.stage3);
    // The schema's stage-3 table defines both the columns read and their types; a family whose
    // table is absent fails here.
    if (!table)
        return db::Result::failure(QStringLiteral("no table ") + family.stage3);
    const auto &dialect = db::SqlDialect::of(database);
    QStringList columns;
    for (const schema::Column &c : table->columns)
        columns << c.name;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    db::Result error;
    // Rows come back ordered by goods and colour, whatever order the stage statements inserted
    // them in.
    if (!exec(query,
              QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
                  .arg(quotedList(columns), q(family.stage3), q(QStringLiteral("goodsid")), q(QStringLiteral("colorno"))),
              {}, &error))
        return error;
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        // Each value is converted by its schema column type, so money columns arrive as Money.
        for (int i = 0; i < columns.size(); ++i)
            row << dialect.fromDb(query.value(i), table->columns.at(i).type);
        rows << row;
    }
    *result = PivotResult(columns, rows, family.resultBrand);
    return {};
}

// Empties the family's work tables under the same locks a run takes, in one transaction that
// commits only if every step succeeds.
db::Result PivotService::clear(QSqlDatabase database, const PivotFamily &family)
{
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return db::Result::fromSqlError(guard.error());
    db::Result error;
    if (!holdWorkTables(guard, family, &error) || !empty(database, family, &error))
        return error;
    if (!guard.commit())
        return db::Result::fromSqlError(guard.error());
    return {};
}

db::Result PivotService::run(QSqlDatabase database, const PivotFamily &family, const PivotCriteria &criteria,
                             PivotResult *result, const Progress &progress)
{
    constexpr int steps = 5;
    int step = 0;
    // With no callback the run never cancels; otherwise a false answer from progress(step, 5)
    // stops the run with the cancelled text as a refusal.
    const auto advance = [&]() { return !progress || progress(++step, steps); };

    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return db::Result::fromSqlError(guard.error());
    db::Result error;
    if (!holdWorkTables(guard, family, &error) || !empty(database, family, &error))
        return error;
    if (!advance())
        return db::Result::refused(cancelledText());

    const RunStatements statements(database, family, criteria);
    QSqlQuery query(database);
    if (!exec(query, statements.selectedHeaders(), statements.binds(), &error))
        return error;
    qint64 headers = 0;
    QVariant onlyHeader;
    if (query.next()) {
        headers = query.value(0).toLongLong();
        onlyHeader = query.value(1);
    }
    query.finish();
    if (!advance())
        return db::Result::refused(cancelledText());

    // One header goes straight to stage 3 and step jumps to 4, so the next report is still 5 of 5.
    // Several headers take the three-stage path. With none, nothing is inserted and the result
    // reads back empty.
    if (headers == 1) {
        if (!exec(query, statements.singleHeader(), {onlyHeader}, &error))
            return error;
        step = 4;
    } else if (headers > 1) {
        if (!exec(query, statements.stage1(), statements.binds(), &error))
            return error;
        // Statistics on stage 1's goods and colour are refreshed before the grouped stage-3 pass;
        // a dialect with no such statement returns an empty text, and that step is skipped.
        const QString refresh = db::SqlDialect::of(database).refreshStatistics(
            family.stage1, {QStringLiteral("goodsid"), QStringLiteral("colorno")});
        if (!refresh.isEmpty() && !exec(query, refresh, {}, &error))
            return error;
        if (!advance())
            return db::Result::refused(cancelledText());
        if (!exec(query, statements.stage3(), {}, &error))
            return error;
        if (!advance())
            return db::Result::refused(cancelledText());
        if (!exec(query, statements.stage2(), {}, &error))
            return error;
    }
    // Costs are applied only for profit families and only when a header matched.
    if (headers > 0 && family.isProfit() && !applyCost(database, family, &error))
        return error;
    if (!advance())
        return db::Result::refused(cancelledText());

    // The result is read inside the transaction, before commit, so it matches what this run wrote;
    // *result is set only after a successful commit and only if result is non-null.
    PivotResult rows;
    if (const db::Result read = PivotService::read(database, family, &rows); !read)
        return read;
    if (!guard.commit())
        return db::Result::fromSqlError(guard.error());
    if (result)
        *result = std::move(rows);
    return {};
}
