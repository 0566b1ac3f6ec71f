/*
 * Decides whether a stock-out document may take more than its warehouse holds. The policy (allow,
 * warn, refuse) is one setoption row named oversell, written by setPolicy and read by policy.
 * check reads it, then, under a stock table lock, has shortages compare each goods, colour and
 * size the lines want with StockOnHandQuery. It turns any shortage into a refusal, a no-right
 * refusal or a question that the caller answers by calling again with goOn set.
 */
#include "engine/documents/OversellGuard.h"

#include "engine/documents/SizeHeadings.h"
#include "engine/documents/StockOnHandQuery.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/SizeColumns.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

namespace {

using db::SqlDialect;

const QString kOption = QStringLiteral("oversell");

struct PolicyName {
    OversellGuard::Policy policy;
    const char *stored;
    const char *shown;
};

// Each policy's stored value and shown name; policy and policyText search this table.
const PolicyName kPolicies[] = {
    {OversellGuard::Policy::Allow, "allow", "允许"},
    {OversellGuard::Policy::Warn, "warn", "提醒"},
    {OversellGuard::Policy::Refuse, "refuse", "禁止"},
};

db::Result queryError(const QSqlQuery &q) { return db::Result::fromSqlError(q.lastError()); }

// The colour's name for a goods and colour number, or empty when no row matches or the query
// fails, so the message shows only the number.
QString colourName(const QSqlDatabase &database, const QString &goods, const QString &colour)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"color\" FROM \"货品颜色\" WHERE \"goodsid\" = ? AND \"colorNo\" = ?"));
    q.addBindValue(goods);
    q.addBindValue(colour);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

}  // namespace

QList<OversellGuard::Policy> OversellGuard::policies() { return {Policy::Allow, Policy::Warn, Policy::Refuse}; }

QString OversellGuard::policyText(Policy policy)
{
    for (const PolicyName &p : kPolicies)
        if (p.policy == policy)
            return QString::fromUtf8(p.shown);
    return {};
}

db::Result OversellGuard::policy(const QSqlDatabase &database, Policy *policy)
{
    *policy = Policy::Allow;
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"value\" FROM \"setoption\" WHERE \"name\" = ?"));
    q.addBindValue(kOption);
    if (!q.exec())
        return queryError(q);
    // Only the first row is read; a missing row or an unknown stored value leaves the Allow set
    // above.
    if (q.next())
        for (const PolicyName &p : kPolicies)
            if (q.value(0).toString() == QLatin1String(p.stored))
                *policy = p.policy;
    return {};
}

db::Result OversellGuard::setPolicy(const QSqlDatabase &database, Policy policy)
{
    const QString table = QStringLiteral("setoption");
    db::TransactionGuard guard(database);
    if (db::Result r = guard.lockTable(table); !r)
        return r;
    db::RowGateway options(database, table);
    const QString name = QStringLiteral("name");
    // The old row is deleted under the table lock before one is inserted, so a commit leaves at
    // most one oversell row.
    if (db::Result r = options.removeWhere({{name, kOption}}); !r)
        return r;
    for (const PolicyName &p : kPolicies) {
        if (p.policy != policy)
            continue;
        // Columns other than name and value stay null.
        QVariantList row(options.table().columns.size());
        row[options.position(name)] = kOption;
        row[options.position(QStringLiteral("value"))] = QString::fromLatin1(p.stored);
        if (db::Result r = options.insert(row); !r)
            return r;
    }
    return guard.commit();
}

db::Result OversellGuard::mayOverride(const QSqlDatabase &database, int operatorId, bool *allowed)
{
    *allowed = false;
    // An operator id of zero or below has no override right, and so does one without a clientright
    // row.
    if (operatorId <= 0)
        return {};
    const SqlDialect &dialect = SqlDialect::of(database);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"oversellflag\" FROM \"clientright\" WHERE \"clientid\" = ?"));
    q.addBindValue(dialect.toDb(operatorId, schema::ColumnType::Integer));
    if (!q.exec())
        return queryError(q);
    *allowed = q.next() && dialect.fromDb(q.value(0), schema::ColumnType::Bool).toBool();
    return {};
}

