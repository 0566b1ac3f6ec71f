/*
 * Adapts a Dataset to a Qt table model: rows come from the dataset, plus one trailing row while it
 * is in Insert state, and columns come from its table schema. Dataset signals for a reset or a
 * state change reset the whole model, while a single row change emits dataChanged across that row.
 * data() formats each value by its schema column type and role. setData() moves the dataset to the
 * edited row and starts editing before writing. Titles given to setHeader take precedence over the
 * schema column names.
 */
#include "client/datamodule/DatasetModel.h"

#include "client/datamodule/Dataset.h"
#include "platform/db/Money.h"

#include <QDateTime>

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    // A state change also resets the model, because entering or leaving Insert adds or removes the
    // extra row counted by displayRows().
    connect(dataset, &Dataset::rowsReset, this, [this] { beginResetModel(); endResetModel(); });
    connect(dataset, &Dataset::stateChanged, this, [this] { beginResetModel(); endResetModel(); });
    // Covers every column of the changed row; columnCount() follows the dataset's fieldCount().
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setHeader(int column, const QString &title)
{
    // A later title for the same column replaces the earlier one.
    m_headers.insert(column, title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DatasetModel::displayRows() const
{
    // m_dataset is a QPointer, so it reads null once the dataset is destroyed, and the model then
    // shows no rows.
    if (!m_dataset)
        return 0;
    // A row being inserted shows as one more row at the end.
    return m_dataset->rowCount() + (m_dataset->state() == Dataset::State::Insert ? 1 : 0);
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : displayRows(); }

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->fieldCount();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid())
        return {};
    // With 5 stored rows in Insert state, row index 5 is the extra row, and it is read through
    // value(column) instead of valueAt().
    const bool insertRow = m_dataset->state() == Dataset::State::Insert && index.row() == m_dataset->rowCount();
    const QVariant v = insertRow ? m_dataset->value(index.column()) : m_dataset->valueAt(index.row(), index.column());
    const schema::ColumnType type = m_dataset->table().columns[index.column()].type;
    // Bool columns answer only the check-state role, so no text or edit value appears beside the
    // box.
    if (type == schema::ColumnType::Bool) {
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (v.isNull())
            return {};
        if (type == schema::ColumnType::Money)
            return Money::fromVariant(v).toDisplayString();
        if (type == schema::ColumnType::DateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        return v;
    }
    // Money is edited as a plain decimal string rather than its display form; other types are
    // edited as stored.
    if (role == Qt::EditRole) {
        if (type == schema::ColumnType::Money)
            return v.isNull() ? QVariant() : QVariant(Money::fromVariant(v).toDecimalString());
        return v;
    }
    if (role == Qt::TextAlignmentRole && (type == schema::ColumnType::Money || type == schema::ColumnType::Integer
                                          || type == schema::ColumnType::Number))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_dataset || !index.isValid() || m_readOnly)
        return false;
    QVariant v = value;
    // A check box toggle arrives as the int of Qt::Checked or Qt::Unchecked and is turned into a
    // bool.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // Only when no edit is running does the dataset move to the clicked row; during an edit,
    // setValue writes to the row already being edited.
    if (!m_dataset->isEditing()) {
        if (!m_dataset->setCurrentRow(index.row()) || !m_dataset->edit())
            return false;
    }
    const bool ok = m_dataset->setValue(index.column(), v);
    if (ok)
        emit dataChanged(index, index);
    return ok;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_readOnly || !m_dataset)
        return f;
    // Bool cells are checkable but not editable, so they change only through the CheckStateRole
    // branch of setData().
    if (m_dataset->table().columns[index.column()].type == schema::ColumnType::Bool)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_dataset)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A title set through setHeader() wins; otherwise the schema column's name is shown.
    return m_headers.value(section, m_dataset->table().columns.value(section).name);
}
