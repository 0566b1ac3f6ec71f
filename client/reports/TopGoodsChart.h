#pragma once
// A bar chart of the goods that lead the report's current result by a
// measure the clerk picks (quantity, amount, margin).
#include "client/reports/PivotReportDescription.h"

#include <QDialog>

class PivotResultModel;
class QComboBox;
class QChart;
class QChartView;

class TopGoodsChart : public QDialog {
    Q_OBJECT
public:
    static constexpr int Bars = 10;

    TopGoodsChart(const PivotReportDescription &description, const PivotResultModel &model, QWidget *parent = nullptr);

    QChart *chart() const;
    // Picks the measure at `index` of the description's list, as the clerk would.
    void showMeasure(int index);

private:
    void draw(int index);

    const PivotReportDescription &m_d;
    const PivotResultModel &m_model;
    QComboBox *m_measure;
    QChartView *m_view;
};
