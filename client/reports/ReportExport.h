#pragma once
// What a report's export carries besides its grid: the printed title, the
// criteria as the printed header lines show them, and the day it was saved;
// a size column that names no size is titled "未定义". The report window and
// "tradedesk report" both go through here, so they save the same file.
#include "engine/reports/PivotCriteria.h"
#include "platform/ui/GridExporter.h"

#include <QDate>

struct PivotReportDescription;

class ReportExport {
public:
    static void prepare(GridExporter::Table &table, const PivotReportDescription &description, const PivotCriteria &criteria,
                        const GoodsCriteria &goods, const QDate &today = QDate::currentDate());
    // The text of a criterion control: a date as yyyy-MM-dd, empty when not set.
    static QString criterionText(const PivotReportDescription &description, const PivotCriteria &criteria,
                                 const GoodsCriteria &goods, const QString &control);
};
