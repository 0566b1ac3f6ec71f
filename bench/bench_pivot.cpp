// The inventory pivot over a generated stock journal, against the bare
// grouped sum of the same lines and against the row-by-row algorithm (one
// statement per line and per goods and colour), in the same run.
// Prints "ratio pivot_1m" (pivot / bare GROUP BY), "ratio
// pivot_vs_rowbyrow_100k" (set-based / row-by-row at the smaller size) and
// "peak_mib pivot_1m" (a process that only runs the pivot); PostgreSQL
// figures carry "_postgres" and run when DURORA_TEST_PG_HOST names a server.
// Usage: bench_pivot [lines=1000000] [smallLines=100000]
// (DURORA_DATA must name the build's data folder.)
#include "bench/BenchServer.h"
#include "client/reports/PivotService.h"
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

const int kLinesPerNote = 10;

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

double median(const std::function<void()> &work, int times)
{
    QList<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

long peakKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Stock notes of ten lines each, set-based: one in five a stock-out, nine in
// ten audited, over `goods` goods in eight colours.
void fill(QSqlDatabase d, int lines, int goods)
{
    const auto &dialect = db::SqlDialect::of(d);
    const int notes = lines / kLinesPerNote;
    db::TransactionGuard tx(d);
    QSqlQuery q(d);
    const QString stamp = dialect.toDb(QDateTime(QDate(2026, 1, 5), QTime(9, 0)), schema::ColumnType::DateTime).toString();
    const QString yes = dialect.isSqlite() ? QStringLiteral("1") : QStringLiteral("TRUE");
    const QString no = dialect.isSqlite() ? QStringLiteral("0") : QStringLiteral("FALSE");
    run(q, QStringLiteral("INSERT INTO \"stock\" (\"stockid\", \"type\", \"no\", \"date\", \"warehouse\", \"auditflag\", "
                          "\"direction\", \"code\") "
                          "WITH RECURSIVE \"n\"(\"i\") AS (SELECT 1 UNION ALL SELECT \"i\" + 1 FROM \"n\" WHERE \"i\" < %1) "
                          "SELECT \"i\", '采购', CAST(\"i\" AS VARCHAR(20)), '%2', '总仓', "
                          "CASE WHEN \"i\" % 10 = 0 THEN %4 ELSE %3 END, CASE WHEN \"i\" % 5 = 0 THEN -1 ELSE 1 END, \"i\" FROM \"n\"")
                 .arg(notes)
                 .arg(stamp, yes, no));
    run(q, QStringLiteral("CREATE TEMPORARY TABLE \"benchj\" (\"j\" BIGINT PRIMARY KEY)"));
    for (int j = 0; j < kLinesPerNote; ++j)
        run(q, QStringLiteral("INSERT INTO \"benchj\" VALUES (%1)").arg(j));
    // Line j of note i: goods (i + j * 7) mod goods in colour j mod 8, one per goods and colour in a note.
    run(q, QStringLiteral("INSERT INTO \"stockdetail\" (\"stockid\", \"goodsid\", \"colorno\", \"name\", \"modal\", \"unit\", "
                          "\"x_1\", \"x_2\", \"x_3\", \"x_4\", \"x_5\", \"x_6\", \"x_7\", \"x_8\", \"quantity\", \"brand\", \"kind\") "
                          "SELECT \"stockid\", 'G' || CAST((\"stockid\" + \"j\" * 7) % %1 AS VARCHAR(10)), "
                          "'C' || CAST(\"j\" % 8 AS VARCHAR(10)), '衬衫', 'M-1', '件', "
                          "\"j\" % 3, 1, 2, 0, \"stockid\" % 4, 0, 0, 1, \"j\" % 3 + 5 + \"stockid\" % 4, '牌', '自己销' "
                          "FROM \"stock\" CROSS JOIN \"benchj\"")
                 .arg(goods));
    run(q, QStringLiteral("DROP TABLE \"benchj\""));
    if (!tx.commit())
        die("fill commit", tx.error().text());
    run(q, dialect.isSqlite() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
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
    if (tx && !tx->commit())
        die("row by row commit", tx->error().text());
}

struct Backend {
    QString name;
    QString suffix;
    ServerChoice choice;
};

std::unique_ptr<db::DbServer> prepare(const Backend &b, const QString &database, int lines, int goods)
{
    Settings().setServer(b.choice);
    auto server = db::DbServer::fromChoice(b.choice);
    if (db::Result r = bench::restoreTemplate(*server, database); !r)
        die("restore template", r.message());
    QSqlDatabase d = server->open(database, QStringLiteral("fill"));
    QElapsedTimer t;
    t.start();
    fill(d, lines, goods);
    std::fprintf(stderr, "%s: %d lines in %lld ms\n", qPrintable(b.name), lines, t.elapsed());
    d = QSqlDatabase();
    server->close(QStringLiteral("fill"));
    return server;
}

// Child process: one pivot over the large set, then its peak resident memory.
int peakChild(const QString &database)
{
    auto server = db::DbServer::fromChoice(Settings().server());
    QSqlDatabase d = server->open(database, QStringLiteral("peak"));
    pivot(d);
    std::printf("%ld\n", peakKib());
    return 0;
}

void measure(const Backend &b, int lines, int smallLines)
{
    {
        const QString database = QStringLiteral("pivot1m");
        auto server = prepare(b, database, lines, 500);
        {
            QSqlDatabase d = server->open(database, QStringLiteral("bench"));
            pivot(d);  // warm the cache for both
            bareGroupedSum(d);
            const double set = median([&] { pivot(d); }, 3);
            const double bare = median([&] { bareGroupedSum(d); }, 3);
            std::printf("ratio pivot_1m%s %.2f\n", qPrintable(b.suffix), set / bare);
            std::fprintf(stderr, "  pivot %.1f ms, bare grouped sum %.1f ms\n", set, bare);
            std::fflush(stdout);
        }
        server->close(QStringLiteral("bench"));
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--peak-child"), database});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        child.waitForFinished(-1);
        const long kib = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLong();
        std::printf("peak_mib pivot_1m%s %.1f\n", qPrintable(b.suffix), kib / 1024.0);
        std::fflush(stdout);
        server->drop(database);
    }
    if (smallLines > 0) {
        const QString database = QStringLiteral("pivot100k");
        auto server = prepare(b, database, smallLines, 100);
        {
            QSqlDatabase d = server->open(database, QStringLiteral("bench"));
            pivot(d);
            const double set = median([&] { pivot(d); }, 3);
            for (const bool oneTransaction : {false, true}) {
                QElapsedTimer t;
                t.start();
                rowByRow(d, oneTransaction);
                const double slow = t.nsecsElapsed() / 1e6;
                std::printf("ratio pivot_vs_rowbyrow%s_100k%s %.4f\n", oneTransaction ? "_onetx" : "",
                            qPrintable(b.suffix), set / slow);
                std::fprintf(stderr, "  set-based %.1f ms, row by row %.1f ms (%.0fx)\n", set, slow, slow / set);
                std::fflush(stdout);
            }
        }
        server->close(QStringLiteral("bench"));
        server->drop(database);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--peak-child")
        return peakChild(args.value(1));
    const int lines = args.value(0, QStringLiteral("1000000")).toInt();
    const int smallLines = args.value(1, QStringLiteral("100000")).toInt();

    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    // PostgreSQL when a server is configured, else SQLite.
    QList<Backend> backends;
    if (const std::optional<ServerChoice> pg = bench::postgresChoice(QStringLiteral("bench_")))
        backends << Backend{QStringLiteral("postgres"), QStringLiteral("_postgres"), *pg};
    else
        backends << Backend{QStringLiteral("sqlite"), QString(), bench::sqliteChoice(home.filePath(QStringLiteral("data")))};
    for (const Backend &b : backends)
        measure(b, lines, smallLines);
    return 0;
}
