/*
 * Adapts a Dataset to a flat Qt table model in which each column maps to a field position in the
 * dataset's table, kept in m_positions beside m_columns. connectDataset() wires the dataset's
 * reset, state, count, totals and row signals to syncRows(), countMoved(), dataMoved() and a
 * per-row repaint, each of which compares against m_shownRows, the row count the views were last
 * told about. A row being inserted is shown as one extra row after the dataset rows and is read
 * from the dataset's edit buffer, while other rows are read from the stored values. setData()
 * moves the dataset to the typed row and puts it into edit before storing the value. Footer sums
 * are cached in m_sums and every data change empties that cache.
 */
#include "client/frame/DatasetModel.h"

#include "engine/data/Dataset.h"
#include "platform/db/Money.h"
#include "platform/ui/GridRoles.h"

#include <QDateTime>

namespace {
// Background for columns marked tinted; data() returns it before asking for any row colour.
const QColor kTint(230, 255, 255);

// Size columns are named "x_" followed by their number: "x_3" gives 3, and any other name gives 0;
// flags() compares this number with m_sizeLimit.
int sizeNumber(const QString &field) { return field.startsWith(u"x_") ? field.mid(2).toInt() : 0; }
}  // namespace

// Every table column, in table order, titled with its own name; unlike the constructor with given
// columns, this one starts open to input.
DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    for (const schema::Column &c : dataset->table().columns) {
        Column column;
        column.field = c.name;
        column.title = c.name;
        m_columns << column;
    }
    m_editable = true;
    connectDataset();
}

DatasetModel::DatasetModel(Dataset *dataset, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    connectDataset();
}

// Runs once after m_columns is set and builds m_positions in step with it: a field the table lacks
// gets -1, and that column then shows nothing, takes no input value and has no sum.
void DatasetModel::connectDataset()
{
    m_dataset->setCountWhenShown(true);
    for (const Column &c : std::as_const(m_columns)) {
        m_positions << m_dataset->fieldIndex(c.field);
        // The grid's title is what the clerk knows the field by.
        if (!c.title.isEmpty() && c.title.compare(c.field, Qt::CaseInsensitive) != 0)
            m_dataset->setFieldCaption(c.field, c.title);
        // The footer's sums come with the list's count in one query.
        if (c.total && m_positions.last() >= 0)
            m_dataset->addTotal(m_positions.last());
    }
    // Later signals are measured against this count, so it must match what the views know before
    // any signal is connected.
    m_shownRows = displayRows();
    connect(m_dataset, &Dataset::rowsReset, this, &DatasetModel::syncRows);
    connect(m_dataset, &Dataset::stateChanged, this, &DatasetModel::syncRows);
    connect(m_dataset, &Dataset::countChanged, this, &DatasetModel::countMoved);
    connect(m_dataset, &Dataset::totalsChanged, this, &DatasetModel::dataMoved);
    // Only this row repaints, and only if the views already know it; the cached sums are dropped
    // because the row's values count in them.
    connect(m_dataset, &Dataset::rowChanged, this, [this](int row) {
        m_sums.clear();
        if (row >= 0 && row < m_shownRows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit footerChanged();
    });
}

int DatasetModel::displayRows() const
{
    // With the dataset deleted the model shows no rows.
    if (!m_dataset)
        return 0;
    // A row being inserted shows as one more row at the end.
    return m_dataset->rowCount() + (m_dataset->state() == Dataset::State::Insert ? 1 : 0);
}

// Keeps editors open: only a change in the number of rows is structural.
void DatasetModel::syncRows()
{
    m_sums.clear();
    const int rows = displayRows();
    // Example: 10 rows are shown in Browse and an insert begins, so displayRows() gives 11 in
    // Insert and row 10 is added without a reset, which keeps open editors.
    const bool insertRowAdded = rows == m_shownRows + 1 && m_dataset->state() == Dataset::State::Insert;
    // Cancelling that insert gives 10 rows in Browse against 11 shown, so only the trailing row is
    // removed; a post that keeps the row counts 11 again and falls through to the repaint below.
    const bool insertRowDropped = rows == m_shownRows - 1 && m_dataset->state() == Dataset::State::Browse && m_shownRows > 0;
    if (insertRowAdded) {
        beginInsertRows({}, m_shownRows, m_shownRows);
        m_shownRows = rows;
        endInsertRows();
    } else if (insertRowDropped && m_dataset->rowCount() == rows) {
        beginRemoveRows({}, rows, rows);
        m_shownRows = rows;
        endRemoveRows();
    } else if (rows != m_shownRows) {
        beginResetModel();
        m_shownRows = rows;
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
    emit footerChanged();
}

// Rows come or go at the end of the list; the view keeps its place and an
// open editor, and a row being inserted stays last.
void DatasetModel::countMoved()
{
    m_sums.clear();
    // The insert row sits after the dataset rows, so it is left out of the comparison and added
    // back. Example: 50 shown while inserting means 49 dataset rows; a fetch to 100 inserts rows
    // 49 to 99, and 101 rows are then shown.
    const int inserting = m_dataset->state() == Dataset::State::Insert ? 1 : 0;
    // Keeps before from going below zero when nothing was shown while inserting.
    const int before = std::max(m_shownRows - inserting, 0);
    const int after = m_dataset->rowCount();
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_shownRows = after + inserting;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_shownRows = after + inserting;
        endRemoveRows();
    }
    emit footerChanged();
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the root of this flat table has more rows; the dataset decides whether pages remain.
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_dataset->fetchMore();
}

void DatasetModel::dataMoved()
{
    m_sums.clear();
    // The footer texts are header data: the grid repaints them on this.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    emit footerChanged();
}

// Field names match without regard to case; -1 when no column shows the field.
int DatasetModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DatasetModel::currentDisplayRow() const
{
    if (!m_dataset)
        return -1;
    // While inserting, the insert row comes after the last dataset row, so its grid row equals
    // rowCount().
    return m_dataset->state() == Dataset::State::Insert ? m_dataset->rowCount() : m_dataset->currentRow();
}

void DatasetModel::setEditable(bool editable, bool adding)
{
    // Nothing repaints when neither flag changes; otherwise every shown row repaints so the views
    // ask flags() again.
    if (m_editable == editable && m_adding == adding)
        return;
    m_editable = editable;
    m_adding = adding;
    if (m_shownRows > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, columnCount() - 1));
}

