// Build step: writes the empty catalogue and the account-set template.
#include "platform/db/BackupFile.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

// Takes exactly one argument, the output folder, and writes an empty backup file for each schema
// layout into it: the catalogue as "system" and the account set as "template".
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: schemagen OUTPUT_DIR\n");
        // Exit code 2 is a usage error; 1 is a failed write or a thrown exception.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    try {
        for (const auto &[layout, file] : {std::pair{&schema::catalogue(), QStringLiteral("system")},
                                           std::pair{&schema::accountSet(), QStringLiteral("template")}}) {
            const db::Result r = db::writeEmptyBackupFile(*layout, out.filePath(file));
            if (!r) {
                // The first failing file stops the run, so a later file is not written.
                std::fprintf(stderr, "schemagen: %s: %s\n", qPrintable(file), qPrintable(r.message()));
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "schemagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
