// What a clerk waits for in long document lists, in saving a large receipt
// and in exporting a long report, each against bare work of the same result
// in the same run. Every figure is the median of per-round ratios, the
// program and its bare counterpart running in turn within each round (see
// BenchFigures). PostgreSQL figures carry "_postgres" and run in the same
// invocation when DURORA_TEST_PG_HOST (with _PORT, _USER) names a server.
//
//   list_first_rows_1m   first page of the receipt list on screen in its grid,
//                        against a bare query of the same page shown in a
//                        bare QTableView
//   list_open_1m         first page, count and footer sums all known,
//                        against the bare page and aggregate queries
//   list_filter_day_1m   the same with the one-day filter (rows found: the day's)
//   peak_list_open_3m    peak memory of a process opening the 3M list to its
//                        count, against one running the bare page query
//   save_audit_500       save and audit of a 500-line receipt whose lines
//                        were stored while entered, against bare statements
//                        doing the same writes (rows built outside both timers)
//   export_csv_100k      a 100,000-row report saved as CSV, against writing
//                        the same cells' texts with stdio (the same bytes)
//   export_xlsx_100k     extra peak memory of the .xlsx export (and the
//                        peak against a child writing the same CSV plainly)
//
// Usage: bench_lists [headers=1000000] [peakHeaders=3000000] [rounds=5] [exportRows=100000]
// (DURORA_DATA must name the build's data folder.)
#include "bench/BenchLogin.h"
#include "bench/BenchFigures.h"
#include "bench/BenchServer.h"
#include "bench/SyntheticAccountSet.h"
#include "engine/data/CriteriaValues.h"
#include "engine/data/DataModule.h"
#include "engine/data/DayBounds.h"
#include "client/frame/DatasetModel.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "client/trade/PurchaseDocuments.h"
#include "client/reports/PivotReportDescription.h"
#include "client/reports/PivotResultModel.h"
#include "client/reports/ReportExport.h"
#include "platform/db/DbServer.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExporter.h"
#include "platform/ui/GridRoles.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// kList is fetched from the DataModule as the receipt list, and kWindow keys that list's criteria.
// kScreenRows is how many rows each side actually reads values from.
const QString kList = QStringLiteral("wwTable35");
const int kScreenRows = 30;
const QString kWindow = QStringLiteral("TForm17");

// The receipt window's search controls holding one day.
CriteriaValues oneDay(QDate day)
{
    // Both date pickers receive the same day.
    CriteriaValues c;
    c.dates.insert(QStringLiteral("wwDBDateTimePicker2"), day);
    c.dates.insert(QStringLiteral("wwDBDateTimePicker3"), day);
    return c;
}
// The one day that both the list's criteria and the bare day query filter on.
const QDate kDay(2025, 3, 15);

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    // Ends the process with code 1 and never returns to the caller.
    std::exit(1);
}

// Converts nanoseconds to fractional milliseconds.
double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

using bench::Backend;

void useDatabase(const QString &database)
{
    // Stores the database under the data module's data-source name with user sa; peakChild reads
    // the name back from the same entry.
    Settings().registerDataSource(DataModule::DataSourceName, {database, {}, QStringLiteral("sa"), {}, {}});
}

std::unique_ptr<db::DbServer> prepare(const Backend &b, const QString &database, int headers)
{
    // The server is put into Settings before anything opens, so later DataModule connections and
    // child processes read the same backend from there.
    Settings().setServer(b.choice);
    auto server = db::DbServer::fromChoice(b.choice);
    // Restores the template and fills `headers` purchase headers starting at id 1. It also
    // refreshes statistics and closes its own "fill" connection before registering the database.
    if (db::Result r = bench::restoreTemplate(*server, database); !r)
        die("restore template", r.message());
    QSqlDatabase d = server->open(database, QStringLiteral("fill")).value();
    QElapsedTimer t;
    t.start();
    if (db::Result r = bench::fillPurchaseHeaders(d, 1, headers); !r)
        die("fill", r.message());
    // PostgreSQL analyzes only the filled table, while SQLite gets a plain ANALYZE.
    QSqlQuery(d).exec(b.choice.isPostgres() ? QStringLiteral("ANALYZE \"purchase\"") : QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "%s: %d headers in %lld ms\n", qPrintable(b.name), headers, t.elapsed());
    // The handle is released before the server closes the connection name.
    d = QSqlDatabase();
    server->close(QStringLiteral("fill"));
    useDatabase(database);
    return server;
}

