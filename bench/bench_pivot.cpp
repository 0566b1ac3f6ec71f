// The inventory pivot over a generated stock journal against bare queries
// of the same lines and against the row-by-row algorithm (one statement per
// line and per goods and colour), in the same run and the same rounds.
// Prints, per backend (PostgreSQL figures carry "_postgres" and run when
// DURORA_TEST_PG_HOST names a server):
//   ratio pivot_1m                  pivot / the same-result bare query (the
//                                   selected lines joined to their headers,
//                                   audit filter, signed sums per goods and colour)
//   ratio pivot_1m_vs_groupsum      pivot / the plain grouped sum of the lines
//   peak_mib pivot_1m, peak_mib bare_pivot_1m and ratio peak_pivot_1m
//                                   a process that only runs the pivot, and one
//                                   that only runs the same-result bare query
//   ratio pivot_3m                  pivot / same-result bare query, 3M lines
//   ratio pivot_vs_rowbyrow_100k    pivot / row-by-row, each statement committed
//                                   by itself, as the system ran it
//   ratio pivot_vs_rowbyrow_onetx_100k
//                                   pivot / the same statements in one transaction,
//                                   the fastest form the row-by-row algorithm
//                                   can take
// Each ratio is the median of per-round ratios ("min" and "rounds" follow).
// Usage: bench_pivot [lines=1000000] [largeLines=3000000] [smallLines=100000] [rounds=5]
// (0 skips a size; DURORA_DATA must name the build's data folder.)
#include "bench/BenchServer.h"
#include "bench/Rounds.h"
#include "bench/StockJournal.h"
#include "engine/reports/PivotService.h"
#include "platform/db/DbServer.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

void run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        die("statement", q.lastError().text() + u'\n' + sql);
}

