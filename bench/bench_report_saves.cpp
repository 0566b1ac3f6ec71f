// How long a clerk's writes wait while report runs loop on SQLite, where one
// write lock serves the whole account set. `reports` processes run the
// inventory pivot over a generated stock journal again and again while this
// one enters receipts as a clerk does (draft, three lines, save, audit), one
// every tenth of a second, each write timed by itself.
// Prints
//   seconds save_wait_max_3reports     the longest single write during the runs
//   seconds save_wait_median_3reports  the median write during the runs
//   seconds save_wait_max_quiet        the longest write with no run going
// and on standard error how many runs the report processes finished. Exits 1
// when a write or a run failed.
// Usage: bench_report_saves [lines=300000] [seconds=30] [reports=3]
// (DURORA_DATA must name the build's data folder.)
#include "bench/BenchServer.h"
#include "bench/BenchLogin.h"
#include "bench/Clerk.h"
#include "bench/Rounds.h"
#include "bench/StockJournal.h"
#include "engine/reports/PivotService.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kSet = QStringLiteral("saves");

[[noreturn]] void die(const char *what, const db::Result &r)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(r.detail().isEmpty() ? r.message() : r.detail()));
    std::exit(1);
}

// One workstation running the inventory report until the time is up.
int reportLoop(int seconds)
{
    auto server = db::DbServer::fromChoice(Settings().server());
    db::Result opened;
    db::Expected<QSqlDatabase> dOpened = server->open(kSet, QStringLiteral("report"));
    opened = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!d.isOpen())
        die("report connection", opened);
    int runs = 0, failures = 0;
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        const db::Result r = PivotService::run(d, PivotFamily::inventory(), {}, nullptr);
        if (r)
            ++runs;
        else {
            ++failures;
            std::fprintf(stderr, "report run: %s\n", qPrintable(r.detail().isEmpty() ? r.message() : r.detail()));
        }
    }
    std::printf("%d %d\n", runs, failures);
    return failures == 0 ? 0 : 1;
}

double seconds(QList<double> ms, bool max)
{
    if (ms.isEmpty())
        return 0;
    return (max ? *std::max_element(ms.begin(), ms.end()) : bench::figureOf(ms).median) / 1000;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--report-loop")
        return reportLoop(args.value(1).toInt());
    const qint64 lines = args.value(0, QStringLiteral("300000")).toLongLong();
    const int duration = args.value(1, QStringLiteral("30")).toInt();
    const int reports = args.value(2, QStringLiteral("3")).toInt();

    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    const ServerChoice choice = bench::sqliteChoice(home.filePath(QStringLiteral("data")));
    Settings().setServer(choice);
    auto server = db::DbServer::fromChoice(choice);
    if (db::Result r = bench::restoreTemplate(*server, kSet); !r)
        die("restore template", r);
    db::Result opened;
    db::Expected<QSqlDatabase> dOpened = server->open(kSet, QStringLiteral("clerk"));
    opened = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!d.isOpen())
        die("clerk connection", opened);
    if (db::Result r = bench::fillClerkMasterData(d); !r)
        die("master data", r);
    if (db::Result r = bench::addOperators(d, 1); !r)
        die("operator", r);
    const std::optional<OperatorSession> by = bench::logIn(d, 1);
    if (!by)
        die("login", db::Result::failure(QStringLiteral("no operator could log in")));
    if (db::Result r = bench::fillStockJournal(d, 1, lines / bench::kLinesPerStockNote, 500); !r)
        die("stock journal", r);

    int failures = 0;
    const auto enter = [&](QList<double> *ms) {
        if (db::Result r = bench::enterReceipt(d, *by, nullptr, [ms](double t) { *ms << t; }); !r) {
            ++failures;
            std::fprintf(stderr, "clerk: %s\n", qPrintable(r.detail().isEmpty() ? r.message() : r.detail()));
        }
        QThread::msleep(100);
    };
    QList<double> quiet, loaded;
    for (int i = 0; i < 20; ++i)
        enter(&quiet);

    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < reports; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--report-loop"), QString::number(duration)});
        p->waitForStarted();
        running.push_back(std::move(p));
    }
    QThread::msleep(1000);  // every report under way
    const auto anyRunning = [&] {
        return std::any_of(running.begin(), running.end(),
                           [](const auto &p) { return p->state() != QProcess::NotRunning; });
    };
    while (anyRunning()) {
        enter(&loaded);
        for (auto &p : running)
            p->waitForFinished(0);
    }
    int runs = 0;
    for (auto &p : running) {
        p->waitForFinished(-1);
        const QStringList counts = QString::fromLatin1(p->readAllStandardOutput()).trimmed().split(u' ');
        runs += counts.value(0).toInt();
        failures += counts.value(1).toInt() + (p->exitCode() != 0);
    }
    const QString label = QString::number(reports) + QStringLiteral("reports");
    std::printf("seconds save_wait_max_%s %.3f\n", qPrintable(label), seconds(loaded, true));
    std::printf("seconds save_wait_median_%s %.3f\n", qPrintable(label), seconds(loaded, false));
    std::printf("seconds save_wait_max_quiet %.3f\n", seconds(quiet, true));
    std::fprintf(stderr, "%lld stock lines; %lld writes during %d report runs in %d s; %d failures\n", lines,
                 qlonglong(loaded.size()), runs, duration, failures);
    d = QSqlDatabase();
    server->close(QStringLiteral("clerk"));
    return failures == 0 ? 0 : 1;
}
