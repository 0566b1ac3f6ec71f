#pragma once
// A grid's view of a Dataset: the description's columns in their order,
// titles, tinted columns, row colours, footer texts and sums, and which
// cells may be typed into. Starting to edit a row or posting it never
// resets the model, so an open cell editor survives.
#include "client/datamodule/Dataset.h"
#include "client/documents/DocumentDescription.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = DocumentDescription::Column;

    GridModel(Dataset *dataset, QList<Column> columns, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    const Column &column(int c) const { return m_columns.at(c); }
    int columnOf(const QString &field) const;
    // Position of the column's field in its table.
    int fieldPosition(int c) const { return m_positions.at(c); }
    // The grid row of the dataset's current row (the row being inserted counts).
    int currentDisplayRow() const;

    // Input: none, or that of a document being added (adding) or edited.
    void setEditable(bool editable, bool adding = false);
    bool isEditable() const { return m_editable; }
    // How many size columns of the current row accept input.
    void setSizeLimit(int sizes);
    int sizeLimit() const { return m_sizeLimit; }
    void setTitle(int c, const QString &title);
    QString title(int c) const { return m_titles.value(c); }
    void setRowColour(std::function<QColor(int row)> colour) { m_rowColour = std::move(colour); }
    // Texts of the footer row: a fixed text or the running sum.
    QString footerText(int c) const;
    // Raw value of a cell (the edit buffer for the row being edited).
    QVariant rawValue(int row, int c) const;
    // Tells the views that values of the current row changed behind their back.
    void currentRowChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // A cell was typed into (after the dataset took the value).
    void cellEdited(int row, int column);
    void footerChanged();

private:
    int displayRows() const;
    void syncRows();

    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
    QList<int> m_positions;
    QHash<int, QString> m_titles;
    std::function<QColor(int)> m_rowColour;
    bool m_editable = false;
    bool m_adding = false;
    int m_sizeLimit = 0;
    int m_shownRows = 0;
};