// The same result without the program: the audited lines joined to their
// headers, signed, summed per goods and colour, read to the end.
void sameResult(QSqlDatabase d)
{
    QSqlQuery q(d);
    q.setForwardOnly(true);
    QStringList sums;
    for (const char *c : {"x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "quantity"})
        sums << QStringLiteral("SUM(l.\"%1\" * h.\"direction\")").arg(QLatin1String(c));
    // Headers first, as the program's query: SQLite keeps a CROSS JOIN's order.
    q.prepare(QStringLiteral("SELECT l.\"goodsid\", l.\"colorno\", %1 FROM \"stock\" h CROSS JOIN \"stockdetail\" l "
                             "WHERE h.\"stockid\" = l.\"stockid\" AND h.\"auditflag\" = ? "
                             "GROUP BY l.\"goodsid\", l.\"colorno\"")
                  .arg(sums.join(u", ")));
    q.addBindValue(db::SqlDialect::of(d).toDb(true, schema::ColumnType::Bool));
    if (!q.exec())
        die("same-result query", q.lastError().text());
    QVariantList row;
    while (q.next())
        for (int c = 0; c < 11; ++c)
            row << q.value(c);
}

void bareGroupedSum(QSqlDatabase d)
{
    QSqlQuery q(d);
    q.setForwardOnly(true);
    run(q, QStringLiteral("SELECT \"goodsid\", \"colorno\", SUM(\"x_1\"), SUM(\"x_2\"), SUM(\"x_3\"), SUM(\"x_4\"), SUM(\"x_5\"), "
                          "SUM(\"x_6\"), SUM(\"x_7\"), SUM(\"x_8\") FROM \"stockdetail\" GROUP BY \"goodsid\", \"colorno\""));
    while (q.next()) {
    }
}

void pivot(QSqlDatabase d)
{
    PivotResult result;
    QElapsedTimer t;
    t.start();
    QStringList stages;
    const bool verbose = qEnvironmentVariableIsSet("BENCH_PIVOT_STEPS");
    const auto steps = [&](int step, int) {
        if (verbose)
            stages << QStringLiteral("%1:%2").arg(step).arg(t.restart());
        return true;
    };
    const db::Result r = PivotService::run(d, PivotFamily::inventory(), {}, &result, steps);
    if (verbose)
        std::fprintf(stderr, "  steps (ms) %s\n", qPrintable(stages.join(u' ')));
    if (!r)
        die("pivot", r.detail().isEmpty() ? r.message() : r.detail());
}

// The row-by-row algorithm: every stage-1 row stored by itself, one existence
// query per stage-1 row and one sum query per goods and colour, no index.
// As the system runs it, every statement commits by itself; inOneTransaction
// measures the same statements without their commits.
void rowByRow(QSqlDatabase d, bool inOneTransaction)
{
    std::optional<db::TransactionGuard> tx;
    if (inOneTransaction)
        tx.emplace(d);
    QSqlQuery q(d);
    run(q, QStringLiteral("DELETE FROM \"temp1\""));
    run(q, QStringLiteral("DELETE FROM \"temp2\""));
    run(q, QStringLiteral("DELETE FROM \"stockdetailtemp3\""));
    const auto &dialect = db::SqlDialect::of(d);
    QSqlQuery headers(d), lines(d), insert1(d), exists(d), insert2(d), sums(d), insert3(d);
    headers.setForwardOnly(true);
    headers.prepare(QStringLiteral("SELECT \"stockid\", \"direction\" FROM \"stock\" WHERE \"auditflag\" = ? ORDER BY \"stockid\""));
    headers.addBindValue(dialect.toDb(true, schema::ColumnType::Bool));
    if (!headers.exec())
        die("headers", headers.lastError().text());
    QList<std::pair<qint64, int>> selected;
    while (headers.next())
        selected.append({headers.value(0).toLongLong(), headers.value(1).toInt()});
    lines.prepare(QStringLiteral("SELECT \"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", \"x_1\", \"x_2\", \"x_3\", \"x_4\", "
                                 "\"x_5\", \"x_6\", \"x_7\", \"x_8\", \"quantity\", \"brand\", \"kind\" FROM \"stockdetail\" WHERE \"stockid\" = ?"));
    insert1.prepare(QStringLiteral("INSERT INTO \"temp1\" (\"stockbalanceid\", \"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", "
                                   "\"x_1\", \"x_2\", \"x_3\", \"x_4\", \"x_5\", \"x_6\", \"x_7\", \"x_8\", \"quantity\", \"brand\", \"kind\") "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const auto &[id, direction] : selected) {
        lines.addBindValue(id);
        if (!lines.exec())
            die("lines", lines.lastError().text());
        QList<QVariantList> noteLines;
        while (lines.next()) {
            QVariantList row;
            for (int c = 0; c < 16; ++c)
                row << lines.value(c);
            noteLines << row;
        }
        for (const QVariantList &row : std::as_const(noteLines)) {
            insert1.addBindValue(id);
            for (int c = 0; c < 16; ++c) {
                const bool sized = c >= 5 && c <= 13;
                insert1.addBindValue(sized ? QVariant(row.at(c).toLongLong() * direction) : row.at(c));
            }
            if (!insert1.exec())
                die("stage 1", insert1.lastError().text());
        }
    }
    QSqlQuery stage1(d);
    stage1.setForwardOnly(true);
    run(stage1, QStringLiteral("SELECT \"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", \"brand\", \"kind\" FROM \"temp1\""));
    // Read to the end first: PostgreSQL's driver keeps one result open at a time.
    QList<QVariantList> stage1Rows;
    while (stage1.next()) {
        QVariantList row;
        for (int c = 0; c < 7; ++c)
            row << stage1.value(c);
        stage1Rows << row;
    }
    exists.prepare(QStringLiteral("SELECT * FROM \"temp2\" WHERE \"goodsid\" = ? AND \"colorno\" = ?"));
    insert2.prepare(QStringLiteral("INSERT INTO \"temp2\" (\"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", \"brand\", \"kind\") "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariantList &row : std::as_const(stage1Rows)) {
        exists.addBindValue(row.at(0));
        exists.addBindValue(row.at(1));
        if (!exists.exec())
            die("exists", exists.lastError().text());
        const bool found = exists.next();
        exists.finish();
        if (found)
            continue;
        for (int c = 0; c < 7; ++c)
            insert2.addBindValue(row.at(c));
        if (!insert2.exec())
            die("stage 2", insert2.lastError().text());
    }
    QSqlQuery stage2(d);
    stage2.setForwardOnly(true);
    run(stage2, QStringLiteral("SELECT \"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", \"brand\", \"kind\" FROM \"temp2\""));
    QList<QVariantList> stage2Rows;
    while (stage2.next()) {
        QVariantList row;
        for (int c = 0; c < 7; ++c)
            row << stage2.value(c);
        stage2Rows << row;
    }
    sums.prepare(QStringLiteral("SELECT SUM(\"x_1\"), SUM(\"x_2\"), SUM(\"x_3\"), SUM(\"x_4\"), SUM(\"x_5\"), SUM(\"x_6\"), SUM(\"x_7\"), "
                                "SUM(\"x_8\"), SUM(\"quantity\") FROM \"temp1\" WHERE \"goodsid\" = ? AND \"colorno\" = ?"));
    insert3.prepare(QStringLiteral("INSERT INTO \"stockdetailtemp3\" (\"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", \"x_1\", \"x_2\", "
                                   "\"x_3\", \"x_4\", \"x_5\", \"x_6\", \"x_7\", \"x_8\", \"quantity\", \"brand\", \"kind\") "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariantList &row : std::as_const(stage2Rows)) {
        sums.addBindValue(row.at(0));
        sums.addBindValue(row.at(1));
        if (!sums.exec() || !sums.next())
            die("sums", sums.lastError().text());
        for (int c = 0; c < 5; ++c)
            insert3.addBindValue(row.at(c));
        for (int c = 0; c < 9; ++c)
            insert3.addBindValue(sums.value(c));
        sums.finish();
        insert3.addBindValue(row.at(5));
        insert3.addBindValue(row.at(6));
        if (!insert3.exec())
            die("stage 3", insert3.lastError().text());
    }
    if (tx)
        if (const db::Result r = tx->commit(); !r)
            die("row by row commit", r.detail().isEmpty() ? r.message() : r.detail());
}

using bench::Backend;

const QString kDatabase = QStringLiteral("pivot");

std::unique_ptr<db::DbServer> serverFor(const Backend &b)
{
    Settings().setServer(b.choice);
    return db::DbServer::fromChoice(b.choice);
}

void restore(db::DbServer &server, const QString &database)
{
    if (db::Result r = bench::restoreTemplate(server, database); !r)
        die("restore template", r.message());
}

// Adds stock notes so the journal holds `lines` lines.
void grow(const Backend &b, db::DbServer &server, const QString &database, qint64 from, qint64 lines, int goods)
{
    QSqlDatabase d = server.open(database, QStringLiteral("fill")).value();
    QElapsedTimer t;
    t.start();
    if (db::Result r = bench::fillStockJournal(d, from / bench::kLinesPerStockNote + 1, lines / bench::kLinesPerStockNote, goods); !r)
        die("fill", r.detail().isEmpty() ? r.message() : r.detail());
    std::fprintf(stderr, "%s: %lld lines in %lld ms\n", qPrintable(b.name), lines, t.elapsed());
    d = QSqlDatabase();
    server.close(QStringLiteral("fill"));
}

// Child process: one pivot or one bare query over the set, then its peak.
int peakChild(const QString &what, const QString &database)
{
    auto server = db::DbServer::fromChoice(Settings().server());
    QSqlDatabase d = server->open(database, QStringLiteral("peak")).value();
    if (what == u"pivot")
        pivot(d);
    else
        sameResult(d);
    std::printf("%ld\n", bench::peakKib());
    return 0;
}

// Pivot against the same-result bare query (and at the first size the plain
// grouped sum and the peaks) at each size in turn, the journal growing.
void measureLarge(const Backend &b, const QList<qint64> &sizes, int rounds)
{
    auto server = serverFor(b);
    restore(*server, kDatabase);
    qint64 filled = 0;
    for (const qint64 lines : sizes) {
        grow(b, *server, kDatabase, filled, lines, 500);
        filled = lines;
        const QString name = QStringLiteral("pivot_") + bench::sizeLabel(lines);
        const bool first = lines == sizes.first();
        {
            QSqlDatabase d = server->open(kDatabase, QStringLiteral("bench")).value();
            QList<std::function<void()>> work = {[&] { pivot(d); }, [&] { sameResult(d); }};
            if (first)
                work << [&] { bareGroupedSum(d); };
            for (const auto &w : work)  // warm the cache for all
                w();
            const auto times = bench::timeRounds(work, rounds);
            bench::printRatio(name + b.suffix, bench::ratioOf(times, 0, 1));
            if (first)
                bench::printRatio(name + QStringLiteral("_vs_groupsum") + b.suffix, bench::ratioOf(times, 0, 2));
            std::fprintf(stderr, "  %s: pivot %.0f ms (%.2f us a line), same-result query %.0f ms%s\n", qPrintable(name),
                         bench::medianOf(times, 0), bench::medianOf(times, 0) * 1000 / lines, bench::medianOf(times, 1),
                         first ? qPrintable(QStringLiteral(", grouped sum %1 ms").arg(bench::medianOf(times, 2), 0, 'f', 0))
                               : "");
        }
        server->close(QStringLiteral("bench"));
        if (!first)
            continue;
        QList<double> pivotPeaks, barePeaks, ratios;
        for (int r = 0; r < rounds; ++r) {
            const auto peakOf = [&](const char *what) {
                const long kib = bench::childPeakKib({QStringLiteral("--peak-child"), QLatin1String(what), kDatabase});
                if (kib <= 0)
                    die("peak child", QLatin1String(what));
                return kib / 1024.0;
            };
            const bool pivotFirst = r % 2 == 0;
            const double a = peakOf(pivotFirst ? "pivot" : "bare"), c = peakOf(pivotFirst ? "bare" : "pivot");
            pivotPeaks << (pivotFirst ? a : c);
            barePeaks << (pivotFirst ? c : a);
            ratios << pivotPeaks.last() / barePeaks.last();
        }
        bench::printPeak(name + b.suffix, bench::figureOf(pivotPeaks).median);
        bench::printPeak(QStringLiteral("bare_") + name + b.suffix, bench::figureOf(barePeaks).median);
        bench::printRatio(QStringLiteral("peak_") + name + b.suffix, bench::figureOf(ratios));
    }
    server->drop(kDatabase);
}

// Pivot against the row-by-row algorithm.
void measureRowByRow(const Backend &b, qint64 lines, int rounds)
{
    auto server = serverFor(b);
    restore(*server, kDatabase);
    grow(b, *server, kDatabase, 0, lines, 100);
    {
        QSqlDatabase d = server->open(kDatabase, QStringLiteral("bench")).value();
        const QList<std::function<void()>> work = {[&] { pivot(d); }, [&] { rowByRow(d, false); }, [&] { rowByRow(d, true); }};
        pivot(d);
        const auto times = bench::timeRounds(work, rounds);
        const QString size = bench::sizeLabel(lines) + b.suffix;
        bench::printRatio(QStringLiteral("pivot_vs_rowbyrow_") + size, bench::ratioOf(times, 0, 1));
        bench::printRatio(QStringLiteral("pivot_vs_rowbyrow_onetx_") + size, bench::ratioOf(times, 0, 2));
        std::fprintf(stderr, "  set-based %.1f ms, row by row %.1f ms committed, %.1f ms in one transaction\n",
                     bench::medianOf(times, 0), bench::medianOf(times, 1), bench::medianOf(times, 2));
    }
    server->close(QStringLiteral("bench"));
    server->drop(kDatabase);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--peak-child")
        return peakChild(args.value(1), args.value(2));
    const qint64 lines = args.value(0, QStringLiteral("1000000")).toLongLong();
    const qint64 largeLines = args.value(1, QStringLiteral("3000000")).toLongLong();
    const qint64 smallLines = args.value(2, QStringLiteral("100000")).toLongLong();
    const int rounds = std::max(1, args.value(3, QStringLiteral("5")).toInt());

    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    QList<qint64> sizes;
    for (const qint64 n : {lines, largeLines})
        if (n > 0 && (sizes.isEmpty() || n > sizes.last()))
            sizes << n;
    for (const Backend &b : bench::backends(home.filePath(QStringLiteral("data")), QStringLiteral("bench_"))) {
        if (!sizes.isEmpty())
            measureLarge(b, sizes, rounds);
        if (smallLines > 0)
            measureRowByRow(b, smallLines, rounds);
    }
    return 0;
}
