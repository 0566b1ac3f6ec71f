// Generates the barcodes of the goods named on the command line, one goods
// per transaction, in the account set the settings of DURORA_HOME point at.
// The barcode test runs two of these at once.
//   barcode_generator DATABASE GOODS...
#include "engine/barcodes/BarcodeService.h"
#include "engine/session/LoginService.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: barcode_generator DATABASE GOODS...\n");
        return 2;
    }
    std::unique_ptr<db::DbServer> server = db::DbServer::fromChoice(Settings().server());
    db::Result r;
    db::Expected<QSqlDatabase> dOpened = server->open(args.first(), QStringLiteral("generator"));
    r = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!r) {
        std::fprintf(stderr, "open: %s\n", qPrintable(r.message()));
        return 1;
    }
    // Generated as the set's administrator, as the set keeper works.
    const std::optional<OperatorSession> by = LoginService::keeperSession(d);
    if (!by) {
        std::fprintf(stderr, "no administrator\n");
        return 1;
    }
    for (const QString &goods : args.mid(1)) {
        if (r = BarcodeService(d).generate(*by, goods); !r) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(goods), qPrintable(r.message()));
            return 1;
        }
    }
    d = QSqlDatabase();
    server->close(QStringLiteral("generator"));
    return 0;
}
