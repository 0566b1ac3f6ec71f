/*
 * Builds and runs the stock-on-hand queries. Each size column is summed over the lines of audited
 * stock notes, with every line multiplied by its note's direction. The sums are optionally limited
 * to one warehouse. sizes() does this for one goods and colour. ofLines() does it for every goods
 * and colour on one stored document's lines. statement() and binds() must be called with the same
 * empty or non-empty warehouse, so the placeholders and values line up.
 */
#include "engine/documents/StockOnHandQuery.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "schema/SizeColumns.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

using db::SqlDialect;

QString q(const QString &identifier) { return SqlDialect::quote(identifier); }

QString signedSums()
{
    QStringList sums;
    for (int k = 1; k <= schema::SizeColumns::count; ++k)
        sums << QStringLiteral("SUM(COALESCE(d.%1, 0) * h.\"direction\")").arg(q(schema::SizeColumns::name(k)));
    return sums.join(QStringLiteral(", "));
}

QString noteCondition(bool oneWarehouse)
{
    // The placeholders come in this order: audit flag, then warehouse. Both callers append their
    // values in that order.
    return oneWarehouse ? QStringLiteral("h.\"auditflag\" = ? AND h.\"warehouse\" = ?") : QStringLiteral("h.\"auditflag\" = ?");
}

void readSizes(const QSqlQuery &query, int first, StockOnHandQuery::Sizes *sizes)
{
    for (int k = 0; k < schema::SizeColumns::count; ++k)
        (*sizes)[k] = query.value(first + k).toLongLong();
}

}  // namespace

QString StockOnHandQuery::statement(bool oneWarehouse)
{
    return QStringLiteral("SELECT %1 FROM \"stockdetail\" d JOIN \"stock\" h ON h.\"stockid\" = d.\"stockid\" "
                          "WHERE d.\"goodsid\" = ? AND d.\"colorno\" = ? AND %2 GROUP BY d.\"goodsid\", d.\"colorno\"")
        .arg(signedSums(), noteCondition(oneWarehouse));
}

QVariantList StockOnHandQuery::binds(const QSqlDatabase &database, const QString &goods, const QString &colour,
                                     const QString &warehouse)
{
    // true is converted through the dialect so it compares with however the database stores
    // booleans.
    QVariantList values{goods, colour, SqlDialect::of(database).toDb(true, schema::ColumnType::Bool)};
    if (!warehouse.isEmpty())
        values << warehouse;
    return values;
}

db::Result StockOnHandQuery::sizes(const QSqlDatabase &database, const QString &goods, const QString &colour,
                                   const QString &warehouse, Sizes *sizes)
{
    // Zeroing first means a goods and colour with no audited stock lines reads as all zeros.
    sizes->fill(0);
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database, statement(!warehouse.isEmpty()), binds(database, goods, colour, warehouse));
    if (!ran)
        return ran.result();
    QSqlQuery *query = *ran;
    // The filter fixes one goods and colour and the query groups on them, so at most one row comes
    // back.
    if (query->next())
        readSizes(*query, 0, sizes);
    query->finish();
    return {};
}

db::Result StockOnHandQuery::ofLines(const QSqlDatabase &database, const QString &lineTable, const QString &idField,
                                     qint64 id, const QString &warehouse, QHash<GoodsColour, Sizes> *stock)
{
    stock->clear();
    // From the document's few lines into the stock lines by goods and colour.
    const QString sql = QStringLiteral("SELECT l.\"goodsid\", l.\"colorno\", %1 FROM %2 l "
                                       "JOIN \"stockdetail\" d ON d.\"goodsid\" = l.\"goodsid\" AND d.\"colorno\" = l.\"colorno\" "
                                       "JOIN \"stock\" h ON h.\"stockid\" = d.\"stockid\" "
                                       "WHERE l.%3 = ? AND %4 GROUP BY l.\"goodsid\", l.\"colorno\"")
                            .arg(signedSums(), q(lineTable), q(idField), noteCondition(!warehouse.isEmpty()));
    // The id binds to the line table's id field. The audit flag and warehouse follow in
    // noteCondition's order.
    QVariantList values{id, SqlDialect::of(database).toDb(true, schema::ColumnType::Bool)};
    if (!warehouse.isEmpty())
        values << warehouse;
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database, sql, values);
    if (!ran)
        return ran.result();
    QSqlQuery *query = *ran;
    while (query->next()) {
        Sizes sizes;
        readSizes(*query, 2, &sizes);
        // A goods and colour from the document with no audited stock lines produces no row. It is
        // missing from the hash rather than zero.
        stock->insert({query->value(0).toString(), query->value(1).toString()}, sizes);
    }
    query->finish();
    return {};
}
