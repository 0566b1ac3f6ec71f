#pragma once
// The documents behind one row of a report, under the criteria of the run
// that made the row: one row per document with its number, date, partner,
// warehouse, sizes, quantity and amount, summed in the footer. Enter or a
// double-click opens the document in its own window (a stock note that an
// audit wrote: the document it was written for), over this list.
#include "engine/reports/PivotDrillDown.h"

#include <QDialog>

class DataGrid;
class DataModule;
class DrillDownModel;
struct PivotReportDescription;

class DrillDownList : public QDialog {
    Q_OBJECT
public:
    DrillDownList(DataModule *dm, const PivotReportDescription &report, const PivotCriteria &criteria, const QString &goods,
                  const QString &colour, const QStringList &sizeTitles, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    DrillDownModel *model() const { return m_model; }
    // The navigation item and id of the document that row r opens.
    std::pair<QString, qint64> target(int r) const;
    // Opens the document of row r in its window; false when none can show it.
    bool open(int r);

    static QString caption(const QString &goods, const QString &colour);  // "单据明细 货品… 颜色…"

private:
    DataModule *m_dm;
    const PivotReportDescription &m_report;
    DataGrid *m_grid;
    DrillDownModel *m_model;
};
