/*
 * Generates purchase documents for benchmarks in two ways. fillPurchases binds row after row
 * through two prepared statements inside one transaction, writing each document's lines before its
 * header so the header can carry their sums. fillPurchaseHeaders writes headers only: it first
 * builds a temporary table of a year's hourly dates, then inserts the whole id range with one
 * recursive INSERT ... SELECT that joins each id to its date. Both return the first SQL error met,
 * or else the commit's result.
 */
#include "bench/SyntheticAccountSet.h"

#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include "schema/Schema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QRandomGenerator>

namespace bench {

db::Result fillPurchases(QSqlDatabase d, int documents, int linesPerDocument)
{
    using schema::ColumnType;
    const auto &dialect = db::SqlDialect::of(d);
    db::TransactionGuard tx(d);
    QSqlQuery header(d), line(d);
    header.prepare(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"type\", \"date\", \"supplier\", \"direction\", \"code\", \"quantitysum\", \"amountsum\", \"auditflag\") VALUES (?,?,?,?,?,?,?,?,?,?)"));
    line.prepare(QStringLiteral("INSERT INTO \"purchasedetail\" (\"purchaseid\", \"goodsid\", \"colorno\", \"name\", \"x_1\", \"x_2\", \"x_3\", \"quantity\", \"unitprice\", \"amount\") VALUES (?,?,?,?,?,?,?,?,?,?)"));
    // A fixed seed makes every run produce the same quantities and prices.
    QRandomGenerator rng(42);
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    for (int id = 1; id <= documents; ++id) {
        int quantitySum = 0;
        Money amountSum;
        for (int l = 0; l < linesPerDocument; ++l) {
            // Each line has three size quantities from 0 to 9, so q ranges from 0 to 27, and a
            // price of 100000 units plus up to 899999 more.
            const int a = rng.bounded(10), b = rng.bounded(10), c = rng.bounded(10);
            const Money price = Money::fromUnits(100000 + rng.bounded(900000));
            const int q = a + b + c;
            line.addBindValue(id);
            line.addBindValue(QStringLiteral("G%1").arg((id * 7 + l) % 400, 4, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("货品"));
            line.addBindValue(a);
            line.addBindValue(b);
            line.addBindValue(c);
            line.addBindValue(q);
            line.addBindValue(price.toDecimalString());
            line.addBindValue((price * q).toDecimalString());
            if (!line.exec())
                return db::Result::fromSqlError(line.lastError());
            quantitySum += q;
            // Running totals for the header, which is written only after all of its lines.
            amountSum += price * q;
        }
        header.addBindValue(id);
        // A fixed prefix followed by the unpadded id: document 5 gets "00000005" and document 12
        // gets "000000012".
        header.addBindValue(QStringLiteral("0000000%1").arg(id));
        header.addBindValue(QStringLiteral("采购"));
        // Dates advance one hour per document and wrap after 365 days of seconds. Document 8760 is
        // exactly 365 days on, so it lands back on the start time.
        header.addBindValue(dialect.toDb(start.addSecs(qint64(id) * 3600 % (365 * 86400)), ColumnType::DateTime));
        header.addBindValue(QStringLiteral("供应商%1").arg(id % 20));
        // One document in ten is a return (direction -1), and two in three are audited: those
        // whose id is not divisible by 3.
        header.addBindValue(id % 10 == 0 ? -1 : 1);
        header.addBindValue(id);
        header.addBindValue(quantitySum);
        header.addBindValue(amountSum.toDecimalString());
        header.addBindValue(dialect.toDb(id % 3 != 0, ColumnType::Bool));
        if (!header.exec())
            return db::Result::fromSqlError(header.lastError());
    }
    return tx.commit();
}

db::Result fillPurchaseHeaders(QSqlDatabase d, qint64 firstId, int headers)
{
    using schema::ColumnType;
    const auto &dialect = db::SqlDialect::of(d);
    const schema::Table &purchase = *schema::accountSet().table(QStringLiteral("purchase"));
    db::TransactionGuard tx(d);
    QSqlQuery q(d);
    // The hours of a year as stored dates, so that one INSERT ... SELECT can
    // take them by number on either backend.
    const schema::Column &date = *purchase.column(QStringLiteral("date"));
    // The hour column takes the dialect's type for the schema's purchase date column, so the
    // copied values have the same stored type as real purchase dates.
    if (!q.exec(QStringLiteral("CREATE TEMPORARY TABLE \"benchhours\" (\"k\" BIGINT PRIMARY KEY, \"d\" %1)")
                    .arg(dialect.columnType(date))))
        return db::Result::fromSqlError(q.lastError());
    // 8760 rows, one per hour of a 365-day year, keyed 0 to 8759.
    const int hours = 365 * 24;
    q.prepare(QStringLiteral("INSERT INTO \"benchhours\" (\"k\", \"d\") VALUES (?, ?)"));
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    for (int h = 0; h < hours; ++h) {
        q.addBindValue(h);
        q.addBindValue(dialect.toDb(start.addSecs(qint64(h) * 3600), ColumnType::DateTime));
        if (!q.exec())
            return db::Result::fromSqlError(q.lastError());
    }
    // Ids run from the first bound parameter to the second. Id i takes hour i mod 8760, so ids 1
    // and 8761 share a date. Other columns also derive from i: quantity sum i mod 97, amount (i
    // mod 997) times 12.25, and supplier suffix i mod 20.
    const QString sql = QStringLiteral(
        "INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"type\", \"date\", \"supplier\", \"direction\", \"code\", "
        "\"quantitysum\", \"amountsum\", \"otheramount\", \"auditflag\") "
        "WITH RECURSIVE \"n\"(\"i\") AS (SELECT CAST(? AS BIGINT) UNION ALL SELECT \"i\" + 1 FROM \"n\" WHERE \"i\" < ?) "
        "SELECT \"i\", CAST(\"i\" AS VARCHAR(20)), '采购', \"h\".\"d\", '供应商' || CAST(\"i\" % 20 AS VARCHAR(10)), "
        "CASE WHEN \"i\" % 10 = 0 THEN -1 ELSE 1 END, \"i\", \"i\" % 97, (\"i\" % 997) * 12.25, 0, "
        "(\"i\" % 3) <> 0 FROM \"n\" JOIN \"benchhours\" \"h\" ON \"h\".\"k\" = \"i\" % %1").arg(hours);
    QSqlQuery fill(d);
    fill.prepare(sql);
    fill.addBindValue(firstId);
    // The upper bound is inclusive: firstId 1 with 1000 headers gives ids 1 to 1000.
    fill.addBindValue(firstId + headers - 1);
    if (!fill.exec())
        return db::Result::fromSqlError(fill.lastError());
    // The temporary table is dropped before the commit, through the same query object that created
    // it.
    if (!q.exec(QStringLiteral("DROP TABLE \"benchhours\"")))
        return db::Result::fromSqlError(q.lastError());
    return tx.commit();
}

}  // namespace bench