// The receipt list's condition without criteria, and its order.
const QString kWhere = QStringLiteral(" WHERE \"purchaseid\" >= ? AND \"direction\" = ?");
// Appended for the one-day filter, as a half-open range whose two binds are the bounds dayBounds
// returns.
const QString kDayWhere = QStringLiteral(" AND \"date\" >= ? AND \"date\" < ?");
// Money adds up exactly, as the list's footer needs it.
const QString kExactSums = QStringLiteral("SUM(CAST(ROUND(\"amountsum\" * 10000) AS BIGINT)), SUM(CAST(ROUND(\"otheramount\" * 10000) AS BIGINT))");
// The three footer columns both sides total: declareTotals registers them and openCounted reads
// them.
const QStringList kTotals = {QStringLiteral("quantitysum"), QStringLiteral("amountsum"), QStringLiteral("otheramount")};

// A prepared statement of the bare side, bound afresh for every run.
struct Bare {
    // Set forward-only, since each run reads its rows once, in order.
    QSqlQuery q;
    Bare(QSqlDatabase d, const QString &sql) : q(d)
    {
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            die("bare prepare", q.lastError().text());
    }
    // Binds by position, runs the query, and exits on any error. Callers finish() the returned
    // query once they have read it.
    QSqlQuery &run(const QVariantList &binds)
    {
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        if (!q.exec())
            die("bare", q.lastError().text());
        return q;
    }
};

// The page and the aggregate the list needs, by hand.
struct BareList {
    Bare page, sums;
    QVariantList binds;
    BareList(QSqlDatabase d, bool day)
        : page(d, QStringLiteral("SELECT * FROM \"purchase\"") + kWhere + (day ? kDayWhere : QString())
                      + QStringLiteral(" ORDER BY \"purchaseid\" LIMIT 201")),
          sums(d, QStringLiteral("SELECT COUNT(*), SUM(\"quantitysum\"), ") + kExactSums + QStringLiteral(" FROM \"purchase\"")
                      + kWhere + (day ? kDayWhere : QString()))
    {
        // Binds purchaseid >= 0 and direction = 1, then adds the day's two bounds when the list is
        // filtered.
        binds = {0, 1};
        if (day)
            binds << dayBounds(db::SqlDialect::of(d), kDay, kDay);
    }
    // The first screen's values, then the count and sums.
    int open(bool withSums)
    {
        // Every row of the page is stepped through, but only the first kScreenRows have their
        // values read. With withSums false the result is the page's row count; otherwise it is the
        // aggregate's COUNT(*).
        QSqlQuery &rows = page.run(binds);
        const int columns = rows.record().count();
        int n = 0;
        while (rows.next())
            if (n++ < kScreenRows)
                for (int c = 0; c < columns; ++c)
                    rows.value(c);
        // Finished before the sums query runs on the same connection.
        rows.finish();
        if (!withSums)
            return n;
        QSqlQuery &s = sums.run(binds);
        if (!s.next())
            die("bare sums", s.lastError().text());
        // The whole filtered count, not just the page's.
        n = s.value(0).toInt();
        s.finish();
        return n;
    }
};

// Opens the list as the receipt window does, to its count and sums.
void openCounted(Dataset *list)
{
    // Closed first, so each call opens the list afresh.
    list->close();
    if (const db::Result r = list->open(); !r)
        die("open list", r.message());
    // Waits for the count, then reads the first screen of values and each footer total: the same
    // work BareList::open(true) does by hand.
    list->waitForCount();
    const int shown = std::min(kScreenRows, list->rowCount());
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < list->fieldCount(); ++c)
            list->valueAt(r, c);
    for (const QString &f : kTotals)
        list->total(list->fieldIndex(f));
}

void declareTotals(Dataset *list)
{
    for (const QString &f : kTotals)
        list->addTotal(list->fieldIndex(f));
}

