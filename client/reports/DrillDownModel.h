#pragma once
// The rows of a drill-down list for a DataGrid: number, date, partner (the
// type for stock notes), warehouse, the sizes of the goods, quantity and
// amount, with their sums in the footer.
#include "engine/reports/PivotDrillDown.h"

#include <QAbstractTableModel>
#include <QStringList>

class DrillDownModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { No, Date, Partner, Warehouse, FirstSize, Quantity = FirstSize + 8, Amount, Columns };

    DrillDownModel(QList<DrillDownRow> rows, QString partnerTitle, QStringList sizeTitles, QObject *parent = nullptr);

    const DrillDownRow &row(int r) const { return m_rows.at(r); }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString footer(int column) const;

    QList<DrillDownRow> m_rows;
    QString m_partnerTitle;
    QStringList m_sizeTitles;
};
