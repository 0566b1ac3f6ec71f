#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

// Titles and editability on top of the source model.
class DataGrid::Proxy : public QIdentityProxyModel {
public:
    explicit Proxy(DataGrid *grid) : QIdentityProxyModel(grid), m_grid(grid) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            for (const Column &c : std::as_const(m_grid->m_columns))
                if (c.column == section)
                    return c.title;
        // The row header only marks the current row.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        const int column = index.column();
        if (!m_grid->m_editable)
            return f & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        // A pick column opens its button even where typing is not allowed.
        if (m_grid->m_ellipsis.contains(column))
            return f | Qt::ItemIsEditable;
        if (m_grid->m_readOnly.value(column))
            return f & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }

private:
    DataGrid *m_grid;
};

// The footer row under the cells, aligned with the columns.
class DataGrid::Footer : public QWidget {
public:
    explicit Footer(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        QHeaderView *header = m_grid->horizontalHeader();
        p.setPen(palette().color(QPalette::ButtonText));
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = m_grid->footerText(section);
            if (text.isEmpty())
                continue;
            const int x = header->sectionViewportPosition(section);
            const QRect cell(x + 3, 1, header->sectionSize(section) - 6, height() - 1);
            const Qt::Alignment align = m_grid->m_sums.value(section) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell, int(align | Qt::AlignVCenter), text);
        }
    }

private:
    DataGrid *m_grid;
};

namespace {

// A cell that cannot be typed into but offers a "…" button.
class EllipsisEditor : public QWidget {
public:
    EllipsisEditor(QWidget *parent, std::function<void()> pick) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_text = new QLineEdit(this);
        m_text->setReadOnly(true);
        m_text->setFrame(false);
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("…"));
        button->setObjectName(QStringLiteral("ellipsis"));
        layout->addWidget(m_text, 1);
        layout->addWidget(button);
        setFocusProxy(m_text);
        connect(button, &QToolButton::clicked, this, std::move(pick));
    }
    void setText(const QString &text) { m_text->setText(text); }

private:
    QLineEdit *m_text;
};

}  // namespace

class DataGrid::EllipsisDelegate : public QStyledItemDelegate {
public:
    explicit EllipsisDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->m_ellipsis.contains(index.column()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        const int column = index.column();
        const int row = index.row();
        DataGrid *grid = m_grid;
        auto *editor = new EllipsisEditor(parent, [grid, column, row] {
            if (auto pick = grid->m_ellipsis.value(column))
                pick(row);
            grid->viewport()->update();
        });
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
            e->setText(index.data(Qt::DisplayRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The pick writes the row itself.
        if (!dynamic_cast<EllipsisEditor *>(editor))
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_proxy(new Proxy(this)), m_footer(new Footer(this))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new EllipsisDelegate(this));
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    m_footer->hide();
    QTableView::setModel(m_proxy);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentSourceRowChanged(current.isValid() ? current.row() : -1); });

    auto repaintFooter = [this] { m_footer->update(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, repaintFooter);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, repaintFooter);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, repaintFooter);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, repaintFooter);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        // A reset shows all columns again; keep the chosen ones.
        if (!m_columns.isEmpty())
            setColumns(m_columns);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!m_editable && index.isValid())
            emit rowActivated(index.row());
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    if (!m_columns.isEmpty())
        setColumns(m_columns);
}

QAbstractItemModel *DataGrid::sourceModel() const { return m_proxy->sourceModel(); }

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    QHeaderView *header = horizontalHeader();
    const int count = m_proxy->columnCount();
    for (int c = 0; c < count; ++c)
        header->setSectionHidden(c, true);
    int visual = 0;
    for (const Column &c : columns) {
        if (c.column < 0 || c.column >= count)
            continue;
        header->setSectionHidden(c.column, false);
        header->moveSection(header->visualIndex(c.column), visual++);
    }
    emit m_proxy->headerDataChanged(Qt::Horizontal, 0, qMax(0, count - 1));
    applyWidths();
}