// The first page on screen: the receipt window's list grid against a bare
// table view showing the same columns of the same page.
void firstRows(const Backend &b, DataModule &dm, Dataset *list, int rounds)
{
    // The receipt description supplies the list's columns, which the model reads from the list
    // dataset.
    const DocumentDescription &receipt = PurchaseDocuments::receipt();
    DataGrid grid;
    // The grid is the model's Qt parent, and editing is switched off.
    auto *model = new DatasetModel(list, receipt.listColumns, &grid);
    model->setEditable(false);
    grid.setSourceModel(model);
    QList<DataGrid::Column> shown;
    QList<int> bareColumns;
    for (int c = 0; c < receipt.listColumns.size(); ++c) {
        // Every list column goes to the grid, with hidden ones flagged as hidden. Only the visible
        // columns become field indexes for the bare view, so both sides show the same columns.
        shown << DataGrid::Column{c, {}, receipt.listColumns[c].width, DataGrid::Unit::Pixels, receipt.listColumns[c].hidden};
        if (!receipt.listColumns[c].hidden)
            bareColumns << list->fieldIndex(receipt.listColumns[c].field);
    }
    grid.setColumns(shown);
    // One frozen column, with widths in pixels as the description gives them.
    grid.setFrozenColumns(1);
    // Both windows are 1200 by 800, so each paints the same area.
    grid.resize(1200, 800);
    grid.show();

    QStandardItemModel bareModel;
    QTableView view;
    view.setModel(&bareModel);
    view.resize(1200, 800);
    view.show();
    Bare page(dm.database(), QStringLiteral("SELECT * FROM \"purchase\"") + kWhere + QStringLiteral(" ORDER BY \"purchaseid\" LIMIT 200"));
    // Lets both windows finish showing before any timing starts.
    QCoreApplication::processEvents();

    // The timer covers open, event processing and painting the grid. Waiting for the count and the
    // events after it fall outside the timer, so no count work spills into the next round.
    auto program = [&] {
        list->close();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        if (const db::Result r = list->open(); !r)
            die("open list", r.message());
        QCoreApplication::processEvents();
        grid.repaint();
        const double ms = msSince(t);
        // The count lands before the next round starts.
        list->waitForCount();
        QCoreApplication::processEvents();
        return ms;
    };
    auto bare = [&] {
        // Clearing the model and the event pass run before the timer, so only the query, the items
        // and the paint are counted.
        bareModel.clear();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        // Binds the same purchaseid >= 0 and direction = 1 as the list, then turns every row of
        // the 200 into text items for the visible columns.
        QSqlQuery &rows = page.run({0, 1});
        while (rows.next()) {
            QList<QStandardItem *> items;
            for (int c : std::as_const(bareColumns))
                items << new QStandardItem(rows.value(c).toString());
            bareModel.appendRow(items);
        }
        rows.finish();
        QCoreApplication::processEvents();
        view.repaint();
        return msSince(t);
    };
    bench::interleave(QStringLiteral("list_first_rows_1m"), rounds, program, bare).print(b.suffix);
    // Goes to standard error, next to the figure's median times.
    std::fprintf(stderr, "  %d rows listed, %d pages held\n", list->rowCount(), list->pagesHeld());
    list->close();
}

void lists(const Backend &b, int headers, int rounds)
{
    const QString database = QStringLiteral("lists1m");
    // The DataModule lives in the inner block, so it is gone before server->drop runs.
    auto server = prepare(b, database, headers);
    {
        DataModule dm;
        if (const db::Result r = dm.connectAccountSet(); !r)
            die("connect", r.message());
        Dataset *list = dm.dataset(kList);
        // Totals are declared before firstRows and every open that reads them.
        declareTotals(list);
        firstRows(b, dm, list, rounds);

        // The list to its count and sums, against the bare page and aggregate.
        const auto opened = [&](const QString &name, BareList &bare) {
            bench::interleave(name, rounds, [&] {
                QElapsedTimer t;
                t.start();
                openCounted(list);
                return msSince(t);
            }, [&] {
                QElapsedTimer t;
                t.start();
                bare.open(true);
                return msSince(t);
            }).print(b.suffix);
        };
        BareList full(dm.database(), false);
        opened(QStringLiteral("list_open_1m"), full);
        // The unfiltered row count, kept for the line printed below.
        const int all = list->rowCount();

        // Criteria set on the data module change what the list's next open returns, while the bare
        // day query gets the same day through its binds.
        dm.setListCriteria(kWindow, oneDay(kDay));
        BareList day(dm.database(), true);
        opened(QStringLiteral("list_filter_day_1m"), day);
        const int found = list->rowCount();
        // The list's filtered rowCount must equal the bare COUNT(*) over the day's bounds, or the
        // run ends.
        if (found != day.open(true))
            die("day filter", QStringLiteral("the list and the bare query disagree"));
        std::fprintf(stderr, "  one day: %d of %d rows listed\n", found, all);
        list->close();
        // Clears the criteria, so nothing set here carries over to later work.
        dm.setListCriteria(kWindow, {});
    }
    server->drop(database);
}

