#pragma once
// The report windows (inventory, sales, purchase, gross profit): header
// criteria select the documents of a pivot run, the goods criteria filter
// its result, shown in one DataGrid with the size names as column titles.
// A run works on its own connection in a worker thread behind a progress
// dialog that can cancel it; the window keeps the rows its run handed back.
#include "client/frame/BusinessWindow.h"
#include "client/reports/PivotReportDescription.h"
#include "engine/reports/PivotResult.h"
#include "platform/db/DbError.h"
#include "platform/ui/GridPrintJob.h"

class CriteriaStrip;
class DataGrid;
class DataModule;
class DrillDownList;
class PivotResultModel;
class QLabel;
class QMdiSubWindow;
class TopGoodsChart;
class QPrinter;

class PivotReportWindow : public BusinessWindow {
    Q_OBJECT
public:
    PivotReportWindow(const PivotReportDescription &description, DataModule *dm, QWidget *parent = nullptr);

    int commandNumber(ChildCommand command) const override;
    // The window takes the main window's client area (the screen on its own).
    QSize sizeHint() const override;
    // The notice of a search that finds nothing.
    static QString noRowsText();

    const PivotReportDescription &description() const { return m_d; }
    DataGrid *grid() const { return m_grid; }
    PivotResultModel *model() const { return m_model; }
    CriteriaStrip *headerCriteria() const { return m_header; }
    CriteriaStrip *goodsCriteria() const { return m_goods; }
    // Has a header criterion changed since the last run? True until the first.
    bool criteriaChanged() const { return m_changed; }

    PivotCriteria pivotCriteria() const;
    GoodsCriteria goods() const;
    QString statusText(int panel) const;
    // The print texts with the criteria filled in.
    GridPrintJob::Texts printTexts() const;

    // Saves the grid as shown: .xlsx by the suffix, else CSV. False with a
    // notice when the file cannot be written.
    bool exportTo(const QString &file);

    // The top-goods chart of the rows shown (sales and gross profit).
    TopGoodsChart *showChart();
    // The documents behind result row `row` (as the grid shows it) under the
    // criteria of the run that made it; the caller shows it.
    DrillDownList *drillDown(int row);

public slots:
    void search();
    void clearGoods();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runCommand(PivotReportDescription::Command command);
    db::Result runPivot(const PivotCriteria &criteria, PivotResult *result);
    void refresh();
    void showStackedTitles();
    void showSizesOf(int row);
    void freeze();
    void exportGrid();
    void preview();
    void print();
    void printTo(QPrinter *printer) const;
    QString criterionText(const QString &control) const;
    QMdiSubWindow *subWindow() const;

    const PivotReportDescription &m_d;
    DataModule *m_dm;
    CriteriaStrip *m_header;
    CriteriaStrip *m_goods;
    DataGrid *m_grid;
    PivotResultModel *m_model;
    QAction *m_export;
    QLabel *m_status[2];
    PivotCriteria m_runCriteria;  // of the result shown
    bool m_changed = true;
    bool m_shown = false;
    int m_titleLines = 1;
};
