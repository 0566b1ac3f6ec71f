/*
 * Lists open documents in a read-only, single-selection grid, with an OK and a Cancel button under
 * it. setDocuments keeps m_documents in the same order as the model rows, so a source row of the
 * grid is also an index into m_documents; currentId, select and isRed all rely on that match. A
 * double-clicked row and the OK button both emit chosen with the current document id, and the flag
 * tells which of the two it was. The grid getting focus emits entered through the event filter,
 * and close empties the list and marks it not open.
 */
#include "client/settlement/OpenDocumentsList.h"

#include "platform/ui/DataGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// Background given to every cell of a row whose document is marked ended.
const QColor kEnded(255, 0, 0);
}  // namespace

OpenDocumentsList::OpenDocumentsList(const OpenListDescription &description, QWidget *parent)
    : QWidget(parent), m_d(description)
{
    setObjectName(m_d.name);
    auto *title = new QLabel(m_d.title, this);
    // The model has one column per title and starts with no rows; setDocuments adds the rows.
    m_model = new QStandardItemModel(0, m_d.titles.size(), this);
    m_model->setHorizontalHeaderLabels(m_d.titles);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(m_d.name + QStringLiteral("Grid"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid shows m_model through setSourceModel, so currentSourceRow and setCurrentSourceRow
    // work in model rows, which are also m_documents indices.
    m_grid->setSourceModel(m_model);
    QList<DataGrid::Column> columns;
    for (int c = 0; c < m_d.titles.size(); ++c)
        columns << DataGrid::Column{c, {}, m_d.widths.value(c), DataGrid::Unit::Pixels, false};
    m_grid->setColumns(columns);
    m_grid->setEditable(false);
    // Lets eventFilter see the grid's focus-in and report it as entered.
    m_grid->installEventFilter(this);
    title->setBuddy(m_grid);
    // m_ok is created below this connect, but the lambda only runs on activation, by which time it
    // exists. Activation counts only while OK is enabled and a document is current (id not 0), and
    // it passes true as doubleClicked.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (m_ok->isEnabled() && currentId())
            emit chosen(currentId(), true);
    });

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (currentId())
            emit chosen(currentId(), false);
    });
    connect(m_cancel, &QPushButton::clicked, this, &OpenDocumentsList::cancelled);
    // Both buttons start disabled until the owner calls setButtonsEnabled(true).
    setButtonsEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

bool OpenDocumentsList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::FocusIn)
        emit entered();
    // The event is only observed here, never consumed, so the grid still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

void OpenDocumentsList::setDocuments(const QList<SettlementService::OpenDocument> &documents)
{
    // Stored before the rows are built, in the same order, so row r of the model is
    // m_documents[r].
    m_documents = documents;
    m_open = true;
    // Old rows are removed first; the header labels set in the constructor stay.
    m_model->removeRows(0, m_model->rowCount());
    for (const SettlementService::OpenDocument &d : documents) {
        // Three cells per document: the number, the date part as yyyy-MM-dd, and the amount's
        // display string.
        QList<QStandardItem *> row{new QStandardItem(d.no), new QStandardItem(d.date.date().toString(QStringLiteral("yyyy-MM-dd"))),
                                   new QStandardItem(d.amount.toDisplayString())};
        // Only the amount cell, index 2, is right-aligned.
        row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (d.ended)
            for (QStandardItem *item : row)
                item->setBackground(kEnded);
        m_model->appendRow(row);
    }
}

void OpenDocumentsList::close()
{
    m_documents.clear();
    m_open = false;
    // The headers stay, so a closed list still shows its column titles.
    m_model->removeRows(0, m_model->rowCount());
}

void OpenDocumentsList::setButtonsEnabled(bool enabled)
{
    m_ok->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

qint64 OpenDocumentsList::currentId() const
{
    const int row = m_grid->currentSourceRow();
    // Gives 0 when no row is current (row -1) or the row is past the stored list, for example
    // after close.
    return row >= 0 && row < m_documents.size() ? m_documents.at(row).id : 0;
}

bool OpenDocumentsList::select(const QString &no)
{
    // Linear scan in which the first document with a matching number wins.
    for (int r = 0; r < m_documents.size(); ++r)
        if (m_documents.at(r).no == no) {
            m_grid->setCurrentSourceRow(r);
            return true;
        }
    return false;
}

QStringList OpenDocumentsList::numbers() const
{
    QStringList out;
    for (const SettlementService::OpenDocument &d : m_documents)
        out << d.no;
    return out;
}

// An out-of-range row gives a default-constructed document, so this does not fail on a bad index.
bool OpenDocumentsList::isRed(int row) const { return m_documents.value(row).ended; }