db::Result OversellGuard::shortages(const QSqlDatabase &database, const DocumentKind &kind, qint64 id,
                                    const QString &warehouse, QList<Shortage> *found)
{
    found->clear();
    if (kind.stockOutField.isEmpty())
        return {};
    db::RowGateway lines(database, kind.lineTable);
    const db::Expected<QList<QVariantList>> rows = lines.rowsWhere(kind.idField, id);
    if (!rows)
        return rows.result();
    const int goods = lines.position(QStringLiteral("goodsid"));
    const int colour = lines.position(QStringLiteral("colorno"));
    // What leaves, per goods and colour and size, in the order of the lines.
    QList<StockOnHandQuery::GoodsColour> order;
    QHash<StockOnHandQuery::GoodsColour, StockOnHandQuery::Sizes> wanted;
    bool any = false;
    for (const QVariantList &row : *rows) {
        const StockOnHandQuery::GoodsColour key{row.at(goods).toString(), row.at(colour).toString()};
        if (!wanted.contains(key)) {
            order << key;
            // A new key's sizes are zeroed before the lines are added in; two lines of the same
            // goods and colour with 2 and 3 in size 1 want 5.
            wanted[key].fill(0);
        }
        for (int k = 0; k < schema::SizeColumns::count; ++k) {
            const qint64 n = row.at(lines.position(schema::SizeColumns::name(k + 1))).toLongLong();
            wanted[key][k] += n;
            any = any || n > 0;
        }
    }
    // When no line takes out a positive count, stock is never queried.
    if (!any)
        return {};
    QHash<StockOnHandQuery::GoodsColour, StockOnHandQuery::Sizes> stock;
    if (db::Result r = StockOnHandQuery::ofLines(database, kind.lineTable, kind.idField, id, warehouse, &stock); !r)
        return r;
    QHash<QString, QStringList> sizeNames;
    for (const StockOnHandQuery::GoodsColour &key : order) {
        const StockOnHandQuery::Sizes onHand = stock.value(key, StockOnHandQuery::Sizes{});
        const StockOnHandQuery::Sizes &want = wanted[key];
        QString name;
        bool named = false;
        for (int k = 0; k < schema::SizeColumns::count; ++k) {
            // A size is short only when something is wanted and less is on hand: 2 on hand against
            // 5 wanted is listed, 5 against 5 is not.
            if (want[k] <= 0 || onHand[k] >= want[k])
                continue;
            // Size headings are fetched once per goods and the colour name once per goods and
            // colour, only when a shortage is found.
            if (!sizeNames.contains(key.first)) {
                QStringList sizes;
                if (db::Result r = SizeHeadings::goodsSizes(database, key.first, &sizes); !r)
                    return r;
                sizeNames.insert(key.first, sizes);
            }
            if (!named) {
                name = colourName(database, key.first, key.second);
                named = true;
            }
            // A goods with fewer headings than size k gets a label built from the 1-based size
            // number.
            const QString size = sizeNames[key.first].value(k, QStringLiteral("第%1码").arg(k + 1));
            found->append({key.first, key.second, name, size, onHand[k], want[k]});
        }
    }
    return {};
}

db::Result OversellGuard::check(const QSqlDatabase &database, const DocumentKind &kind, qint64 id,
                                const QString &warehouse, Answer *answer)
{
    // No stock-out field, or no warehouse chosen, means no check, as does the Allow policy below.
    if (kind.stockOutField.isEmpty() || warehouse.isEmpty())
        return {};
    Policy rule = Policy::Allow;
    if (db::Result r = policy(database, &rule); !r)
        return r;
    if (rule == Policy::Allow)
        return {};
    // Whoever writes stock notes waits for us until our transaction ends.
    db::TransactionGuard guard(database);
    if (db::Result r = guard.lockTable(QStringLiteral("stock")); !r)
        return r;
    QList<Shortage> found;
    if (db::Result r = shortages(database, kind, id, warehouse, &found); !r)
        return r;
    // The lock ends at commit, before any message is built, so nothing stays locked while the
    // operator is asked.
    if (db::Result r = guard.commit(); !r)
        return r;
    if (found.isEmpty())
        return {};
    // Refuse stops here whatever the operator's rights; under Warn, an operator without the
    // override right, or a call with no answer, is refused outright.
    if (rule == Policy::Refuse)
        return db::Result::refused(refusalText(found));
    bool allowed = false;
    if (answer)
        if (db::Result r = mayOverride(database, answer->operatorId, &allowed); !r)
            return r;
    if (!allowed)
        return db::Result::refused(noRightText(found));
    // With the right, the first call sets answer->question and refuses with the question text; a
    // second call with goOn set passes.
    if (answer->goOn)
        return {};
    answer->question = true;
    return db::Result::refused(questionText(found));
}

QString OversellGuard::shortageLines(const QList<Shortage> &shortages)
{
    QStringList lines;
    for (const Shortage &s : shortages) {
        // The colour number, with its name in full-width brackets when one was found.
        const QString colour = s.colourName.isEmpty() ? s.colour : s.colour + QStringLiteral("（") + s.colourName + QStringLiteral("）");
        lines << QStringLiteral("货品%1 颜色%2 尺码%3：库存%4，需要%5").arg(s.goods, colour, s.size).arg(s.onHand).arg(s.wanted);
    }
    return lines.join(u'\n');
}

QString OversellGuard::refusalText(const QList<Shortage> &shortages)
{
    return QStringLiteral("库存不足，不能出库：\n") + shortageLines(shortages);
}

QString OversellGuard::questionText(const QList<Shortage> &shortages)
{
    return QStringLiteral("库存不足：\n") + shortageLines(shortages) + QStringLiteral("\n是否仍然出库？");
}

QString OversellGuard::noRightText(const QList<Shortage> &shortages)
{
    return QStringLiteral("库存不足，你无权超库存出库：\n") + shortageLines(shortages);
}
