#include "client/admin/AdminWindows.h"
#include "client/admin/BackupChoiceWindow.h"
#include "client/admin/RightsWindow.h"
#include "engine/data/DataModule.h"
#include "client/frame/WindowRegistry.h"

void registerAdminWindows()
{
    WindowRegistry::add({QStringLiteral("600"), QStringLiteral("TForm33"), false,
                         [](QWidget *parent) -> BusinessWindow * { return new RightsWindow(DataModule::instance(), parent); }});
    WindowRegistry::add({QStringLiteral("601"), QStringLiteral("TForm29"), false,
                         [](QWidget *parent) -> BusinessWindow * { return new BackupChoiceWindow(DataModule::instance(), parent); }});
}