// Child process: the 3M list opened to its count, or the bare page and sums.
int peakChild(const QString &side)
{
    // Runs in a child started by peakList. The child inherits the environment, DURORA_HOME
    // included, and so reads the same settings, server and database.
    if (side == u"program") {
        DataModule dm;
        if (const db::Result r = dm.connectAccountSet(); !r)
            die("connect", r.message());
        Dataset *list = dm.dataset(kList);
        declareTotals(list);
        openCounted(list);
    } else {
        // The bare side opens its own connection, named "bare", to the server in Settings, without
        // using the data module.
        auto server = db::DbServer::fromChoice(Settings().server());
        db::Result r;
        // The database name comes back from the data-source entry that useDatabase registered.
        db::Expected<QSqlDatabase> dOpened = server->open(Settings().dataSource(DataModule::DataSourceName).database, QStringLiteral("bare"));
        r = dOpened.result();
        QSqlDatabase d = dOpened.take();
        if (!r)
            die("open", r.message());
        BareList(d, false).open(true);
    }
    // The peak is the last line of output, which childPeakKib parses.
    std::printf("%ld\n", bench::peakKib());
    return 0;
}

void peakList(const Backend &b, int headers)
{
    const QString database = QStringLiteral("lists3m");
    auto server = prepare(b, database, headers);
    // Each side runs in its own process, so neither peak includes the other side's work or the
    // parent's fill.
    const long program = bench::childPeakKib({QStringLiteral("--peak-child"), QStringLiteral("program")});
    const long bare = bench::childPeakKib({QStringLiteral("--peak-child"), QStringLiteral("bare")});
    bench::printPeak(QStringLiteral("list_open_3m") + b.suffix, program, bare);
    server->drop(database);
}

// Whole rows of a table, every column bound (NULL where not given).
struct FullInsert {
    QSqlQuery q;
    const schema::Table &t;
    // Binds all columns in schema order, so callers build rows using the schema's column indexes.
    FullInsert(QSqlDatabase d, const QString &table) : q(d), t(*schema::accountSet().table(table))
    {
        QStringList cols, marks;
        for (const schema::Column &c : t.columns) {
            cols << db::SqlDialect::quote(c.name);
            marks << QStringLiteral("?");
        }
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::SqlDialect::quote(t.name), cols.join(u','), marks.join(u',')));
    }
    void run(const QVariantList &row)
    {
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row[i]);
        if (!q.exec())
            die("bare insert", q.lastError().text());
    }
};

