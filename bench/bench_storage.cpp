// Measures the storage paths a clerk waits on: opening a filtered document
// list, following master-detail, backup and restore.
// Usage: bench_storage [documents] (DURORA_DATA must name the build's data folder)
#include "bench/BenchServer.h"
#include "bench/SyntheticAccountSet.h"
#include "client/datamodule/DataModule.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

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
    t.start();
    server->restore(QStringLiteral("bench"), file);
    std::printf("restore: %lld ms\n", t.elapsed());
    return 0;
}