// Takes effect when flags() is next asked; no repaint is emitted here.
void DatasetModel::setSizeLimit(int sizes) { m_sizeLimit = sizes; }

// Overrides the column's title in the header only, keyed by column; the dataset's field caption
// set in connectDataset() stays as it was.
void DatasetModel::setTitle(int c, const QString &title)
{
    m_titles.insert(c, title);
    emit headerDataChanged(Qt::Horizontal, c, c);
}

QVariant DatasetModel::rawValue(int row, int c) const
{
    // Empty for an out-of-range column or a field the table lacks.
    if (!m_dataset || c < 0 || c >= m_columns.size() || m_positions[c] < 0)
        return {};
    const bool insertRow = m_dataset->state() == Dataset::State::Insert && row == m_dataset->rowCount();
    // The insert row reads the dataset's current buffer through value(); every other row reads the
    // stored row through valueAt().
    return insertRow ? m_dataset->value(m_positions[c]) : m_dataset->valueAt(row, m_positions[c]);
}

void DatasetModel::currentRowChanged()
{
    // Repaints the current row if the views know it, then the header and footer through
    // dataMoved(), which also empties the cached sums.
    const int row = currentDisplayRow();
    if (row >= 0 && row < m_shownRows)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    dataMoved();
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_shownRows; }

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.row() >= m_shownRows)
        return {};
    m_dataset->rowsShown();
    const int c = index.column();
    if (m_positions[c] < 0)
        return {};
    const schema::Column &field = m_dataset->table().columns.at(m_positions[c]);
    const schema::ColumnType type = field.type;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant v = rawValue(index.row(), c);
        // A null value shows nothing in either role; a Bool field never shows text, only the check
        // state below.
        if (v.isNull() || type == schema::ColumnType::Bool)
            return {};
        if (type == schema::ColumnType::Money)
            return role == Qt::DisplayRole ? Money::fromVariant(v).toDisplayString() : Money::fromVariant(v).toDecimalString();
        if (type == schema::ColumnType::DateTime && role == Qt::DisplayRole)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        return v;
    }
    case Qt::CheckStateRole:
        if (type == schema::ColumnType::Bool)
            return rawValue(index.row(), c).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (type == schema::ColumnType::Money || type == schema::ColumnType::Integer || type == schema::ColumnType::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        // A tinted column ignores the row colour; a row colour function returning an invalid
        // colour leaves the default background.
        if (m_columns[c].tinted)
            return kTint;
        if (m_rowColour) {
            const QColor colour = m_rowColour(index.row());
            if (colour.isValid())
                return colour;
        }
        return {};
    case GridRole::MaxLength:
        // Text fields with a positive width limit input to that many characters; other types give
        // no limit.
        if (type == schema::ColumnType::Text && field.width > 0)
            return field.width;
        return {};
    case GridRole::WholeNumber:
        return m_columns[c].sizeColumn;
    case GridRole::Pick:
        return m_columns[c].pick;
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A cell that flags() makes neither editable nor checkable refuses the value.
    if (!index.isValid() || !m_dataset || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    const int row = index.row();
    const bool insertRow = m_dataset->state() == Dataset::State::Insert && row == m_dataset->rowCount();
    // The insert row already is the edit buffer, so it needs no move and no edit() call.
    if (!insertRow) {
        // Typing into another row first stores the row being edited.
        if ((m_dataset->state() == Dataset::State::Insert || m_dataset->currentRow() != row) && !m_dataset->setCurrentRow(row))
            return false;
        // A failed move or a failed edit() leaves the value unstored and returns false.
        if (!m_dataset->isEditing() && !m_dataset->edit())
            return false;
    }
    // Blank text is stored as null: "  " becomes an empty value rather than spaces.
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        v = QVariant();
    if (!m_dataset->setValue(m_positions[index.column()], v))
        return false;
    // The edited value counts in the totals, so the cached sums are dropped before the repaint and
    // the footer signal.
    m_sums.clear();
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    emit cellEdited(row, index.column());
    emit footerChanged();
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Invalid indexes and a model that is not editable give only enabled and selectable.
    if (!index.isValid() || !m_editable || !m_dataset)
        return f;
    const Column &c = m_columns.at(index.column());
    using Input = Column::Input;
    // Hidden columns, columns that never take input, and columns whose input setting does not
    // match the mode (adding or editing) stay read-only.
    if (c.hidden || c.input == Input::Never || (c.input == Input::WhileAdding && !m_adding)
        || (c.input == Input::WhileEditing && m_adding))
        return f;
    // Size columns take input only in the current row and only up to the limit: with a limit of 4,
    // "x_4" is open and "x_5" is locked.
    if (c.sizeColumn) {
        const int k = sizeNumber(c.field);
        if (index.row() != currentDisplayRow() || k > m_sizeLimit)
            return f;
    }
    // Bool fields become check boxes instead of text editors.
    if (m_positions[index.column()] >= 0
        && m_dataset->table().columns.at(m_positions[index.column()]).type == schema::ColumnType::Bool)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titles.value(section, m_columns.at(section).title);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == GridRole::Footer) {
        const QString text = footerText(section);
        // An empty footer text becomes a null variant, so the grid draws nothing there.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return {};
}

QString DatasetModel::footerText(int c) const
{
    const Column &col = m_columns.at(c);
    // A fixed footer text wins over any sum.
    if (!col.footerText.isEmpty())
        return col.footerText;
    // Only total columns with a field in the table get a sum.
    if (!col.total || !m_dataset || m_positions[c] < 0)
        return {};
    // A sum is worked out once and kept in m_sums until the next data change empties it.
    if (auto cached = m_sums.constFind(c); cached != m_sums.cend())
        return *cached;
    const QString text = sumText(c);
    m_sums.insert(c, text);
    return text;
}

QString DatasetModel::sumText(int c) const
{
    // The dataset adds up every row, read or not, and what is being typed.
    const QVariant sum = m_dataset->total(m_positions[c]);
    // Not added up yet: the footer fills in when the totals come.
    if (!sum.isValid())
        return {};
    if (m_dataset->table().columns.at(m_positions[c]).type == schema::ColumnType::Money)
        return sum.value<Money>().toDisplayString();
    // Sums of other types show as whole numbers.
    return QString::number(sum.toLongLong());
}
