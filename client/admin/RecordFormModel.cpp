/*
 * Holds one row of QVariants, one per field, with no dataset behind it. Check columns hold bools:
 * they answer CheckStateRole with Checked or Unchecked and EditRole with the bool, while other
 * columns answer the display and edit roles with the stored value. Edits from views and from
 * setValue or setValues all turn check values into bools and emit dataChanged.
 */
#include "client/admin/RecordFormModel.h"

RecordFormModel::RecordFormModel(const QStringList &fields, const QSet<QString> &checkFields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields)
{
    for (const QString &f : checkFields)
        m_checks.insert(m_fields.indexOf(f));
    m_values.resize(m_fields.size());
}

QVariant RecordFormModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() != 0)
        return {};
    // A column out of range gives a null QVariant.
    const QVariant v = m_values.value(index.column());
    if (m_checks.contains(index.column())) {
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return v.toBool();
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v;
    return {};
}

bool RecordFormModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() != 0)
        return false;
    QVariant stored = value;
    if (m_checks.contains(index.column())) {
        if (role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked;
        else if (role == Qt::EditRole)
            stored = value.toBool();
        else
            return false;
    } else if (role != Qt::EditRole) {
        return false;
    }
    m_values[index.column()] = stored;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RecordFormModel::flags(const QModelIndex &index) const
{
    // Every cell is editable; check columns can also be checked by the user.
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    if (m_checks.contains(index.column()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void RecordFormModel::setValue(const QString &field, const QVariant &value)
{
    const int c = column(field);
    // A field name not in the list is ignored without notice.
    if (c < 0)
        return;
    m_values[c] = m_checks.contains(c) ? QVariant(value.toBool()) : value;
    emit dataChanged(index(0, c), index(0, c));
}

void RecordFormModel::setValues(const QVariantList &values)
{
    for (int c = 0; c < m_fields.size(); ++c)
        m_values[c] = m_checks.contains(c) ? QVariant(values.value(c).toBool()) : values.value(c);
    // One signal covers the whole row instead of one per column.
    emit dataChanged(index(0, 0), index(0, m_fields.size() - 1));
}
