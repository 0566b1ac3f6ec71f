#pragma once
// Shows a Dataset in a grid: one column per table column, money as ",0.00",
// dates as "yyyy-MM-dd", flags as check boxes. Editing a cell puts the
// dataset into edit mode.
#include <QAbstractTableModel>
#include <QPointer>

class Dataset;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setHeader(int column, const QString &title);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int displayRows() const;
    QPointer<Dataset> m_dataset;
    QHash<int, QString> m_headers;
    bool m_readOnly = false;
};
