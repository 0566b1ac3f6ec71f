// tradedesk: splash, account-set choice, login, then the main window.
#include "client/datamodule/DataModule.h"
#include "client/documents/DocumentStore.h"
#include "client/mainwindow/MainWindow.h"
#include "client/mainwindow/WindowRegistry.h"
#include "client/reports/ReportCommandLine.h"
#include "client/session/AccountSetWindow.h"
#include "client/session/ClientStyle.h"
#include "client/session/LoginAttempts.h"
#include "client/session/LoginWindow.h"
#include "client/session/SplashWindow.h"
#include "platform/log/ErrorLog.h"
#include "platform/settings/Localization.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QScreen>
#include <QTimer>
#include <memory>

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
    ClientStyle::apply(app);
    WindowRegistry::registerAll();

    auto splash = std::make_unique<SplashWindow>();
    splash->show();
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
    if (Settings().loginWaitMilliseconds() > 0) {
        QEventLoop pause;
        QTimer::singleShot(1000, &pause, &QEventLoop::quit);
        pause.exec();
    }

    if (accounts->exec() != QDialog::Accepted || !accounts->chosen())
        return 0;
    accounts.reset();
    login->exec();
    if (!login->loginSucceeded())
        return 0;
    login.reset();
    // Drafts that programs of this workstation left when they ended unsaved.
    int swept = 0;
    if (const db::Result r = DocumentStore::sweepDrafts(dataModule.database(), Settings().computerName(), {}, &swept); !r)
        ErrorLog::write(QStringLiteral("drafts"), r.message());
    else if (swept > 0)
        ErrorLog::write(QStringLiteral("drafts"), QStringLiteral("%1 unsaved drafts swept").arg(swept));

    MainWindow mainWindow(dataModule, attempts);
    // Without a window manager (a virtual display) maximising does nothing.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    return app.exec();
}
