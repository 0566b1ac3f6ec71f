/*
 * Generates a stock journal inside the database with set-based SQL. A recursive series makes one
 * stock header per id from first to last, and a temporary table of line numbers, cross-joined with
 * those headers, makes their lines. The transaction then commits and ANALYZE refreshes the
 * planner's statistics. Every statement runs through the same QSqlQuery, so after a failure its
 * last error belongs to the statement that failed.
 */
#include "bench/StockJournal.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace bench {

db::Result fillStockJournal(QSqlDatabase d, qint64 first, qint64 last, int goods)
{
    const auto &dialect = db::SqlDialect::of(d);
    db::TransactionGuard tx(d);
    QSqlQuery q(d);
    const auto run = [&q](const QString &sql) { return q.exec(sql); };
    // One timestamp and the backend's boolean literals are spliced into the SQL text, because
    // SQLite takes 1 and 0 while PostgreSQL takes TRUE and FALSE.
    const QString stamp = dialect.toDb(QDateTime(QDate(2026, 1, 5), QTime(9, 0)), schema::ColumnType::DateTime).toString();
    const QString yes = dialect.isSqlite() ? QStringLiteral("1") : QStringLiteral("TRUE");
    const QString no = dialect.isSqlite() ? QStringLiteral("0") : QStringLiteral("FALSE");
    // Note i gets auditflag false (%5 is `no`) when i is a multiple of 10, and direction -1 when i
    // is a multiple of 5. So note 10 is an unaudited stock-out and note 5 an audited one.
    bool ok = tx.isActive()
              && run(QStringLiteral("INSERT INTO \"stock\" (\"stockid\", \"type\", \"no\", \"date\", \"warehouse\", \"auditflag\", "
                                    "\"direction\", \"code\") "
                                    "WITH RECURSIVE \"n\"(\"i\") AS (SELECT %1 UNION ALL SELECT \"i\" + 1 FROM \"n\" WHERE \"i\" < %2) "
                                    "SELECT \"i\", '采购', CAST(\"i\" AS VARCHAR(20)), '%3', '总仓', "
                                    "CASE WHEN \"i\" % 10 = 0 THEN %5 ELSE %4 END, CASE WHEN \"i\" % 5 = 0 THEN -1 ELSE 1 END, \"i\" FROM \"n\"")
                         .arg(first)
                         .arg(last)
                         .arg(stamp, yes, no))
              && run(QStringLiteral("CREATE TEMPORARY TABLE \"benchj\" (\"j\" BIGINT PRIMARY KEY)"));
    for (int j = 0; ok && j < kLinesPerStockNote; ++j)
        ok = run(QStringLiteral("INSERT INTO \"benchj\" VALUES (%1)").arg(j));
    // Line j of note i: goods (i + j * 7) mod goods in colour j mod 8.
    ok = ok
         && run(QStringLiteral("INSERT INTO \"stockdetail\" (\"stockid\", \"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", "
                               "\"x_1\", \"x_2\", \"x_3\", \"x_4\", \"x_5\", \"x_6\", \"x_7\", \"x_8\", \"quantity\", \"brand\", \"kind\") "
                               "SELECT \"stockid\", 'G' || CAST((\"stockid\" + \"j\" * 7) % %1 AS VARCHAR(10)), "
                               "'C' || CAST(\"j\" % 8 AS VARCHAR(10)), '衬衫', 'M-1', '件', "
                               "\"j\" % 3, 1, 2, 0, \"stockid\" % 4, 0, 0, 1, \"j\" % 3 + 5 + \"stockid\" % 4, '牌', '自己销' "
                               "FROM \"stock\" CROSS JOIN \"benchj\" WHERE \"stockid\" BETWEEN %2 AND %3")
                    .arg(goods)
                    .arg(first)
                    .arg(last))
         && run(QStringLiteral("DROP TABLE \"benchj\""));
    // When no SQL error is recorded, the only failure left is the transaction not starting, which
    // tx.started() reports.
    if (!ok)
        return q.lastError().isValid() ? db::Result::fromSqlError(q.lastError()) : tx.started();
    if (db::Result r = tx.commit(); !r)
        return r;
    // ANALYZE runs after the commit, outside the transaction.
    if (!run(QStringLiteral("ANALYZE")))
        return db::Result::fromSqlError(q.lastError());
    return {};
}

}  // namespace bench
