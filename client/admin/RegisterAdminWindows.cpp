/*
 * Adds the rights window and the backup-and-restore choice to the window registry. Each entry has
 * its code, its form name and a factory that builds the window from a data module and a parent.
 */
#include "client/admin/AdminWindows.h"
#include "client/admin/BackupChoiceWindow.h"
#include "client/admin/RightsWindow.h"
#include "client/frame/WindowRegistry.h"

void registerAdminWindows()
{
    WindowRegistry::add({QStringLiteral("600"), QStringLiteral("TForm33"), false,
                         [](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new RightsWindow(dm, parent); }});
    WindowRegistry::add({QStringLiteral("601"), QStringLiteral("TForm29"), false,
                         [](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new BackupChoiceWindow(dm, parent); }});
}
