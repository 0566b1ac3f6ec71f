// The stock figures of the size cells: stock on hand of one goods and colour
// in one warehouse over a generated stock journal, as the lines panel asks
// for it, against the bare indexed grouped statement it runs, in the same
// run. Rounds alternate the two; the figure is the median of the per-round
// ratios. Prints "ratio stock_hint_1m" (and "_postgres" when
// DURORA_TEST_PG_HOST names a server).
// Usage: bench_stockhint [lines=1000000] [rounds=9] [calls=200]
// (DURORA_DATA must name the build's data folder.)
#include "bench/BenchServer.h"
#include "engine/documents/StockOnHandQuery.h"
#include "platform/db/DbServer.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Each generated stock note gets this many detail lines, so the note count is lines / 10. The
// default 1000000 lines gives 100000 notes.
const int kLinesPerNote = 10;
// Goods ids run G0 to G499 through this modulus. pickOf below uses the same modulus, so every
// goods a clerk picks exists in the journal.
const int kGoods = 500;

// Any failure ends the whole run with status 1, including a backend that is still waiting to be
// measured.
[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// On failure the statement text follows the driver's error, so the failing SQL shows.
void run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        die("statement", q.lastError().text() + u'\n' + sql);
}

// Notes of ten lines over three warehouses, one in five a stock-out, nine in
// ten audited; line j of note i is goods (i + 7j) mod 500 in colour j mod 8.
void fill(QSqlDatabase d, int lines)
{
    const auto &dialect = db::SqlDialect::of(d);
    // All generated rows go into one transaction, committed below before ANALYZE.
    db::TransactionGuard tx(d);
    QSqlQuery q(d);
    // The timestamp goes through the dialect so one text literal suits how each server stores a
    // date-time.
    const QString stamp = dialect.toDb(QDateTime(QDate(2026, 1, 5), QTime(9, 0)), schema::ColumnType::DateTime).toString();
    // SQLite takes 1 and 0 for the flag, while PostgreSQL needs TRUE and FALSE.
    const QString yes = dialect.isSqlite() ? QStringLiteral("1") : QStringLiteral("TRUE");
    const QString no = dialect.isSqlite() ? QStringLiteral("0") : QStringLiteral("FALSE");
    // The first arg fills %1 with the note count. The second fills %2 to %4 with stamp, yes and
    // no. A note with i divisible by 10 is unaudited, one divisible by 5 has direction -1, and i %
    // 3 picks one of three warehouse names.
    run(q, QStringLiteral("INSERT INTO \"stock\" (\"stockid\", \"type\", \"no\", \"date\", \"warehouse\", \"auditflag\", \"direction\", \"code\") "
                          "WITH RECURSIVE \"n\"(\"i\") AS (SELECT 1 UNION ALL SELECT \"i\" + 1 FROM \"n\" WHERE \"i\" < %1) "
                          "SELECT \"i\", '采购', CAST(\"i\" AS VARCHAR(20)), '%2', "
                          "CASE \"i\" % 3 WHEN 0 THEN '总仓' WHEN 1 THEN '分仓' ELSE '门店' END, "
                          "CASE WHEN \"i\" % 10 = 0 THEN %4 ELSE %3 END, CASE WHEN \"i\" % 5 = 0 THEN -1 ELSE 1 END, \"i\" FROM \"n\"")
                 .arg(lines / kLinesPerNote)
                 .arg(stamp, yes, no));
    // This helper table of j = 0..9, cross joined with every note, yields ten lines per note in
    // one statement.
    run(q, QStringLiteral("CREATE TEMPORARY TABLE \"benchj\" (\"j\" BIGINT PRIMARY KEY)"));
    for (int j = 0; j < kLinesPerNote; ++j)
        run(q, QStringLiteral("INSERT INTO \"benchj\" VALUES (%1)").arg(j));
    // Line quantity equals x_1 + x_2 + x_3 + x_4 + x_5. For example, stockid 3 and j 2 give goods
    // G17, colour C2, sizes 2,1,2,0,3 and quantity 8.
    run(q, QStringLiteral("INSERT INTO \"stockdetail\" (\"stockid\", \"goodsid\", \"colorno\", \"name\", \"unit\", "
                          "\"x_1\", \"x_2\", \"x_3\", \"x_4\", \"x_5\", \"quantity\") "
                          "SELECT \"stockid\", 'G' || CAST((\"stockid\" + \"j\" * 7) % %1 AS VARCHAR(10)), "
                          "'C' || CAST(\"j\" % 8 AS VARCHAR(10)), '衬衫', '件', \"j\" % 3, 1, 2, 0, \"stockid\" % 4, "
                          "\"j\" % 3 + 3 + \"stockid\" % 4 FROM \"stock\" CROSS JOIN \"benchj\"")
                 .arg(kGoods));
    run(q, QStringLiteral("DROP TABLE \"benchj\""));
    if (const db::Result r = tx.commit(); !r)
        die("fill commit", r.detail());
    // Runs after commit so both sides are planned with statistics over the filled tables.
    run(q, QStringLiteral("ANALYZE"));
}

