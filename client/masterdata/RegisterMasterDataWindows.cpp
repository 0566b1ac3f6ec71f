/*
 * Registers each master-data window with WindowRegistry, giving its navigation item, object name,
 * a flag and a factory that builds the window from the data module and parent. The four fixed
 * windows come first, then one CategoryWindow for each entry of CategoryDescriptions::all().
 */
#include "client/masterdata/MasterDataWindows.h"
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
                         [](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new GoodsWindow(dm, parent); }});
    WindowRegistry::add({QStringLiteral("109"), QStringLiteral("TForm90"), false,
                         [](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new ImportWindow(dm, parent); }});
    WindowRegistry::add({QStringLiteral("106"), QStringLiteral("TForm10"), false,
                         [](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new SizeWindow(dm, parent); }});
    // The colour chart has no navigation item; the toolbar opens it by name.
    WindowRegistry::add({QString(), QStringLiteral("TForm15"), false,
                         [](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new ColourChartWindow(dm, parent); }});
    // The lambda captures the description by value, so each factory builds its window from its own
    // copy after the loop has ended.
    for (const CategoryDescription &d : CategoryDescriptions::all())
        WindowRegistry::add({d.menuId, d.objectName, false, [d](DataModule *dm, QWidget *parent) -> BusinessWindow * {
                                 return new CategoryWindow(dm, d, parent);
                             }});
}
