/*
 * Builds the text that goes above an exported grid: the print title, each print line with its
 * placeholders filled from the current criteria, and an export-date line. It also gives a title to
 * any blank size column. criterionText maps a control named in the description to the criterion
 * that control shows.
 */
#include "client/reports/ReportExport.h"

#include "client/reports/PivotReportDescription.h"
#include "platform/ui/GridPrintJob.h"

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

QString ReportExport::criterionText(const PivotReportDescription &d, const PivotCriteria &criteria, const GoodsCriteria &goods,
                                    const QString &control)
{
    if (control == d.dateFrom)
        return criteria.from.isValid() ? criteria.from.toString(kDateFormat) : QString();
    if (control == d.dateTo)
        return criteria.to.isValid() ? criteria.to.toString(kDateFormat) : QString();
    // A header control is read through its column, so a listed control with no criterion set gives
    // an empty string.
    if (d.headerColumns.contains(control))
        return criteria.header.value(d.headerColumns.value(control));
    if (control == d.goodsControl)
        return goods.goodsid;
    if (control == d.colourControl)
        return goods.colorno;
    if (control == d.brandControl)
        return goods.brand;
    if (control == d.kindControl)
        return goods.kind;
    return {};
}

void ReportExport::prepare(GridExporter::Table &table, const PivotReportDescription &d, const PivotCriteria &criteria,
                           const GoodsCriteria &goods, const QDate &today)
{
    const auto value = [&](const QString &name) -> QString {
        const QString control = d.placeholders.value(name);
        if (control.isEmpty())
            return {};  // not ours: stays as written
        const QString text = criterionText(d, criteria, goods, control);
        // A null string tells fill that the placeholder is not ours. An empty but non-null one
        // marks it as ours, so an unset criterion clears the placeholder instead of leaving its
        // name in the line.
        return text.isNull() ? QStringLiteral("") : text;
    };
    table.heading = QStringList{d.printTitle};
    for (const QString &line : d.printLines)
        table.heading << GridPrintJob::fill(line, value);
    table.heading << QStringLiteral("导出日期：") + today.toString(kDateFormat);
    // A title made only of spaces counts as blank as well.
    for (QString &title : table.titles)
        if (title.trimmed().isEmpty())
            title = QStringLiteral("未定义");
}
