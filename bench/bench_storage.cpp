// The storage paths a clerk waits on, each against bare work of the same
// result in the same run: opening the receipt list, moving through receipts
// with their lines following, backup and restore. Every figure is the median
// of per-round ratios with the program and the bare side run in turn (see
// BenchFigures); PostgreSQL figures carry "_postgres" and run in the same
// invocation when DURORA_TEST_PG_HOST (with _PORT, _USER) names a server.
//
//   list_open_20k        the receipt list to its first screen, count and sums,
//                        against the bare page and aggregate queries
//   master_detail_1000   1000 moves down the list, the lines following each,
//                        against bare reads of the same header pages and lines
//   backup_20k           a backup file of the set, against SQLite's own
//                        VACUUM INTO (SQLite) or a plain copy of every row into
//                        a SQLite file (PostgreSQL)
//   restore_20k          the set restored from that file, against building
//                        the same tables and copying the rows in with plain SQL
//
// Usage: bench_storage [documents=20000] [rounds=5]
// (DURORA_DATA must name the build's data folder.)
#include "bench/BenchFigures.h"
#include "bench/BenchServer.h"
#include "bench/SyntheticAccountSet.h"
#include "engine/data/DataModule.h"
#include "platform/db/DbServer.h"
#include "platform/db/SqlDialect.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Milliseconds with fractions, taken from the nanosecond count.
double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Uses a fresh query per statement. On failure the SQL precedes the driver's error.
void exec(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql))
        die("bare", sql + QStringLiteral(": ") + q.lastError().text());
}

// Reads every value of every row of the query.
int drain(QSqlQuery &q)
{
    int rows = 0;
    // Each column value is fetched so the bare side pays for reading the data, not just stepping
    // rows.
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    // Releases the result so a prepared query can be executed again.
    q.finish();
    return rows;
}

using bench::Backend;

// Shared by the page and sums queries. Binding 0 and 1 selects every purchase from id 0 with
// direction 1.
const QString kWhere = QStringLiteral(" WHERE \"purchaseid\" >= ? AND \"direction\" = ?");

// Times the receipt list and its lines through the DataModule datasets against prepared bare
// queries over the same purchase tables.
void lists(const Backend &b, int rounds)
{
    DataModule dm;
    if (const db::Result r = dm.connectAccountSet(); !r)
        die("connect", r.message());
    QSqlDatabase d = dm.database();
    Dataset *list = dm.dataset(QStringLiteral("wwTable35"));
    Dataset *lines = dm.dataset(QStringLiteral("wwTable36"));
    // Totals are registered once, before any timing, so each later open of the list includes
    // computing them.
    for (const char *f : {"quantitysum", "amountsum", "otheramount"})
        list->addTotal(list->fieldIndex(QString::fromLatin1(f)));

    QSqlQuery page(d), sums(d), detail(d);
    page.setForwardOnly(true);
    sums.setForwardOnly(true);
    detail.setForwardOnly(true);
    // The placeholders are the two of kWhere, then the page size and the offset, bound in that
    // order by barePage.
    page.prepare(QStringLiteral("SELECT * FROM \"purchase\"") + kWhere + QStringLiteral(" ORDER BY \"purchaseid\" LIMIT ? OFFSET ?"));
    // Money adds up exactly, as the list's footer needs it.
    sums.prepare(QStringLiteral("SELECT COUNT(*), SUM(\"quantitysum\"), SUM(CAST(ROUND(\"amountsum\" * 10000) AS BIGINT)), "
                                "SUM(CAST(ROUND(\"otheramount\" * 10000) AS BIGINT)) FROM \"purchase\"") + kWhere);
    detail.prepare(QStringLiteral("SELECT * FROM \"purchasedetail\" WHERE \"purchaseid\" = ? ORDER BY \"goodsid\", \"colorno\""));
    // Binds 0, 1, 200 and offset, reads every column of each row, and appends the first column's
    // id when ids is given.
    auto barePage = [&](int offset, QList<qint64> *ids) {
        for (const QVariant &v : QVariantList{0, 1, 200, offset})
            page.addBindValue(v);
        if (!page.exec())
            die("bare page", page.lastError().text());
        while (page.next()) {
            for (int c = 0; c < page.record().count(); ++c)
                page.value(c);
            if (ids)
                *ids << page.value(0).toLongLong();
        }
        page.finish();
    };

    bench::interleave(QStringLiteral("list_open_20k"), rounds, [&] {
        QElapsedTimer t;
        t.start();
        // Closing first makes every round a full open rather than a reuse of loaded rows.
        list->close();
        if (const db::Result r = list->open(); !r)
            die("open", r.message());
        // Waits for the row count, then reads the first 30 rows (or fewer) and the three totals:
        // what the first screen shows.
        list->waitForCount();
        for (int r = 0; r < std::min(30, list->rowCount()); ++r)
            for (int c = 0; c < list->fieldCount(); ++c)
                list->valueAt(r, c);
        for (const char *f : {"quantitysum", "amountsum", "otheramount"})
            list->total(list->fieldIndex(QString::fromLatin1(f)));
        return msSince(t);
    }, [&] {
        QElapsedTimer t;
        t.start();
        barePage(0, nullptr);
        sums.addBindValue(0);
        sums.addBindValue(1);
        if (!sums.exec() || !sums.next())
            die("bare sums", sums.lastError().text());
        sums.finish();
        return msSince(t);
    }).print(b.suffix);

    const int steps = 1000;
    bench::interleave(QStringLiteral("master_detail_1000"), rounds, [&] {
        lines->close();
        list->close();
        // Both datasets are reopened outside the timer, so only the moves and line reads are
        // measured.
        for (Dataset *ds : {list, lines})
            if (const db::Result r = ds->open(); !r)
                die("open", r.message());
        QElapsedTimer t;
        t.start();
        // Stops early if the list has fewer rows than steps.
        for (int s = 0; s < steps && list->next(); ++s)
            for (int r = 0; r < lines->rowCount(); ++r)
                for (int c = 0; c < lines->fieldCount(); ++c)
                    lines->valueAt(r, c);
        return msSince(t);
    }, [&] {
        QElapsedTimer t;
        t.start();
        QList<qint64> ids;
        // s starts at 1 because ids[0] is the row the list opens on, and each step reads the lines
        // of the next id. A new page of 200 is fetched when s reaches the ids read so far. With
        // 1000 steps this means pages at offsets 0, 200, 400, 600, 800 and 1000.
        for (int s = 1; s <= steps; ++s) {
            if (s >= ids.size())
                barePage(ids.size(), &ids);
            // No further rows came back, so the list has ended.
            if (s >= ids.size())
                break;
            detail.addBindValue(ids[s]);
            if (!detail.exec())
                die("bare lines", detail.lastError().text());
            drain(detail);
        }
        return msSince(t);
    }).print(b.suffix);
    lines->close();
    list->close();
}

