/*
 * Computes stock on hand straight from the stock journal with one grouped query. For each of the
 * eight size columns it sums direction times quantity over audited notes, grouped by warehouse,
 * goods and colour. Each non-zero sum goes into a map keyed "warehouse/goods/colour/size". total
 * then adds up one goods, colour and size across all warehouses.
 */
#include "tests/engine/documents/StockOnHand.h"

#include "platform/db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace StockOnHand {

QMap<QString, qint64> of(QSqlDatabase db)
{
    QStringList sums;
    // COALESCE turns the empty size columns of goods with fewer sizes into 0. The direction (+1 or
    // -1) gives the sign, so receiving 2 and returning 2 of size 1 sums to 0 and is left out of
    // the map.
    for (int k = 1; k <= 8; ++k)
        sums << QStringLiteral("SUM(s.\"direction\" * COALESCE(d.\"x_%1\", 0))").arg(k);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT s.\"warehouse\", d.\"goodsid\", d.\"colorno\", %1 FROM \"stock\" s "
                             "JOIN \"stockdetail\" d ON d.\"stockid\" = s.\"stockid\" WHERE s.\"auditflag\" = ? "
                             "GROUP BY s.\"warehouse\", d.\"goodsid\", d.\"colorno\"")
                  .arg(sums.join(u',')));
    // The bool is encoded through the connection's SQL dialect, since backends store booleans
    // differently.
    q.addBindValue(db::SqlDialect::of(db).toDb(true, schema::ColumnType::Bool));
    if (!q.exec())
        qFatal("stock on hand: %s", qPrintable(q.lastError().text()));
    QMap<QString, qint64> out;
    // Columns 0 to 2 are the grouping keys, so size k is read from column 2 + k; size 1 is column
    // 3.
    while (q.next())
        for (int k = 1; k <= 8; ++k)
            if (const qint64 n = q.value(2 + k).toLongLong(); n != 0)
                out.insert(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QString::number(k)}.join(u'/'), n);
    return out;
}

qint64 total(const QMap<QString, qint64> &stock, const QString &goodsColourSize)
{
    qint64 sum = 0;
    for (auto it = stock.begin(); it != stock.end(); ++it)
        if (it.key().section(u'/', 1) == goodsColourSize)
            sum += it.value();
    return sum;
}

}  // namespace StockOnHand
