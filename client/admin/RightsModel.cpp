/*
 * Presents rights rows copied from a dataset as a two-column table: the menu name as text and the
 * right as a check box. load replaces every row from the dataset's menuid, menuname and right
 * columns. setEditable switches whether the check column takes ticks. rows hands back each menu id
 * with its tick for saving.
 */
#include "client/admin/RightsModel.h"

#include "engine/data/Dataset.h"

QVariant RightsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Entry &e = m_rows.at(index.row());
    if (index.column() == MenuName)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(e.menuName) : QVariant();
    // Any column other than the menu name is the right column, so it answers with a check state
    // and centred alignment; the name column has no check box.
    if (role == Qt::CheckStateRole)
        return e.allowed ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

bool RightsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A tick is taken only while the model is editable, on the right column and through the
    // check-state role; anything else returns false and changes nothing.
    if (!m_editable || !index.isValid() || index.column() != Right || role != Qt::CheckStateRole)
        return false;
    m_rows[index.row()].allowed = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RightsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Right && m_editable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void RightsModel::load(const Dataset &rights)
{
    beginResetModel();
    m_rows.clear();
    if (rights.isOpen()) {
        const int id = rights.fieldIndex(QStringLiteral("menuid"));
        const int name = rights.fieldIndex(QStringLiteral("menuname"));
        const int right = rights.fieldIndex(QStringLiteral("right"));
        for (int r = 0; r < rights.rowCount(); ++r)
            m_rows.append({rights.valueAt(r, id).toString(), rights.valueAt(r, name).toString(), rights.valueAt(r, right).toBool()});
    }
    endResetModel();
}

QList<RightRow> RightsModel::rows() const
{
    QList<RightRow> out;
    for (const Entry &e : m_rows)
        out.append({e.menuId, e.allowed});
    return out;
}

void RightsModel::setEditable(bool editable)
{
    m_editable = editable;
    // Flags depend on m_editable, so views are told that the whole right column changed and query
    // the flags again; with no rows nothing is signalled and index(-1, Right) is never built.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, Right), index(m_rows.size() - 1, Right));
}

void RightsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