// Save and audit of a 500-line receipt. Both sides have its header and lines
// stored under a draft number before their timer starts, as a clerk's entry
// leaves them; inside it, the program's services and the bare statements
// do the same writes: number the header, move the lines to it, take the
// counters, flag it audited and copy the lines into a stock note.
void saveAudit(const Backend &b, int rounds)
{
    const QString database = QStringLiteral("save500");
    // Fills 100,000 headers first, so the saves run against a purchase table that already has
    // rows.
    auto server = prepare(b, database, 100000);
    DataModule dm;
    if (const db::Result r = dm.connectAccountSet(); !r)
        die("connect", r.message());
    // Both sides share this one connection, so the program's writes and the bare transactions go
    // through the same handle.
    QSqlDatabase d = dm.database();
    const db::SqlDialect &dialect = db::SqlDialect::of(d);
    const DocumentKind &kind = PurchaseDocuments::receipt().kind;
    const int lines = 500;
    const schema::Table &lineTable = *schema::accountSet().table(QStringLiteral("purchasedetail"));
    // Builds a full line row, with named values converted to the backend's stored form by column
    // type and every other column left null.
    auto lineRow = [&](qint64 id, int l) {
        // Each line's price differs by its index. Quantity 12 is the sum of the size quantities
        // 3+4+5, and the amount is price times 12.
        const Money price = Money::fromUnits(105000 + l);
        QVariantList row(lineTable.columns.size());
        const QVariantMap values{{"purchaseid", id}, {"goodsid", QStringLiteral("G%1").arg(l, 4, 10, QLatin1Char('0'))},
                                 {"colorno", QStringLiteral("%1").arg(l % 10, 2, 10, QLatin1Char('0'))}, {"name", QStringLiteral("货品")},
                                 {"x_1", 3}, {"x_2", 4}, {"x_3", 5}, {"quantity", 12}, {"unitprice", QVariant::fromValue(price)},
                                 {"amount", QVariant::fromValue(price * 12)}};
        for (auto it = values.begin(); it != values.end(); ++it) {
            const int i = lineTable.columnIndex(it.key());
            row[i] = dialect.toDb(it.value(), lineTable.columns[i].type);
        }
        return row;
    };
    const QVariantMap header{{"type", "采购"}, {"date", QDateTime(QDate(2025, 6, 1), QTime(10, 0))}, {"supplier", "供应商1"},
                             {"department", "采购部"}, {"employee", "张三"}, {"demo", "整批"}};
    // Adds one operator and logs in; the program side saves and audits as that session.
    if (const db::Result r = bench::addOperators(d, 1); !r)
        die("operators", r.message());
    const std::optional<OperatorSession> by = bench::logIn(d, 1);
    if (!by)
        die("login", QString());
    // Both sides store their lines through this full-row insert.
    FullInsert lineInsert(d, QStringLiteral("purchasedetail"));
    // Stores all 500 lines under the draft in one transaction, outside both timers.
    auto storeLines = [&](qint64 draft) {
        d.transaction();
        for (int l = 0; l < lines; ++l)
            lineInsert.run(lineRow(draft, l));
        d.commit();
    };

    // The draft and its lines are created before the timer starts, so only save and audit are
    // timed.
    auto program = [&] {
        qint64 draft = 0;
        if (const db::Result r = DocumentStore::startDraft(d, kind, *by, &draft); !r)
            die("draft", r.message());
        storeLines(draft);
        QElapsedTimer t;
        t.start();
        DocumentStore::Saved saved;
        if (const db::Result r = DocumentStore::save(d, kind, draft, *by, header, &saved); !r)
            die("save", r.message());
        if (const db::Result r = DocumentLifecycle::audit(d, kind, saved.id, *by, QStringLiteral("总仓")); !r)
            die("audit", r.message());
        return msSince(t);
    };

    // Numbers below those the program takes (the highest plus one).
    qint64 bareId = 40'000'000, bareDraft = -40'000'000;
    // bareId and bareDraft count down from their starting values by one each round, so the bare
    // side never reuses a number.
    const schema::Table &stockTable = *schema::accountSet().table(QStringLiteral("stock"));
    // Every bare statement is prepared once here and bound again each round.
    Bare draftHeader(d, QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\") VALUES (?)"));
    Bare lineSums(d, QStringLiteral("SELECT SUM(\"quantity\"), SUM(\"amount\") FROM \"purchasedetail\" WHERE \"purchaseid\" = ?"));
    Bare counters(d, QStringLiteral("SELECT * FROM \"controlno\""));
    Bare number(d, QStringLiteral("UPDATE \"purchase\" SET \"purchaseid\" = ?, \"no\" = ?, \"code\" = ?, \"direction\" = 1, \"type\" = ?, "
                                  "\"date\" = ?, \"supplier\" = ?, \"department\" = ?, \"employee\" = ?, \"demo\" = ?, "
                                  "\"quantitysum\" = ?, \"amountsum\" = ? WHERE \"purchaseid\" = ?"));
    Bare moveLines(d, QStringLiteral("UPDATE \"purchasedetail\" SET \"purchaseid\" = ? WHERE \"purchaseid\" = ?"));
    Bare counter(d, QStringLiteral("UPDATE \"controlno\" SET \"purchaseno_1\" = ?"));
    // PostgreSQL locks the header row with FOR UPDATE, while SQLite only reads it.
    Bare lockHeader(d, QStringLiteral("SELECT * FROM \"purchase\" WHERE \"purchaseid\" = ?") + (b.choice.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString()));
    Bare auditFlag(d, QStringLiteral("UPDATE \"purchase\" SET \"auditflag\" = ?, \"audit\" = ?, \"warehouse\" = ? WHERE \"purchaseid\" = ?"));
    Bare readLines(d, QStringLiteral("SELECT * FROM \"purchasedetail\" WHERE \"purchaseid\" = ?"));
    Bare stockCounter(d, QStringLiteral("UPDATE \"controlno\" SET \"stockno_1\" = ?"));
    FullInsert stockHeader(d, QStringLiteral("stock")), stockLine(d, QStringLiteral("stockdetail"));
    auto bare = [&] {
        // Pre-decremented, so the first round uses 39,999,999 and -40,000,001.
        const qint64 id = --bareId, draft = --bareDraft;
        draftHeader.run({draft});
        storeLines(draft);
        QElapsedTimer t;
        t.start();
        // First transaction: sum the lines, read the next purchase counter, number the header,
        // move the lines to it, and store the counter.
        d.transaction();
        QSqlQuery &s = lineSums.run({draft});
        s.next();
        const QVariant quantity = s.value(0), amount = s.value(1);
        s.finish();
        QSqlQuery &c = counters.run({});
        c.next();
        // The next code is the stored counter plus one.
        const qint64 code = c.value(QStringLiteral("purchaseno_1")).toLongLong() + 1;
        c.finish();
        // The header date is converted through the dialect, and quantity and amount are the line
        // sums read above.
        number.run({id, QString::number(id), code, header["type"], dialect.toDb(header["date"], schema::ColumnType::DateTime),
                    header["supplier"], header["department"], header["employee"], header["demo"], quantity, amount, draft});
        moveLines.run({id, draft});
        counter.run({code});
        if (!d.commit())
            die("bare commit", d.lastError().text());
        // Second transaction: lock the header, set the audit flag, take the next stock counter,
        // write the stock note, and copy the lines into it.
        d.transaction();
        // The row is read and discarded; the read exists only for the lock the statement takes.
        QSqlQuery &h = lockHeader.run({id});
        h.next();
        h.finish();
        auditFlag.run({dialect.toDb(true, schema::ColumnType::Bool), QStringLiteral("王五"), QStringLiteral("总仓"), id});
        QSqlQuery &c2 = counters.run({});
        c2.next();
        const qint64 stockCode = c2.value(QStringLiteral("stockno_1")).toLongLong() + 1;
        c2.finish();
        // The note row is filled by schema column index, and columns not named stay null.
        QVariantList note(stockTable.columns.size());
        const QVariantMap noteValues{{"stockid", id}, {"no", QString::number(id)}, {"type", "采购"}, {"warehouse", "总仓"},
                                     {"direction", 1}, {"code", stockCode}, {"quantitysum", quantity}, {"amountsum", amount},
                                     {"auditflag", dialect.toDb(true, schema::ColumnType::Bool)}, {"audit", "王五"}};
        for (auto it = noteValues.begin(); it != noteValues.end(); ++it)
            note[stockTable.columnIndex(it.key())] = it.value();
        stockHeader.run(note);
        QSqlQuery &l = readLines.run({id});
        QList<QVariantList> read;
        while (l.next()) {
            QVariantList row;
            for (int i = 0; i < lineTable.columns.size(); ++i)
                row << l.value(i);
            read << row;
        }
        l.finish();
        for (QVariantList &row : read) {
            // Each copied line's first column is replaced with the header id, and the row is then
            // bound by position into stockdetail's columns.
            row[0] = id;
            stockLine.run(row);
        }
        // The stock counter is stored after the note, still inside the second transaction.
        stockCounter.run({stockCode});
        if (!d.commit())
            die("bare commit", d.lastError().text());
        return msSince(t);
    };
    bench::interleave(QStringLiteral("save_audit_500"), rounds, program, bare).print(b.suffix);
    // The handle is released before the data module disconnects and the database is dropped.
    d = QSqlDatabase();
    dm.disconnectAccountSet();
    server->drop(database);
}

