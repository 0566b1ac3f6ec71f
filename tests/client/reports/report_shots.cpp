// Pictures of the report windows over a small sample set, to look at (not run
// by ctest): report_shots <folder>   (DURORA_DATA names the build's data folder)
#include "engine/data/DataModule.h"
#include "client/frame/CriteriaStrip.h"
#include "client/reports/PivotReportWindow.h"
#include "platform/db/Money.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/reports/PivotFixture.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>

namespace {

// Fills a fixture line; the sizes list holds one count per size column in order, so {3, 5, 6, 2}
// puts 3 in the first size and 2 in the fourth.
PivotFixture::Line line(const QString &goods, const QString &colour, QList<int> sizes, const QString &amount,
                        const QString &name)
{
    PivotFixture::Line l;
    l.goods = goods;
    l.colour = colour;
    l.sizes = std::move(sizes);
    l.amount = amount;
    l.name = name;
    return l;
}

void sample(PivotFixture &f)
{
    f.addSizes();
    const QList<PivotFixture::Line> lines = {
        line("A001", "01", {3, 5, 6, 2}, "1600.00", "衬衫"), line("A001", "02", {1, 4, 4, 1}, "1000.00", "衬衫"),
        line("S1", "01", {0, 2, 2}, "480.00", "长袖衫"),     line("B7", "03", {5, 5}, "900.00", "牛仔裤"),
        line("C'9", "红'", {1, 1, 1, 1}, "520.00", "风衣")};
    // Each family gets headers numbered 1 to 3, and only the third has direction -1.
    for (const PivotFamily *family : {&PivotFamily::inventory(), &PivotFamily::sales(), &PivotFamily::purchase()}) {
        for (int id = 1; id <= 3; ++id) {
            PivotFixture::Header h;
            h.id = id;
            h.direction = id == 3 ? -1 : 1;
            h.type = family == &PivotFamily::inventory() ? QStringLiteral("采购")
                     : family == &PivotFamily::sales()   ? QStringLiteral("批发")
                                                         : QStringLiteral("采购");
            h.values.insert(family == &PivotFamily::inventory() ? "warehouse" : "department", "总仓");
            for (int i = 0; i < lines.size(); ++i) {
                if ((i + id) % 3 != 0 || id == 1) {
                    PivotFixture::Line l = lines.at(i);
                    if (family == &PivotFamily::sales())  // sold dearer than bought
                        l.amount = (*Money::parse(l.amount) * 14).times(*Money::parse("0.1")).toDecimalString();
                    h.lines << l;
                }
            }
            // Whatever the filter above kept, the third header of each family is reset to the
            // first line alone.
            if (id == 3)
                h.lines = {lines.at(0)};
            f.add(*family, h);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no argument the pictures go to report-shots under the working directory; mkpath also
    // makes any missing parent folders.
    const QString folder = app.arguments().value(1, QStringLiteral("report-shots"));
    QDir().mkpath(folder);
    PivotFixture f(QStringLiteral("sqlite"));
    sample(f);
    ScriptedPrompt prompt;
    // The data source is registered under DataModule::DataSourceName before connectAccountSet,
    // which must succeed or the program stops through qFatal.
    Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("reports"), {}, QStringLiteral("sa"), {}, {}});
    DataModule dm;
    if (const db::Result r = dm.connectAccountSet(); !r)
        qFatal("connect: %s", qPrintable(r.message()));
    for (const PivotReportDescription *d : {&PivotReportDescription::inventory(), &PivotReportDescription::sales(),
                                            &PivotReportDescription::purchase(), &PivotReportDescription::profit()}) {
        PivotReportWindow w(*d, &dm);
        w.setWindowTitle(d->caption);
        w.resize(1280, 560);
        w.show();
        // Clicking the search button, as a clerk would, runs the report. processEvents lets the
        // grid lay out and paint before grab() takes the picture, which is saved as the
        // description's object name plus .png.
        w.goodsCriteria()->findChild<QToolButton *>(QStringLiteral("SearchButton"))->click();
        app.processEvents();
        w.grab().save(QDir(folder).filePath(d->objectName + QStringLiteral(".png")));
    }
    // Notices the windows raised went to the scripted prompt; echoing them makes an empty or
    // failing report visible in the run's output.
    for (const QString &t : prompt.texts())
        qWarning("prompt: %s", qPrintable(t));
    return 0;
}
