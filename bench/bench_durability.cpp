// What durable commits cost on SQLite: the same small saves (a receipt
// header with five lines, one transaction each) with synchronous=FULL, which
// account sets use, and with NORMAL, on the same connection and file.
// Usage: bench_durability [saves] [folder]  (DURORA_DATA names the build's data folder;
// the folder should be on the disk the data will live on, not a tmpfs)
#include "bench/BenchServer.h"
#include "platform/db/DbServer.h"
#include "platform/db/TransactionGuard.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Saves `count` receipts numbered from `firstId`; the time in milliseconds, or -1.
double timeSaves(QSqlDatabase d, int firstId, int count)
{
    QSqlQuery header(d), line(d);
    header.prepare(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"quantitysum\", \"amountsum\") VALUES (?, ?, 15, '150.0000')"));
    line.prepare(QStringLiteral("INSERT INTO \"purchasedetail\" (\"purchaseid\", \"goodsid\", \"colorno\", \"x_1\", \"quantity\", \"unitprice\", \"amount\") VALUES (?, ?, '01', 3, 3, '10.0000', '30.0000')"));
    QElapsedTimer t;
    t.start();
    for (int id = firstId; id < firstId + count; ++id) {
        db::TransactionGuard tx(d);
        header.bindValue(0, id);
        header.bindValue(1, QString::number(id));
        if (!header.exec())
            return -1;
        for (int l = 0; l < 5; ++l) {
            line.bindValue(0, id);
            line.bindValue(1, l + 1);
            if (!line.exec())
                return -1;
        }
        if (!tx.commit())
            return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    QTemporaryDir home(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("durability-XXXXXX")) : QString());
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    const ServerChoice choice = bench::sqliteChoice(home.filePath(QStringLiteral("data")));
    Settings().setServer(choice);
    auto server = db::DbServer::fromChoice(choice);
    if (db::Result r = bench::restoreTemplate(*server, QStringLiteral("bench")); !r) {
        std::fprintf(stderr, "restore template: %s\n", qPrintable(r.message()));
        return 1;
    }
    QSqlDatabase d = server->open(QStringLiteral("bench"), QStringLiteral("bench")).value();
    const double full = timeSaves(d, 1, saves);
    QSqlQuery(d).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    const double normal = timeSaves(d, saves + 1, saves);
    d = QSqlDatabase();
    server->close(QStringLiteral("bench"));
    if (full < 0 || normal < 0) {
        std::fprintf(stderr, "a save failed\n");
        return 1;
    }
    std::printf("%d saves of a receipt with 5 lines in %s\n", saves, qPrintable(home.path()));
    std::printf("ms_per_save synchronous_full %.3f\n", full / saves);
    std::printf("ms_per_save synchronous_normal %.3f\n", normal / saves);
    std::printf("ratio save_full_vs_normal %.2f\n", full / normal);
    return 0;
}