// Plain SQL: the account set's tables built in a database, the rows copied in.
void bareCreate(QSqlDatabase d)
{
    // The dialect comes from the target connection, so a SQLite file gets SQLite DDL even when
    // copying from PostgreSQL.
    const db::SqlDialect &dialect = db::SqlDialect::of(d);
    for (const schema::Table &t : schema::accountSet().tables)
        for (const QString &statement : dialect.createTableStatements(t))
            exec(d, statement);
}

void bareCopy(QSqlDatabase from, QSqlDatabase to)
{
    // The whole copy is one transaction on the target, committed after the last table.
    to.transaction();
    for (const schema::Table &t : schema::accountSet().tables) {
        QStringList cols, marks;
        for (const schema::Column &c : t.columns) {
            cols << db::SqlDialect::quote(c.name);
            marks << QStringLiteral("?");
        }
        QSqlQuery read(from), write(to);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), db::SqlDialect::quote(t.name))))
            die("bare read", read.lastError().text());
        write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::SqlDialect::quote(t.name), cols.join(u','), marks.join(u',')));
        while (read.next()) {
            // The bind positions match the column order of both the SELECT and the INSERT.
            for (int i = 0; i < t.columns.size(); ++i)
                write.bindValue(i, read.value(i));
            if (!write.exec())
                die("bare write", write.lastError().text());
        }
    }
    if (!to.commit())
        die("bare commit", to.lastError().text());
}

QSqlDatabase sqliteFile(const QString &connection, const QString &file)
{
    // This registers a named connection. The caller must drop every handle before
    // QSqlDatabase::removeDatabase on that name.
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    d.setDatabaseName(file);
    if (!d.open())
        die("open file", d.lastError().text());
    return d;
}