// A sales report result of n rows, as a run hands it back.
PivotResult salesResult(int n)
{
    // Rows follow the columns of the sales family's stage3 table, with each value chosen by the
    // column's type.
    const schema::Table &t = *schema::accountSet().table(PivotFamily::sales().stage3);
    QStringList columns;
    for (const schema::Column &c : t.columns)
        columns << c.name;
    QList<QVariantList> rows;
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        for (const schema::Column &c : t.columns) {
            switch (c.type) {
            // Integers vary with the row and the name's length, and stay below 50.
            case schema::ColumnType::Integer: row << qlonglong((r * 7 + c.name.size()) % 50); break;
            case schema::ColumnType::Money: row << QVariant::fromValue(Money::fromUnits(qint64(r % 9973) * 1234500)); break;
            case schema::ColumnType::Number: row << double(r % 13); break;
            default:
                // Text columns: goods ids padded to six digits, a name containing a comma (so
                // every name field is quoted in CSV), and otherwise the row mod 40 as two digits.
                row << (c.name == u"goodsid" ? QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0'))
                        : c.name == u"name"  ? QStringLiteral("衬衫, 长袖")
                                             : QStringLiteral("%1").arg(r % 40, 2, 10, QLatin1Char('0')));
            }
        }
        rows << row;
    }
    return PivotResult(columns, rows, PivotFamily::sales().resultBrand);
}