int DataGrid::columnWidth(const Column &c) const
{
    const QFontMetrics fm(font());
    if (c.width <= 0)
        return fm.horizontalAdvance(c.title) + 16;
    if (c.unit == Unit::Pixels)
        return c.width;
    return c.width * fm.horizontalAdvance(QLatin1Char('0')) + 8;
}

void DataGrid::applyWidths()
{
    QHeaderView *header = horizontalHeader();
    if (m_fit) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (const Column &c : std::as_const(m_columns))
        if (c.column >= 0 && c.column < m_proxy->columnCount())
            header->resizeSection(c.column, columnWidth(c));
}

int DataGrid::preferredWidth() const
{
    int width = verticalHeader()->width() + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    for (const Column &c : m_columns)
        width += columnWidth(c);
    return width;
}

void DataGrid::setFitToWidth(bool fit)
{
    m_fit = fit;
    applyWidths();
}

int DataGrid::currentSourceRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentSourceRow(int row)
{
    if (row < 0 || row >= m_proxy->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || horizontalHeader()->isSectionHidden(column))
        column = horizontalHeader()->logicalIndex(0);
    const QModelIndex index = m_proxy->index(row, qMax(0, column));
    if (currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DataGrid::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    if (!editable)
        commitEditor();
    m_editable = editable;
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    // Flags changed for every cell.
    emit m_proxy->layoutChanged();
    viewport()->update();
}

void DataGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::setColumnReadOnly(int column, bool readOnly) { m_readOnly.insert(column, readOnly); }

void DataGrid::setEllipsis(int column, std::function<void(int)> pick)
{
    if (pick)
        m_ellipsis.insert(column, std::move(pick));
    else
        m_ellipsis.remove(column);
}

bool DataGrid::pickCurrent(int column)
{
    if (!m_editable || !m_ellipsis.contains(column))
        return false;
    const int row = currentSourceRow();
    if (row < 0)
        return false;
    m_ellipsis.value(column)(row);
    viewport()->update();
    m_footer->update();
    return true;
}

void DataGrid::setFooterSum(int column, bool on)
{
    m_sums.insert(column, on);
    updateGeometries();
    m_footer->update();
}

void DataGrid::setFooterText(int column, const QString &text)
{
    m_footerTexts.insert(column, text);
    updateGeometries();
    m_footer->update();
}

Money DataGrid::footerSum(int column) const
{
    Money sum;
    const QAbstractItemModel *m = sourceModel();
    if (!m)
        return sum;
    for (int r = 0; r < m->rowCount(); ++r)
        sum += Money::fromVariant(m->data(m->index(r, column), Qt::EditRole));
    return sum;
}

QString DataGrid::footerText(int column) const
{
    if (m_sums.value(column))
        return footerSum(column).toDisplayString();
    return m_footerTexts.value(column);
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (index.isValid() && index.row() != currentIndex().row())
        return false;
    return QTableView::edit(index, trigger, event);
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    bool footer = !m_footerTexts.isEmpty();
    for (bool on : std::as_const(m_sums))
        footer = footer || on;
    const int height = footer ? fontMetrics().height() + 6 : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != height)
        setViewportMargins(m.left(), m.top(), m.right(), height);
    m_footer->setVisible(footer);
    if (footer) {
        const QRect v = viewport()->geometry();
        m_footer->setGeometry(v.left(), v.bottom() + 1, v.width(), height);
        m_footer->update();
    }
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const int column = currentIndex().column();
    const bool pickKey = event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
    if (pickKey && m_editable && m_ellipsis.contains(column)) {
        pickCurrent(column);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_editable
        && state() != QAbstractItemView::EditingState && currentSourceRow() >= 0) {
        emit rowActivated(currentSourceRow());
        return;
    }
    QTableView::keyPressEvent(event);
}