void backupAndRestore(const Backend &b, db::DbServer &server, const QString &database, int rounds, const QString &dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("bench_backup"));
    const QString bareFile = QDir(dir).filePath(QStringLiteral("bare_backup"));
    bench::interleave(QStringLiteral("backup_20k"), rounds, [&] {
        QFile::remove(file);
        QElapsedTimer t;
        t.start();
        // The program's backup writes file, which the restore figure below reads back.
        if (const db::Result r = server.backup(database, file); !r)
            die("backup", r.message());
        return msSince(t);
    }, [&] {
        // SQLite's VACUUM INTO requires the target file to be absent or empty, so the previous
        // round's file is removed first.
        QFile::remove(bareFile);
        QElapsedTimer t;
        t.start();
        {
            QSqlDatabase source = server.open(database, QStringLiteral("bare-source")).value();
            if (!b.choice.isPostgres()) {
                QSqlQuery q(source);
                q.prepare(QStringLiteral("VACUUM INTO ?"));
                q.addBindValue(bareFile);
                if (!q.exec())
                    die("bare backup", q.lastError().text());
            } else {
                QSqlDatabase target = sqliteFile(QStringLiteral("bare-target"), bareFile);
                bareCreate(target);
                bareCopy(source, target);
                target.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare-target"));
        server.close(QStringLiteral("bare-source"));
        return msSince(t);
    }).print(b.suffix);

    const QString bareDatabase = QStringLiteral("barerestore");
    bench::interleave(QStringLiteral("restore_20k"), rounds, [&] {
        QElapsedTimer t;
        t.start();
        if (const db::Result r = server.restore(database, file); !r)
            die("restore", r.message());
        return msSince(t);
    }, [&] {
        // Dropped outside the timer so each round builds the set anew.
        server.drop(bareDatabase);
        QElapsedTimer t;
        t.start();
        {
            if (!b.choice.isPostgres()) {
                // Built next to the set, from the file attached to it.
                QSqlDatabase target = sqliteFile(QStringLiteral("bare-target"), QDir(b.choice.dataDir).filePath(bareDatabase + QStringLiteral(".sqlite")));
                bareCreate(target);
                QSqlQuery q(target);
                // Attaching the program's backup lets each table be copied with one INSERT ...
                // SELECT inside a single transaction.
                q.prepare(QStringLiteral("ATTACH DATABASE ? AS \"bk\""));
                q.addBindValue(file);
                if (!q.exec())
                    die("attach", q.lastError().text());
                target.transaction();
                for (const schema::Table &t : schema::accountSet().tables) {
                    QStringList cols;
                    for (const schema::Column &c : t.columns)
                        cols << db::SqlDialect::quote(c.name);
                    // %2 appears twice, so the same column list names both the target and the
                    // source columns.
                    exec(target, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM \"bk\".%1").arg(db::SqlDialect::quote(t.name), cols.join(u',')));
                }
                target.commit();
                exec(target, QStringLiteral("DETACH DATABASE \"bk\""));
                target.close();
            } else {
                // On PostgreSQL the bare database is created, and the program's backup file is
                // read through the SQLite driver as the source.
                if (const db::Result r = server.create(bareDatabase); !r)
                    die("create", r.message());
                QSqlDatabase target = server.open(bareDatabase, QStringLiteral("bare-target")).value();
                QSqlDatabase source = sqliteFile(QStringLiteral("bare-source"), file);
                bareCreate(target);
                bareCopy(source, target);
                source.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare-source"));
        server.close(QStringLiteral("bare-target"));
        return msSince(t);
    }).print(b.suffix);
    // Removes the bare copy left by the last round.
    server.drop(bareDatabase);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int documents = args.value(0, QStringLiteral("20000")).toInt();
    // Fewer than 5 rounds are raised to 5.
    const int rounds = std::max(5, args.value(1, QStringLiteral("5")).toInt());
    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    // The list yields a SQLite backend in the temporary data folder, and a PostgreSQL one when
    // bench::backends finds a server.
    const QList<Backend> backends = bench::backends(home.filePath(QStringLiteral("data")), QStringLiteral("bench_"));
    for (const Backend &b : backends) {
        Settings().setServer(b.choice);
        auto server = db::DbServer::fromChoice(b.choice);
        const QString database = QStringLiteral("bench");
        if (db::Result r = bench::restoreTemplate(*server, database); !r)
            die("restore template", r.message());
        {
            QSqlDatabase d = server->open(database, QStringLiteral("fill")).value();
            QElapsedTimer t;
            t.start();
            // Each document gets 5 lines, as the progress line below reports.
            if (db::Result r = bench::fillPurchases(d, documents, 5); !r)
                die("fill", r.message());
            // Refreshes planner statistics after the bulk fill. The result of this statement is
            // not checked.
            QSqlQuery(d).exec(QStringLiteral("ANALYZE"));
            std::fprintf(stderr, "%s: %d documents x 5 lines in %lld ms\n", qPrintable(b.name), documents, t.elapsed());
            d = QSqlDatabase();
            server->close(QStringLiteral("fill"));
        }
        // Registers the set under DataModule's data source name with user "sa", so
        // connectAccountSet in lists opens this database.
        Settings().registerDataSource(DataModule::DataSourceName, {database, {}, QStringLiteral("sa"), {}, {}});
        lists(b, rounds);
        backupAndRestore(b, *server, database, rounds, home.path());
        // Drops the set so the next backend, or the next run, starts from the template.
        server->drop(database);
    }
    return 0;
}
