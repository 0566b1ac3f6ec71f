// Kills workers at random while they save, audit and reverse purchase
// receipts through the document services, then checks the set: every saved
// receipt whole (three lines, totals that match them), one stock note per
// audited receipt and none for anything else, no number given twice.
// Usage: fault_harness [kills] [workers] [sqlite|postgres]
//   DURORA_DATA names the build's data folder; postgres takes its server from
//   DURORA_TEST_PG_HOST, DURORA_TEST_PG_PORT and DURORA_TEST_PG_USER.
// Prints "faults <name> <count>" lines; exits 1 when any count is not 0.
#include "bench/BenchLogin.h"
#include "bench/BenchServer.h"
#include "bench/Clerk.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/trade/TradeKinds.h"
#include "platform/db/DbServer.h"
#include "platform/db/SqlDialect.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Account set that the setup restores, every worker opens, and the check reads; the kOperators
// operator logins are added at setup and shared out among the workers.
const QString kSet = QStringLiteral("fault");
const int kOperators = 16;

// One clerk's program: receipts of three lines (one per colour: goods and
// colour key a line), each saved and audited,
// every third one reversed, until it is killed.
int runWorker()
{
    // The worker takes its server from Settings, which the parent wrote with setServer before
    // starting any worker.
    const auto server = db::DbServer::fromChoice(Settings().server());
    db::Result r;
    QSqlDatabase d;
    // Up to 100 tries, 50 ms apart, so about five seconds; if none opens, the last result's
    // message is printed and the worker exits with 1.
    for (int attempt = 0; attempt < 100 && !d.isOpen(); ++attempt) {
        db::Expected<QSqlDatabase> dOpened = server->open(kSet, QStringLiteral("worker"));
        r = dOpened.result();
        d = dOpened.take();
        if (!d.isOpen())
            QThread::msleep(50);
    }
    if (!d.isOpen()) {
        std::fprintf(stderr, "worker: %s\n", qPrintable(r.message()));
        return 1;
    }
    // Each clerk logs in first; a worker killed while logging in leaves its try counted.
    const std::optional<OperatorSession> by = bench::logIn(d, kOperators, 1 + int(QCoreApplication::applicationPid() % kOperators));
    if (!by) {
        std::fprintf(stderr, "worker: no operator could log in\n");
        return 1;
    }
    // The loop never ends: a worker stops only when the parent kills it. n counts attempts, not
    // saved receipts, so a reversal happens only on attempts 3, 6, 9 and so on, and only when that
    // attempt's entry succeeded.
    for (int n = 1;; ++n) {
        qint64 id = 0;
        if (bench::enterReceipt(d, *by, &id) && n % 3 == 0)
            DocumentLifecycle::reverse(d, TradeKinds::purchaseReceipt(), id, *by);
    }
}

