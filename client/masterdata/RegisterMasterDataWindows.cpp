#include "client/masterdata/MasterDataWindows.h"
#include "engine/data/DataModule.h"
#include "client/frame/WindowRegistry.h"
#include "client/masterdata/CategoryDescriptions.h"
#include "client/masterdata/CategoryWindow.h"
#include "client/masterdata/ColourChartWindow.h"
#include "client/masterdata/GoodsWindow.h"
#include "client/masterdata/ImportWindow.h"
#include "client/masterdata/SizeWindow.h"

void registerMasterDataWindows()
{
    WindowRegistry::add({QStringLiteral("100"), QStringLiteral("TForm5"), true,
                         [](QWidget *parent) -> BusinessWindow * { return new GoodsWindow(DataModule::instance(), parent); }});
    WindowRegistry::add({QStringLiteral("109"), QStringLiteral("TForm90"), false,
                         [](QWidget *parent) -> BusinessWindow * { return new ImportWindow(DataModule::instance(), parent); }});
    WindowRegistry::add({QStringLiteral("106"), QStringLiteral("TForm10"), false,
                         [](QWidget *parent) -> BusinessWindow * { return new SizeWindow(DataModule::instance(), parent); }});
    // The colour chart has no navigation item; the toolbar opens it by name.
    WindowRegistry::add({QString(), QStringLiteral("TForm15"), false,
                         [](QWidget *parent) -> BusinessWindow * { return new ColourChartWindow(DataModule::instance(), parent); }});
    for (const CategoryDescription &d : CategoryDescriptions::all())
        WindowRegistry::add({d.menuId, d.objectName, false, [d](QWidget *parent) -> BusinessWindow * {
                                 return new CategoryWindow(DataModule::instance(), d, parent);
                             }});
}
