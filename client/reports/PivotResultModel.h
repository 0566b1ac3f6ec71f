#pragma once
// The rows of a pivot result that pass the goods criteria, for a DataGrid:
// titles (size columns titled by the size names), ",0.00" money, the footer
// sums of the rows shown, and the current row's colour.
#include "client/reports/PivotReportDescription.h"
#include "engine/reports/PivotResult.h"

#include <QAbstractTableModel>

class PivotResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PivotResultModel(const PivotReportDescription &description, QObject *parent = nullptr);

    void setResult(const PivotResult &result);
    void setGoodsCriteria(const GoodsCriteria &goods);
    // Titles of x_1..x_8, one text each (lines separated by "\n").
    void setSizeTitles(const QStringList &titles);
    void setCurrentRow(int row);

    const PivotResult &result() const { return m_result; }
    int column(const QString &field) const { return m_result.column(field); }
    QVariant value(int row, const QString &field) const;
    // Rows passing the goods criteria / rows of the result.
    int shownRows() const { return m_rows.size(); }
    int allRows() const { return m_result.rows().size(); }
    const QList<QVariantList> &shownRowValues() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PivotReportDescription::Column *describe(int column) const;
    QString footer(int column) const;

    const PivotReportDescription &m_d;
    PivotResult m_result;
    GoodsCriteria m_goods;
    QList<QVariantList> m_rows;
    QStringList m_sizeTitles;
    int m_current = -1;
};
