/*
 * A dialog with a measure picker above a chart view that shows the leading goods of the model's
 * current result as horizontal bars. Each change of the picker redraws: TopGoods ranks the rows
 * the model shows by the chosen measure, and a new chart replaces the old one in the view. The
 * dialog keeps references to the description and the model, so both must outlive it.
 */
#include "client/reports/TopGoodsChart.h"

#include "client/reports/PivotResultModel.h"
#include "engine/reports/TopGoods.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

TopGoodsChart::TopGoodsChart(const PivotReportDescription &description, const PivotResultModel &model, QWidget *parent)
    : QDialog(parent), m_d(description), m_model(model)
{
    setObjectName(QStringLiteral("TopGoodsChart"));
    setWindowTitle(m_d.caption + QStringLiteral(" - 货品排行"));
    resize(760, 480);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("按"), this));
    m_measure = new QComboBox(this);
    m_measure->setObjectName(QStringLiteral("MeasureBox"));
    for (const auto &measure : m_d.chartMeasures)
        m_measure->addItem(measure.second);
    row->addWidget(m_measure);
    row->addWidget(new QLabel(QStringLiteral("排行的前 %1 个货品").arg(Bars), this));
    row->addStretch();
    layout->addLayout(row);

    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view, 1);
    connect(m_measure, &QComboBox::currentIndexChanged, this, &TopGoodsChart::draw);
    // addItem on the empty box already made index 0 current before the connection existed, so the
    // first measure is drawn here directly.
    draw(0);
}

QChart *TopGoodsChart::chart() const { return m_view->chart(); }

void TopGoodsChart::showMeasure(int index) { m_measure->setCurrentIndex(index); }

void TopGoodsChart::draw(int index)
{
    // With no measures the box reports index -1, so nothing is drawn and the view keeps its
    // default chart.
    if (index < 0 || index >= m_d.chartMeasures.size())
        return;
    const auto &measure = m_d.chartMeasures.at(index);
    // Largest at the top: a horizontal bar series draws its first category at the bottom.
    QList<TopGoods::Bar> bars = TopGoods::rank(m_model.result(), m_model.shownRowValues(), measure.first, Bars);
    std::reverse(bars.begin(), bars.end());

    auto *chart = new QChart;
    chart->legend()->hide();
    auto *set = new QBarSet(measure.second);
    set->setColor(QColor(0x2a, 0x6f, 0x7e));
    QStringList categories;
    // Both bounds start at zero so the bars grow from the axis, and a negative value, such as a
    // loss, widens the range below zero.
    qreal low = 0, high = 0;
    for (const TopGoods::Bar &bar : bars) {
        // Chart coordinates only; the figures themselves stay fixed-point.
        const qreal value = qreal(bar.value.units()) / Money::Scale;
        *set << value;
        low = qMin(low, value);
        high = qMax(high, value);
        categories << bar.goods + u' ' + bar.name;
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);
    auto *names = new QBarCategoryAxis;
    names->append(categories);
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    // When there are no bars or all are zero, high equals low, so the range is widened by one to
    // stay valid.
    values->setRange(low, high > low ? high : low + 1);
    values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    chart->setTitle(QStringLiteral("%1：按%2排行").arg(m_d.caption, measure.second));
    // setChart gives up ownership of the chart it replaces without deleting it, so the old chart
    // is deleted after the swap.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}
