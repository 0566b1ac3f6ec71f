#pragma once
// Cell editing of the document grids: size cells take whole numbers and hand
// every keystroke to the model, so the line's quantity, amount and the footer
// follow the typing; Enter moves on like Tab; pick cells show their ellipsis.
#include <QStyledItemDelegate>

class LineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LineDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;
};
