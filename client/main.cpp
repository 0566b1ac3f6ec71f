// tradedesk: splash, account-set choice, login, then the main window.
#include "engine/data/DataModule.h"
#include "client/mainwindow/MainWindow.h"
#include "client/mainwindow/StartUp.h"
#include "client/FeatureWindows.h"
#include "client/reports/ReportCommandLine.h"
#include "client/session/AccountSetWindow.h"
#include "client/session/ClientStyle.h"
#include "engine/session/LoginAttempts.h"
#include "client/session/LoginWindow.h"
#include "client/session/SplashWindow.h"
#include "platform/log/ErrorLog.h"
#include "platform/settings/Localization.h"
#include "client/session/StartupTrace.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <memory>

// With "report" as the first argument the program runs without widgets. A QCoreApplication is
// used, the arguments after "report" go to ReportCommandLine, the three standard streams are
// wrapped as QFile devices, and its result is the exit code.
int main(int argc, char *argv[])
{
    // "tradedesk report ...": the reports without a display.
    if (argc > 1 && qstrcmp(argv[1], "report") == 0) {
        QCoreApplication app(argc, argv);
        Localization::install(app);
        QFile in, out, errFile;
        in.open(stdin, QIODevice::ReadOnly);
        out.open(stdout, QIODevice::WriteOnly);
        errFile.open(stderr, QIODevice::WriteOnly);
        QTextStream err(&errFile);
        return ReportCommandLine::run(app.arguments().mid(2), &in, &out, err);
    }
    QApplication app(argc, argv);
    Localization::install(app);
    // Localization and style go in before any widget is made, so every window is built with them.
    ClientStyle::apply(app);
    registerFeatureWindows();

    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    // The explicit repaint and event processing get the splash on screen before the blocking work
    // below starts.
    splash->repaint();
    QApplication::processEvents();

    DataModule dataModule;
    auto accounts = std::make_unique<AccountSetWindow>(dataModule);
    LoginAttempts attempts;
    // Creating the login window holds the splash up for the start-up wait.
    auto login = std::make_unique<LoginWindow>(LoginWindowKind::login(), dataModule, attempts);

    // The splash goes; the account-set window follows about a second later.
    splash->hide();
    splash.reset();
    // Any positive login wait gives the same fixed one-second pause; a value of 0 or less skips
    // it.
    if (Settings().loginWaitMilliseconds() > 0) {
        QEventLoop pause;
        QTimer::singleShot(1000, &pause, &QEventLoop::quit);
        pause.exec();
    }

    // Cancelling or choosing no account set ends the program with exit code 0 before login.
    if (accounts->exec() != QDialog::Accepted || !accounts->chosen())
        return 0;
    accounts.reset();
    login->exec();
    // A failed or cancelled login also exits with 0.
    if (!login->loginSucceeded())
        return 0;
    login.reset();
    StartupTrace::mark("login window closed");
    // The main window is declared after dataModule and attempts, so it is destroyed before them
    // once the event loop returns.
    const std::unique_ptr<MainWindow> mainWindow = StartUp::openMainWindow(dataModule, attempts);
    return app.exec();
}
