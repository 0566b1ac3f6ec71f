// Measures the storage paths a clerk waits on: opening a filtered document
// list, following master-detail, backup and restore.
// Usage: bench_storage [documents] (DURORA_DATA must name the build's data folder;
// with DURORA_TEST_PG_HOST set the backup is also restored onto that server)
#include "bench/BenchServer.h"
#include "bench/SyntheticAccountSet.h"
#include "client/datamodule/DataModule.h"
#include "platform/db/DbServer.h"
#include "platform/db/SqlDialect.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <cstdio>

namespace {

// Rows of every table in a backup file.
qint64 rowsIn(const QString &file)
{
    qint64 rows = 0;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        d.setDatabaseName(file);
        d.open();
        QSqlQuery tables(d);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        tables.finish();
        for (const QString &name : names) {
            QSqlQuery q(d);
            if (q.exec(QStringLiteral("SELECT count(*) FROM ") + db::SqlDialect::quote(name)) && q.next())
                rows += q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return rows;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    const ServerChoice choice = bench::sqliteChoice(home.filePath(QStringLiteral("data")));
    Settings().setServer(choice);
    auto server = db::DbServer::fromChoice(choice);
    if (db::Result r = bench::restoreTemplate(*server, QStringLiteral("bench")); !r) {
        std::fprintf(stderr, "restore template: %s\n", qPrintable(r.message()));
        return 1;
    }
    QElapsedTimer t;
    {
        QSqlDatabase d = server->open(QStringLiteral("bench"), QStringLiteral("fill"));
        t.start();
        if (db::Result r = bench::fillPurchases(d, documents, 5); !r) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(r.message()));
            return 1;
        }
        std::printf("fill %d documents x 5 lines: %lld ms\n", documents, t.elapsed());
        d = QSqlDatabase();
        server->close(QStringLiteral("fill"));
    }
    Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("bench"), {}, QStringLiteral("sa"), {}, {}});
    {
        DataModule dm;
        dm.connectAccountSet();
        Dataset *list = dm.dataset(QStringLiteral("wwTable35"));
        Dataset *lines = dm.dataset(QStringLiteral("wwTable36"));
        t.start();
        list->open();
        std::printf("open receipt list (%d rows kept): %lld ms\n", list->rowCount(), t.elapsed());
        lines->open();
        t.start();
        int steps = 0;
        for (list->first(); steps < 1000 && !list->atLast(); list->next()) ++steps;
        std::printf("move through %d receipts with their lines: %lld ms\n", steps, t.elapsed());
    }
    const QString file = home.filePath(QStringLiteral("benchbk_data"));
    t.start();
    server->backup(QStringLiteral("bench"), file);
    std::printf("backup: %lld ms (%lld KiB)\n", t.elapsed(), QFileInfo(file).size() / 1024);
    const qint64 rows = rowsIn(file);
    t.start();
    if (db::Result r = server->restore(QStringLiteral("bench"), file); !r) {
        std::fprintf(stderr, "restore: %s\n", qPrintable(r.message()));
        return 1;
    }
    const qint64 sqliteMs = std::max<qint64>(1, t.elapsed());
    std::printf("restore sqlite: %lld ms, %lld rows/s\n", sqliteMs, rows * 1000 / sqliteMs);
    // The same file onto the server: the figure a company moving to it waits on.
    if (const std::optional<ServerChoice> pg = bench::postgresChoice(QStringLiteral("benchstorage_"))) {
        auto postgres = db::DbServer::fromChoice(*pg);
        t.start();
        if (db::Result r = postgres->restore(QStringLiteral("bench"), file); !r) {
            std::fprintf(stderr, "restore postgres: %s\n", qPrintable(r.message()));
            return 1;
        }
        const qint64 postgresMs = std::max<qint64>(1, t.elapsed());
        std::printf("restore postgres: %lld ms, %lld rows/s\n", postgresMs, rows * 1000 / postgresMs);
        std::printf("ratio restore_postgres_over_sqlite %.2f\n", double(postgresMs) / double(sqliteMs));
        postgres->drop(QStringLiteral("bench"));
    }
    return 0;
}
