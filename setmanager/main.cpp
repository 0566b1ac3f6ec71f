// setkeeper: the account-set manager. Without arguments (or with "gui") the
// wizard; otherwise one command of the command line.
#include "setmanager/CommandLine.h"
#include "setmanager/Wizard.h"

#include "platform/settings/Localization.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

using namespace setmanager;

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    if (!wantsWizard(arguments)) {
        QCoreApplication app(argc, argv);
        Localization::install(app);
        QTextStream out(stdout), err(stderr), in(stdin);
        return runCommandLine(arguments, out, err, in);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("setkeeper"));
    // Windows hide and show in turn; the wizard says when the run is over.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (the file dialogs) in Chinese, dates and numbers in the set locale.
    Localization::install(app);
    Wizard wizard;
    if (!arguments.isEmpty() && arguments.first() == u"--screenshot") {
        // Hidden option: grabs every step window as a PNG, for checking by eye.
        if (arguments.size() != 2) {
            std::fprintf(stderr, "usage: setkeeper --screenshot DIR\n");
            return ExitUsage;
        }
        return wizard.screenshots(arguments.at(1)) ? ExitOk : ExitFailure;
    }
    if (arguments.size() > 1) {
        std::fprintf(stderr, "setkeeper: gui takes no arguments\n");
        return ExitUsage;
    }
    QObject::connect(&wizard, &Wizard::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    wizard.start();
    return app.exec();
}