// Names one server to measure. The suffix is empty for SQLite and "_postgres" for PostgreSQL, and
// is appended to the printed figure name.
struct Backend {
    QString name;
    QString suffix;
    ServerChoice choice;
};

// Each backend is measured on a freshly restored set: fill it, run both sides once untimed, then
// time alternating rounds and print the median ratio. Afterwards the set is dropped.
void measure(const Backend &b, int lines, int rounds, int calls)
{
    // Set before opening so anything reading Settings sees this backend.
    Settings().setServer(b.choice);
    auto server = db::DbServer::fromChoice(b.choice);
    const QString database = QStringLiteral("stockhint");
    if (db::Result r = bench::restoreTemplate(*server, database); !r)
        die("restore template", r.message());
    QSqlDatabase d = server->open(database, QStringLiteral("bench")).value();
    QElapsedTimer t;
    t.start();
    fill(d, lines);
    std::fprintf(stderr, "%s: %d lines in %lld ms\n", qPrintable(b.name), lines, t.elapsed());

    // The goods and colours a clerk picks in turn, in the busiest warehouse.
    auto pickOf = [](int i) {
        // Multiplying by 37 spreads successive calls over the goods. For example, i = 14 gives G18
        // (518 mod 500) in colour C6.
        return std::pair{QStringLiteral("G%1").arg((i * 37) % kGoods), QStringLiteral("C%1").arg(i % 8)};
    };
    const QString warehouse = QStringLiteral("总仓");
    // The program side adds s[1] per call, and the bare side subtracts column 1 of each returned
    // row. The check after the rounds demands the two cancel exactly.
    qint64 checksum = 0;
    auto program = [&] {
        for (int i = 0; i < calls; ++i) {
            const auto [goods, colour] = pickOf(i);
            StockOnHandQuery::Sizes s;
            if (db::Result r = StockOnHandQuery::sizes(d, goods, colour, warehouse, &s); !r)
                die("stock", r.message());
            checksum += s[1];
        }
    };
    QSqlQuery bare(d);
    bare.setForwardOnly(true);
    // Prepared once, with the same statement text the query class runs, so only the per-call work
    // differs.
    if (!bare.prepare(StockOnHandQuery::statement(true)))
        die("prepare", bare.lastError().text());
    auto bareQuery = [&] {
        for (int i = 0; i < calls; ++i) {
            const auto [goods, colour] = pickOf(i);
            // The values are bound positionally, in the order the query class gives them.
            for (const QVariant &v : StockOnHandQuery::binds(d, goods, colour, warehouse))
                bare.addBindValue(v);
            if (!bare.exec())
                die("bare", bare.lastError().text());
            while (bare.next())
                checksum -= bare.value(1).toLongLong();
            // Releases the result so the prepared statement can run again on the next call.
            bare.finish();
        }
    };
    // This warm-up is untimed. It still feeds the checksum once from each side, so the totals stay
    // balanced.
    program();
    bareQuery();
    QList<double> ratios;
    double programMs = 0, bareMs = 0;
    for (int round = 0; round < rounds; ++round) {
        t.restart();
        program();
        const double p = t.nsecsElapsed() / 1e6;
        t.restart();
        bareQuery();
        const double q = t.nsecsElapsed() / 1e6;
        // A ratio above 1 means the program's way took longer than the bare statement in that
        // round.
        ratios << p / q;
        programMs += p;
        bareMs += q;
    }
    std::sort(ratios.begin(), ratios.end());
    if (checksum != 0)
        die("checksum", QStringLiteral("the two ways disagree by %1").arg(checksum));
    // After sorting, the middle element is the median; with 9 rounds it is index 4. main
    // guarantees at least 5 rounds.
    std::printf("ratio stock_hint_1m%s %.2f\n", qPrintable(b.suffix), ratios.at(ratios.size() / 2));
    std::fprintf(stderr, "  per figure: program %.3f ms, bare %.3f ms\n", programMs / rounds / calls, bareMs / rounds / calls);
    std::fflush(stdout);
    // The query and database handles are released before the named connection is closed.
    bare = QSqlQuery();
    d = QSqlDatabase();
    server->close(QStringLiteral("bench"));
    server->drop(database);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int lines = args.value(0, QStringLiteral("1000000")).toInt();
    // Fewer than 5 rounds are raised to 5 so the median rests on several ratios.
    const int rounds = qMax(5, args.value(1, QStringLiteral("9")).toInt());
    const int calls = args.value(2, QStringLiteral("200")).toInt();
    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    // SQLite is always measured, in the temporary home's data folder. PostgreSQL is added only
    // when postgresChoice yields a server.
    QList<Backend> backends{{QStringLiteral("sqlite"), QString(), bench::sqliteChoice(home.filePath(QStringLiteral("data")))}};
    if (const std::optional<ServerChoice> pg = bench::postgresChoice(QStringLiteral("bench_")))
        backends << Backend{QStringLiteral("postgres"), QStringLiteral("_postgres"), *pg};
    for (const Backend &b : backends)
        measure(b, lines, rounds, calls);
    return 0;
}
