// What a clerk waits for in long document lists and in saving a large
// receipt, each against bare queries of the same rows in the same run.
// Prints "ratio <name> <value>" (program time / bare time) and
// "peak_mib <name> <value>"; PostgreSQL figures carry "_postgres" and run
// when DURORA_TEST_PG_HOST (with _PORT, _USER) names a server.
// Usage: bench_lists [headers=1000000] [dayHeaders=300000]
// (DURORA_DATA must name the build's data folder.)
#include "bench/BenchLogin.h"
#include "bench/BenchServer.h"
#include "bench/SyntheticAccountSet.h"
#include "client/datamodule/CriteriaSource.h"
#include "client/datamodule/DataModule.h"
#include "client/documents/DocumentLifecycle.h"
#include "client/documents/DocumentStore.h"
#include "client/documents/PurchaseDocuments.h"
#include "platform/db/DbServer.h"
#include "platform/db/Money.h"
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
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kList = QStringLiteral("wwTable35");
const int kScreenRows = 30;

// The receipt window's search controls: empty by default.
struct Criteria : CriteriaSource {
    QDate from, to;
    QString criterionText(const QString &) const override { return {}; }
    QDate criterionDate(const QString &c) const override
    {
        return c == u"wwDBDateTimePicker2" ? from : c == u"wwDBDateTimePicker3" ? to : QDate();
    }
};

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

double median(std::function<void()> run, int times)
{
    QList<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

// Opens the list to its first screen, footer totals and record count, as the
// receipt window shows it.
void openList(Dataset *list)
{
    list->close();
    if (!list->open())
        die("open list", list->lastError().message());
    const int shown = std::min(kScreenRows, list->rowCount());
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < list->fieldCount(); ++c)
            list->valueAt(r, c);
    for (const char *f : {"quantitysum", "amountsum", "otheramount"})
        list->total(list->fieldIndex(QString::fromLatin1(f)));
    list->rowCount();
}

void declareTotals(Dataset *list)
{
    // The list grid's footer columns.
    for (const char *f : {"quantitysum", "amountsum", "otheramount"})
        list->addTotal(list->fieldIndex(QString::fromLatin1(f)));
}

// The same rows, count and sums read by hand: a page of the first rows and
// one aggregate, no conversion.
void bareList(QSqlDatabase d, const QString &extraWhere, const QVariantList &extraBinds)
{
    const QString where = QStringLiteral(" WHERE \"purchaseid\" >= ? AND \"direction\" = ?") + extraWhere;
    QSqlQuery rows(d);
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("SELECT * FROM \"purchase\"") + where + QStringLiteral(" ORDER BY \"purchaseid\" LIMIT 200"));
    rows.addBindValue(0);
    rows.addBindValue(1);
    for (const QVariant &b : extraBinds)
        rows.addBindValue(b);
    if (!rows.exec())
        die("bare rows", rows.lastError().text());
    const int columns = rows.record().count();
    while (rows.next())
        for (int c = 0; c < columns; ++c)
            rows.value(c);
    QSqlQuery sums(d);
    sums.setForwardOnly(true);
    sums.prepare(QStringLiteral("SELECT COUNT(*), SUM(\"quantitysum\"), SUM(\"amountsum\"), SUM(\"otheramount\") FROM \"purchase\"") + where);
    sums.addBindValue(0);
    sums.addBindValue(1);
    for (const QVariant &b : extraBinds)
        sums.addBindValue(b);
    if (!sums.exec() || !sums.next())
        die("bare sums", sums.lastError().text());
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

// Child process: open the 1M list once, report the peak resident memory.
int peakChild()
{
    DataModule dm;
    if (const db::Result r = dm.connectAccountSet(); !r)
        die("connect", r.message());
    Criteria criteria;
    dm.setCriteriaSource(QStringLiteral("TForm17"), &criteria);
    Dataset *list = dm.dataset(kList);
    declareTotals(list);
    openList(list);
    std::printf("%ld\n", peakKib());
    return 0;
}

struct Backend {
    QString name;
    QString suffix;
    ServerChoice choice;
};

void useDatabase(const QString &database)
{
    Settings().registerDataSource(DataModule::DataSourceName, {database, {}, QStringLiteral("sa"), {}, {}});
}

std::unique_ptr<db::DbServer> prepare(const Backend &b, const QString &database, int headers)
{
    Settings().setServer(b.choice);
    auto server = db::DbServer::fromChoice(b.choice);
    if (db::Result r = bench::restoreTemplate(*server, database); !r)
        die("restore template", r.message());
    QSqlDatabase d = server->open(database, QStringLiteral("fill"));
    QElapsedTimer t;
    t.start();
    if (db::Result r = bench::fillPurchaseHeaders(d, 1, headers); !r)
        die("fill", r.message());
    if (!b.choice.isPostgres()) {
        QSqlQuery(d).exec(QStringLiteral("ANALYZE"));
    } else {
        QSqlQuery(d).exec(QStringLiteral("ANALYZE \"purchase\""));
    }
    std::fprintf(stderr, "%s: %d headers in %lld ms\n", qPrintable(b.name), headers, t.elapsed());
    d = QSqlDatabase();
    server->close(QStringLiteral("fill"));
    return server;
}

