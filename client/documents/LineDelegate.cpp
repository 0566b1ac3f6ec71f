/*
 * Supplies cell editing and painting for the document grids. A size column, as flagged by
 * GridModel's column description, gets a frameless, right-aligned whole-number edit that commits
 * on every keystroke. setEditorData then leaves that edit alone while the model returns the same
 * text. The event filter turns Enter into a commit followed by a move to the next cell. paint adds
 * an ellipsis button to pick cells, but only on the current, editable row.
 */
#include "client/documents/LineDelegate.h"

#include "client/documents/GridModel.h"
#include "client/documents/GridView.h"

#include <QApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

LineDelegate::LineDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *LineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Any other model, or a column that is not a size column, gets the standard editor.
    const auto *model = qobject_cast<const GridModel *>(index.model());
    if (model && model->column(index.column()).sizeColumn) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("sizeEditor"));
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only whole numbers from -999999 to 999999 can be typed, negatives included.
        edit->setValidator(new QIntValidator(-999999, 999999, edit));
        // Live: the model takes every keystroke.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            // commitData is a non-const signal and createEditor is const, hence the cast; the
            // model is written while the editor stays open.
            emit const_cast<LineDelegate *>(this)->commitData(edit);
        });
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void LineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // Each keystroke goes to the model and may be sent back here; setting identical text again
        // would move the cursor to the end in the middle of typing.
        if (edit->text() != text)
            edit->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto *model = qobject_cast<const GridModel *>(index.model());
    const auto *view = qobject_cast<const GridView *>(option.widget);
    // The button is drawn only when the cell is in a pick column, the cell is editable, it lies on
    // the model's current display row and the view is a GridView.
    if (!model || !view || !model->column(index.column()).pick || !(model->flags(index) & Qt::ItemIsEditable)
        || index.row() != model->currentDisplayRow())
        return;
    // The view's button rectangle is inset by one pixel on each side before the fill, frame and
    // ellipsis are drawn.
    const QRect button = view->pickButtonRect(index).adjusted(1, 1, -1, -1);
    painter->save();
    painter->fillRect(button, option.palette.button());
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("…"));
    painter->restore();
}

bool LineDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The editor is tagged with the enterPressed property, committed and closed as for Tab;
        // returning true keeps the key from reaching the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editor->setProperty("enterPressed", true);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