struct ExportSet {
    // Filled once per ExportSet from the sales report description, and read by both export sides.
    PivotResultModel model{PivotReportDescription::sales()};
    QList<int> columns;
    explicit ExportSet(int rows)
    {
        model.setResult(salesResult(rows));
        // Sets eight size titles; columns visible in the description become the model column
        // indexes used for export.
        model.setSizeTitles({"S\n28", "M\n29", "L\n30", "XL\n ", " \n ", " \n ", " \n ", " \n "});
        for (const auto &c : PivotReportDescription::sales().columns)
            if (!c.hidden)
                columns << model.column(c.field);
    }
    // Builds the exporter's table from the model's export columns, then lets ReportExport prepare
    // it.
    GridExporter::Table table() const
    {
        GridExporter::Table t = GridExporter::fromModel(model, columns);
        ReportExport::prepare(t, PivotReportDescription::sales(), {}, {});
        return t;
    }
    // The same bytes as the CSV export, written plainly with stdio.
    void plainCsv(const QString &file) const
    {
        const GridExporter::Table t = table();
        FILE *out = std::fopen(QFile::encodeName(file).constData(), "wb");
        std::string s = "\xEF\xBB\xBF";
        auto field = [&s](const QString &text) {
            // A field is quoted only when it holds a comma, quote or line break, and inner quotes
            // are doubled: a"b becomes "a""b".
            if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
                QString q = text;
                q.replace(u'"', QStringLiteral("\"\""));
                s += '"';
                s += q.toStdString();
                s += '"';
            } else {
                s += text.toStdString();
            }
        };
        auto line = [&](const QStringList &cells) {
            for (int i = 0; i < cells.size(); ++i) {
                if (i)
                    s += ',';
                field(cells[i]);
            }
            s += "\r\n";
        };
        // Writes the heading lines one cell each, then an empty line, the titles, the rows and any
        // footer, with every line ending in CRLF.
        for (const QString &h : t.heading)
            line({h});
        s += "\r\n";
        line(t.titles);
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int i = 0; i < columns.size(); ++i) {
                if (i)
                    s += ',';
                field(model.data(model.index(r, columns[i]), Qt::DisplayRole).toString());
            }
            s += "\r\n";
            // Flushes to the file whenever the buffer passes 64 KiB, so the string never holds the
            // whole file.
            if (s.size() > (1 << 16)) {
                std::fwrite(s.data(), 1, s.size(), out);
                s.clear();
            }
        }
        if (const QStringList footer = t.footer(); !footer.isEmpty())
            line(footer);
        std::fwrite(s.data(), 1, s.size(), out);
        std::fclose(out);
    }
};

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void exports(int rows, int rounds)
{
    // Both CSV files are written into one temporary folder.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program.csv")), bare = dir.filePath(QStringLiteral("bare.csv"));
    {
        ExportSet set(rows);
        bench::interleave(QStringLiteral("export_csv_100k"), rounds, [&] {
            QElapsedTimer t;
            t.start();
            QString error;
            if (!GridExporter::writeCsv(set.table(), program, &error))
                die("export", error);
            return msSince(t);
        }, [&] {
            QElapsedTimer t;
            t.start();
            set.plainCsv(bare);
            return msSince(t);
        }).print({});
    }
    // The figure stands only if both sides wrote identical bytes.
    if (fileBytes(program) != fileBytes(bare))
        die("export", QStringLiteral("the CSV export and the plain write differ"));
    // The workbook's extra memory: children that build the same rows, then
    // write them as .xlsx, or plainly as CSV.
    const long before = bench::childPeakKib({QStringLiteral("--export-child"), QStringLiteral("none"), QString::number(rows)});
    // The "none" child builds the rows and writes nothing; its peak is subtracted from the xlsx
    // peak. For example, 180 MiB for xlsx against 120 MiB alone prints 60.0.
    const long xlsx = bench::childPeakKib({QStringLiteral("--export-child"), QStringLiteral("xlsx"), QString::number(rows)});
    const long csv = bench::childPeakKib({QStringLiteral("--export-child"), QStringLiteral("csv"), QString::number(rows)});
    std::printf("peak_mib export_xlsx_100k %.1f\n", (xlsx - before) / 1024.0);
    // Compares the xlsx child with the plain CSV child; a CSV peak of zero or -1 prints 0.
    std::printf("ratio peak_export_xlsx_100k %.2f\n", csv > 0 ? double(xlsx) / double(csv) : 0.0);
    std::fflush(stdout);
    std::fprintf(stderr, "  export peaks: rows alone %.1f MiB, xlsx %.1f MiB, plain CSV %.1f MiB\n", before / 1024.0, xlsx / 1024.0,
                 csv / 1024.0);
}

