#include "client/reports/ReportWindows.h"
#include "client/frame/WindowRegistry.h"
#include "client/reports/PivotReportWindow.h"

// Adds the four report windows to the registry under their navigation items.
void registerReportWindows()
{
    for (const PivotReportDescription *d : {&PivotReportDescription::purchase(), &PivotReportDescription::sales(),
                                            &PivotReportDescription::inventory(), &PivotReportDescription::profit()}) {
        WindowRegistry::add({d->menuId, d->objectName, true,
                             [d](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new PivotReportWindow(*d, dm, parent); }});
    }
}
