/*
 * Runs the steps that follow a login in order: it sweeps this workstation's drafts, builds the
 * main window and shows it over the screen's available area, and marks each step in the start-up
 * trace.
 */
#include "client/mainwindow/StartUp.h"

#include "engine/data/DataModule.h"
#include "engine/documents/DocumentStore.h"
#include "client/mainwindow/MainWindow.h"
#include "client/session/StartupTrace.h"
#include "platform/log/ErrorLog.h"
#include "platform/settings/Settings.h"

#include <QGuiApplication>
#include <QScreen>

std::unique_ptr<MainWindow> StartUp::openMainWindow(DataModule &dataModule, LoginAttempts &attempts)
{
    // Drafts that programs of this workstation left when they ended unsaved.
    int swept = 0;
    // A failed sweep is only logged, so start-up goes on and the main window is still built.
    if (const db::Result r = DocumentStore::sweepDrafts(dataModule.database(), Settings().computerName(), {}, &swept); !r)
        ErrorLog::write(QStringLiteral("drafts"), r.message());
    else if (swept > 0)
        ErrorLog::write(QStringLiteral("drafts"), QStringLiteral("%1 unsaved drafts swept").arg(swept));
    StartupTrace::mark("drafts swept");

    auto mainWindow = std::make_unique<MainWindow>(dataModule, attempts);
    StartupTrace::mark("main window built");
    StartupTrace::watchFirstPaint(mainWindow.get());
    // Without a window manager (a virtual display) maximising does nothing.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();
    StartupTrace::mark("main window shown");
    // The caller takes ownership of the window.
    return mainWindow;
}
