/*
 * Wraps the grid's previous delegate, passing every call to it. It adds two things: overlays
 * painted after the inner paint, and registered event filters installed on each editor the inner
 * delegate creates. of returns the delegate already attached to the grid, or builds one and sets
 * it on each column whose description has sizeColumn.
 */
#include "client/documents/SizeCellDelegate.h"

#include "client/frame/DatasetModel.h"
#include "engine/data/Dataset.h"
#include "platform/ui/DataGrid.h"

SizeCellDelegate::SizeCellDelegate(QAbstractItemDelegate *inner, QObject *parent)
    : QStyledItemDelegate(parent), m_inner(inner)
{
}

SizeCellDelegate *SizeCellDelegate::of(DataGrid *grid, DatasetModel *model)
{
    // Searching only direct, unnamed children keeps one delegate per grid, shared by every caller.
    // Columns are assigned only at creation, so size columns added later are not covered.
    if (auto *existing = grid->findChild<SizeCellDelegate *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *delegate = new SizeCellDelegate(grid->itemDelegate(), grid);
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->column(c).sizeColumn)
            grid->setItemDelegateForColumn(c, delegate);
    return delegate;
}

void SizeCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Overlays draw in the order they were added, over the inner result.
    m_inner->paint(painter, option, index);
    for (const Overlay &overlay : m_overlays)
        overlay(painter, option, index);
}

QWidget *SizeCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = m_inner->createEditor(parent, option, index);
    // Qt calls the filter installed last first, so later-added filters see editor events first.
    if (editor)
        for (QObject *filter : m_filters)
            editor->installEventFilter(filter);
    return editor;
}

void SizeCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const { m_inner->destroyEditor(editor, index); }

void SizeCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const { m_inner->setEditorData(editor, index); }

void SizeCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    m_inner->setModelData(editor, model, index);
}

void SizeCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_inner->updateEditorGeometry(editor, option, index);
}

QSize SizeCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

bool SizeCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    return m_inner->editorEvent(event, model, option, index);
}

bool SizeCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The view filters each editor through this delegate, so Tab, Enter and Escape reach the inner
    // delegate's own handling. The cast reaches its protected override through QObject's public
    // eventFilter.
    return static_cast<QObject *>(m_inner)->eventFilter(object, event);
}