void listOpen(const Backend &b, int headers)
{
    const QString database = QStringLiteral("lists1m");
    auto server = prepare(b, database, headers);
    useDatabase(database);
    {
        DataModule dm;
        if (const db::Result r = dm.connectAccountSet(); !r)
            die("connect", r.message());
        Criteria criteria;
        dm.setCriteriaSource(QStringLiteral("TForm17"), &criteria);
        Dataset *list = dm.dataset(kList);
        declareTotals(list);
        openList(list);  // warm the file cache for both
        bareList(dm.database(), {}, {});
        const double program = median([&] { openList(list); }, 5);
        const double bare = median([&] { bareList(dm.database(), {}, {}); }, 5);
        std::printf("ratio list_open_1m%s %.2f\n", qPrintable(b.suffix), program / bare);
        std::fprintf(stderr, "  list open %.1f ms, bare %.1f ms, %d rows listed\n", program, bare, list->rowCount());
        std::fflush(stdout);
    }
    // Peak memory of a process that does only this.
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--peak-child")});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    child.waitForFinished(-1);
    const long kib = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLong();
    std::printf("peak_mib list_open_1m%s %.1f\n", qPrintable(b.suffix), kib / 1024.0);
    std::fflush(stdout);
    server->drop(database);
}

void dayFilterAndSave(const Backend &b, int headers)
{
    const QString database = QStringLiteral("lists300k");
    auto server = prepare(b, database, headers);
    useDatabase(database);
    DataModule dm;
    if (const db::Result r = dm.connectAccountSet(); !r)
        die("connect", r.message());
    QSqlDatabase d = dm.database();
    const db::SqlDialect &dialect = db::SqlDialect::of(d);
    {
        Criteria criteria;
        criteria.from = criteria.to = QDate(2025, 3, 15);
        dm.setCriteriaSource(QStringLiteral("TForm17"), &criteria);
        Dataset *list = dm.dataset(kList);
        declareTotals(list);
        openList(list);
        const QVariantList day{QStringLiteral("2025-03-15"), QStringLiteral("2025-03-16")};
        const QString where = QStringLiteral(" AND \"date\" >= ? AND \"date\" < ?");
        bareList(d, where, day);
        const double program = median([&] { openList(list); }, 5);
        const double bare = median([&] { bareList(d, where, day); }, 5);
        std::printf("ratio list_filter_day_300k%s %.2f\n", qPrintable(b.suffix), program / bare);
        std::fprintf(stderr, "  day filter %.1f ms, bare %.1f ms, %d rows listed\n", program, bare, list->rowCount());
        std::fflush(stdout);
        dm.setCriteriaSource(QStringLiteral("TForm17"), nullptr);
        list->close();
    }

    // Save and audit a 500-line receipt, its lines stored while it was entered.
    const DocumentKind &kind = PurchaseDocuments::receipt().kind;
    const int lines = 500;
    auto lineValues = [](int l) {
        const Money price = Money::fromUnits(105000 + l);
        return QVariantList{QStringLiteral("G%1").arg(l, 4, 10, QLatin1Char('0')), QStringLiteral("%1").arg(l % 10, 2, 10, QLatin1Char('0')),
                            QStringLiteral("货品"), 3, 4, 5, 12, price.toDecimalString(), (price * 12).toDecimalString()};
    };
    const QString lineColumns = QStringLiteral("\"goodsid\", \"colorno\", \"name\", \"x_1\", \"x_2\", \"x_3\", \"quantity\", \"unitprice\", \"amount\"");
    const QVariantMap header{{"type", "采购"}, {"date", QDateTime(QDate(2025, 6, 1), QTime(10, 0))}, {"supplier", "供应商1"},
                             {"department", "采购部"}, {"employee", "张三"}, {"demo", "整批"}};
    if (const db::Result r = bench::addOperators(d, 1); !r)
        die("operators", r.message());
    const std::optional<OperatorSession> by = bench::logIn(d, 1);
    if (!by)
        die("login", QString());
    auto program = [&] {
        qint64 draft = 0;
        if (const db::Result r = DocumentStore::startDraft(d, kind, *by, &draft); !r)
            die("draft", r.message());
        {
            db::TransactionGuard tx(d);
            QSqlQuery q(d);
            q.prepare(QStringLiteral("INSERT INTO \"purchasedetail\" (\"purchaseid\", %1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(lineColumns));
            for (int l = 0; l < lines; ++l) {
                q.addBindValue(draft);
                for (const QVariant &v : lineValues(l))
                    q.addBindValue(v);
                if (!q.exec())
                    die("line", q.lastError().text());
            }
            tx.commit();
        }
        QElapsedTimer t;
        t.start();
        DocumentStore::Saved saved;
        if (const db::Result r = DocumentStore::save(d, kind, draft, *by, header, &saved); !r)
            die("save", r.message());
        if (const db::Result r = DocumentLifecycle::audit(d, kind, saved.id, *by, QStringLiteral("总仓")); !r)
            die("audit", r.message());
        return t.nsecsElapsed() / 1e6;
    };
    // Whole rows of a table, every column bound (NULL where not given), as
    // the program writes them.
    struct FullInsert {
        QSqlQuery q;
        const schema::Table &t;
        FullInsert(QSqlDatabase d, const QString &table) : q(d), t(*schema::accountSet().table(table))
        {
            QStringList cols, marks;
            for (const schema::Column &c : t.columns) {
                cols << db::SqlDialect::quote(c.name);
                marks << QStringLiteral("?");
            }
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::SqlDialect::quote(t.name), cols.join(u','), marks.join(u',')));
        }
        void run(const db::SqlDialect &dialect, const QVariantMap &values)
        {
            for (int i = 0; i < t.columns.size(); ++i)
                q.bindValue(i, dialect.toDb(values.value(t.columns[i].name), t.columns[i].type));
            if (!q.exec())
                die("bare insert", q.lastError().text());
        }
    };
    const QStringList lineFields{"goodsid", "colorno", "name", "x_1", "x_2", "x_3", "quantity", "unitprice", "amount"};
    auto lineMap = [&](const QString &idField, qint64 id, int l) {
        QVariantMap m{{idField, id}};
        const QVariantList v = lineValues(l);
        for (int k = 0; k < lineFields.size(); ++k)
            m.insert(lineFields[k], v[k]);
        return m;
    };
    // Below the numbers saving takes (the highest plus one).
    qint64 bareId = 40'000'000;
    auto bare = [&] {
        QElapsedTimer t;
        t.start();
        db::TransactionGuard tx(d);
        const qint64 id = --bareId;
        FullInsert h(d, QStringLiteral("purchase")), l(d, QStringLiteral("purchasedetail")), n(d, QStringLiteral("stock")),
            nl(d, QStringLiteral("stockdetail"));
        QVariantMap head = header;
        head.insert({{"purchaseid", id}, {"no", QString::number(id)}, {"direction", 1}, {"code", id}, {"quantitysum", 6000},
                     {"amountsum", QStringLiteral("7560000")}, {"auditflag", true}, {"audit", "王五"}, {"tallyflag", false},
                     {"usedflag", false}, {"paymentendflag", false}});
        h.run(dialect, head);
        for (int k = 0; k < lines; ++k)
            l.run(dialect, lineMap(QStringLiteral("purchaseid"), id, k));
        n.run(dialect, {{"stockid", id}, {"no", QString::number(id)}, {"type", "采购"}, {"date", header["date"]}, {"warehouse", "总仓"},
                        {"direction", 1}, {"code", id}, {"quantitysum", 6000}, {"amountsum", QStringLiteral("7560000")},
                        {"auditflag", true}, {"tallyflag", false}, {"usedflag", false}});
        for (int k = 0; k < lines; ++k)
            nl.run(dialect, lineMap(QStringLiteral("stockid"), id, k));
        if (!tx.commit())
            die("bare commit", tx.error().text());
        return t.nsecsElapsed() / 1e6;
    };
    program();
    bare();
    QList<double> p, q;
    for (int i = 0; i < 5; ++i) {
        p << program();
        q << bare();
    }
    std::sort(p.begin(), p.end());
    std::sort(q.begin(), q.end());
    std::printf("ratio save_audit_500%s %.2f\n", qPrintable(b.suffix), p[2] / q[2]);
    std::fprintf(stderr, "  save+audit %.1f ms, bare %.1f ms\n", p[2], q[2]);
    std::fflush(stdout);
    d = QSqlDatabase();
    dm.disconnectAccountSet();
    server->drop(database);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--peak-child")
        return peakChild();
    const int headers = args.value(0, QStringLiteral("1000000")).toInt();
    const int dayHeaders = args.value(1, QStringLiteral("300000")).toInt();

    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    QList<Backend> backends;
    backends << Backend{QStringLiteral("sqlite"), QString(), bench::sqliteChoice(home.filePath(QStringLiteral("data")))};
    if (const std::optional<ServerChoice> pg = bench::postgresChoice(QStringLiteral("bench_")))
        backends << Backend{QStringLiteral("postgres"), QStringLiteral("_postgres"), *pg};
    for (const Backend &b : backends) {
        listOpen(b, headers);
        dayFilterAndSave(b, dayHeaders);
    }
    return 0;
}
