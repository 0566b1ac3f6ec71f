#pragma once
// Shows a Dataset in a DataGrid: its columns (every field, or the given
// ones in their order) with titles, money as ",0.00", dates as "yyyy-MM-dd",
// flags as check boxes, tinted columns and row colours, footer texts and
// sums, and which cells take input. Typing into a cell puts the dataset into
// edit mode; starting to edit a row or posting it never resets the model, so
// an open cell editor survives. Footer sums are worked out once per change
// of the data, not each time the grid asks.
#include "client/frame/GridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <functional>

class Dataset;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = GridColumn;

    // Every field of the table, titled with its name, open to input.
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);
    // These columns; no input until setEditable().
    DatasetModel(Dataset *dataset, QList<Column> columns, QObject *parent = nullptr);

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
    void setReadOnly(bool readOnly) { setEditable(!readOnly); }
    // How many size columns of the current row accept input.
    void setSizeLimit(int sizes);
    int sizeLimit() const { return m_sizeLimit; }
    void setTitle(int c, const QString &title);
    void setHeader(int c, const QString &title) { setTitle(c, title); }
    void setRowColour(std::function<QColor(int row)> colour) { m_rowColour = std::move(colour); }
    // Text of the footer row under a column: its fixed text or its sum.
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
    // A long list shows rows past its first page while it is being counted.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A cell was typed into (after the dataset took the value).
    void cellEdited(int row, int column);
    void footerChanged();

private:
    void connectDataset();
    int displayRows() const;
    void syncRows();
    void countMoved();
    void dataMoved();
    QString sumText(int c) const;

    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
    QList<int> m_positions;
    QHash<int, QString> m_titles;
    std::function<QColor(int)> m_rowColour;
    mutable QHash<int, QString> m_sums;
    bool m_editable = false;
    bool m_adding = false;
    int m_sizeLimit = 0;
    int m_shownRows = 0;
};