int exportChild(const QString &kind, int rows)
{
    QTemporaryDir dir;
    // Each child builds its own rows, so every peak includes them, and the "none" child measures
    // them alone.
    ExportSet set(rows);
    QString error;
    // Any kind other than xlsx or csv writes nothing, which is how the "none" child works.
    if (kind == u"xlsx" && !GridExporter::writeXlsx(set.table(), dir.filePath(QStringLiteral("r.xlsx")), QStringLiteral("销售"), &error))
        die("xlsx", error);
    if (kind == u"csv")
        set.plainCsv(dir.filePath(QStringLiteral("r.csv")));
    std::printf("%ld\n", bench::peakKib());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // Defaults to Qt's offscreen platform, so the grid and the table view can be shown without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Child modes are checked before any parent setup, so children skip the benchmarks and the
    // temporary home.
    if (args.value(0) == u"--peak-child")
        return peakChild(args.value(1));
    if (args.value(0) == u"--export-child")
        return exportChild(args.value(1), args.value(2).toInt());
    const int headers = args.value(0, QStringLiteral("1000000")).toInt();
    const int peakHeaders = args.value(1, QStringLiteral("3000000")).toInt();
    // Fewer than five rounds are raised to five.
    const int rounds = std::max(5, args.value(2, QStringLiteral("5")).toInt());
    const int exportRows = args.value(3, QStringLiteral("100000")).toInt();

    // A temporary home for settings and SQLite data; children inherit DURORA_HOME through the
    // environment.
    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    const QList<Backend> backends = bench::backends(home.filePath(QStringLiteral("data")), QStringLiteral("bench_"));
    // Exports need no database, so they run once, before the per-backend work.
    exports(exportRows, rounds);
    for (const Backend &b : backends) {
        lists(b, headers, rounds);
        saveAudit(b, rounds);
        // A peakHeaders of 0 or less skips the memory figure.
        if (peakHeaders > 0)
            peakList(b, peakHeaders);
    }
    return 0;
}