// Returns the first column of the first row as an int, with values bound by position. If the query
// fails or returns no row, it prints the error and returns -1, which main then counts as a fault
// because it is not 0.
int count(QSqlDatabase d, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(d);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return -1;
    }
    return q.value(0).toInt();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same executable is the worker: main sets this variable only in the environment of the
    // children it starts.
    if (qEnvironmentVariableIsSet("DURORA_FAULT_WORKER"))
        return runWorker();
    // The defaults are 300 kills, 4 workers and sqlite. An argument that is not a number reads as
    // 0.
    const int kills = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    const int workers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;
    const QString backend = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("sqlite");

    // The temporary home and the sqlite data under it are removed when home goes out of scope as
    // main returns.
    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    ServerChoice choice = bench::sqliteChoice(home.filePath(QStringLiteral("data")));
    if (backend == u"postgres") {
        const std::optional<ServerChoice> pg =
            bench::postgresChoice(QStringLiteral("fh%1_").arg(QUuid::createUuid().toString(QUuid::Id128).left(8)));
        if (!pg) {
            std::fprintf(stderr, "DURORA_TEST_PG_HOST names no server\n");
            return 2;
        }
        choice = *pg;
    }
    Settings().setServer(choice);
    const auto server = db::DbServer::fromChoice(choice);
    if (db::Result r = bench::restoreTemplate(*server, kSet); !r) {
        std::fprintf(stderr, "restore template: %s\n", qPrintable(r.message()));
        return 2;
    }
    {
        // d is reset before the named connection is closed so that no handle to it is still held.
        QSqlDatabase d = server->open(kSet, QStringLiteral("setup")).value();
        db::Result r = bench::fillClerkMasterData(d);
        if (r)
            r = bench::addOperators(d, kOperators);
        d = QSqlDatabase();
        server->close(QStringLiteral("setup"));
        if (!r) {
            std::fprintf(stderr, "master data: %s\n", qPrintable(r.message()));
            return 2;
        }
    }

    // Children inherit the whole environment, including the DURORA_HOME set above, plus the worker
    // switch.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DURORA_FAULT_WORKER"), QStringLiteral("1"));
    std::vector<std::unique_ptr<QProcess>> running;
    auto start = [&](std::unique_ptr<QProcess> &p) {
        p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this same program, started with no arguments.
        p->start(QCoreApplication::applicationFilePath(), {});
        p->waitForStarted();
    };
    running.resize(workers);
    for (auto &p : running)
        start(p);
    QElapsedTimer clock;
    clock.start();
    // The fixed seed 7 makes the pauses and the choice of victims repeat from run to run.
    QRandomGenerator rng(7);
    for (int k = 0; k < kills; ++k) {
        // bounded(130) gives 0 to 129, so the pause between kills is 20 to 149 ms.
        QThread::msleep(20 + rng.bounded(130));
        auto &victim = running[rng.bounded(workers)];
        ::kill(static_cast<pid_t>(victim->processId()), SIGKILL);
        // The victim is restarted at once, so the number of running workers stays at workers.
        victim->waitForFinished();
        start(victim);
    }
    // Every remaining worker is killed before the checks, so nothing writes while they run.
    for (auto &p : running) {
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished();
    }
    const qint64 seconds = clock.elapsed() / 1000;

    QSqlDatabase d = server->open(kSet, QStringLiteral("check")).value();
    // True is converted to the way the dialect stores a Bool column, because the two backends
    // represent it differently.
    const QVariant yes = db::SqlDialect::of(d).toDb(true, schema::ColumnType::Bool);
    // Saved receipts have a positive id; rows with a negative id are drafts, counted apart and not
    // checked.
    const QString saved = QStringLiteral("\"purchaseid\" > 0");
    const int documents = count(d, QStringLiteral("SELECT COUNT(*) FROM \"purchase\" WHERE ") + saved);
    const int audited = count(d, QStringLiteral("SELECT COUNT(*) FROM \"purchase\" WHERE %1 AND \"auditflag\" = ?").arg(saved), {yes});
    const int drafts = count(d, QStringLiteral("SELECT COUNT(*) FROM \"purchase\" WHERE \"purchaseid\" < 0"));
    struct Check { const char *name; QString sql; QVariantList values; };
    // Each check counts offending rows. Partial documents are saved receipts without exactly three
    // lines, or whose quantitysum (null as 0) differs from the sum of their line quantities. Stock
    // notes match a receipt when salesorderno is a fixed prefix followed by the receipt number.
    const Check checks[] = {
        {"duplicate_numbers", QStringLiteral("SELECT COUNT(*) FROM (SELECT \"no\" FROM \"purchase\" WHERE %1 GROUP BY \"no\" HAVING COUNT(*) > 1) t").arg(saved), {}},
        {"partial_documents",
         QStringLiteral("SELECT COUNT(*) FROM \"purchase\" p WHERE p.%1 AND ((SELECT COUNT(*) FROM \"purchasedetail\" l WHERE l.\"purchaseid\" = p.\"purchaseid\") <> 3 "
                        "OR COALESCE(p.\"quantitysum\", 0) <> (SELECT COALESCE(SUM(l.\"quantity\"), 0) FROM \"purchasedetail\" l WHERE l.\"purchaseid\" = p.\"purchaseid\"))").arg(saved), {}},
        {"audited_without_one_note",
         QStringLiteral("SELECT COUNT(*) FROM \"purchase\" p WHERE p.%1 AND p.\"auditflag\" = ? AND "
                        "(SELECT COUNT(*) FROM \"stock\" s WHERE s.\"salesorderno\" = '采购收货单' || p.\"no\") <> 1").arg(saved), {yes}},
        {"notes_without_audited_document",
         QStringLiteral("SELECT COUNT(*) FROM \"stock\" s WHERE NOT EXISTS (SELECT 1 FROM \"purchase\" p WHERE p.%1 AND p.\"auditflag\" = ? "
                        "AND s.\"salesorderno\" = '采购收货单' || p.\"no\")").arg(saved), {yes}},
        {"notes_with_partial_lines",
         QStringLiteral("SELECT COUNT(*) FROM \"stock\" s WHERE (SELECT COUNT(*) FROM \"stockdetail\" l WHERE l.\"stockid\" = s.\"stockid\") <> 3"), {}},
    };
    std::printf("backend %s, %d workers, %d kills in %lld s\n", qPrintable(backend), workers, kills, seconds);
    std::printf("documents %d audited %d drafts_left %d\n", documents, audited, drafts);
    // faults counts the checks whose result is not 0, including a -1 from a failed query.
    int faults = 0;
    for (const Check &c : checks) {
        const int n = count(d, c.sql, c.values);
        std::printf("faults %s %d\n", c.name, n);
        faults += n != 0;
    }
    d = QSqlDatabase();
    server->close(QStringLiteral("check"));
    // Only postgres needs an explicit drop; the sqlite files go with the temporary home.
    if (backend == u"postgres")
        server->drop(kSet);
    // A run that saved no receipt at all also exits 1, even when no check found a fault.
    return faults == 0 && documents > 0 ? 0 : 1;
}
