#pragma once
// The delegate of a line grid's size cells: the grid's own editing as it is,
// plus what other parts add to those cells: drawings over the painted cell
// (the stock figure) and event filters on the cell editor (the paste of a
// block). One per grid, installed over its size columns on first use.
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

class DataGrid;
class DatasetModel;

class SizeCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Overlay = std::function<void(QPainter *, const QStyleOptionViewItem &, const QModelIndex &)>;

    // The grid's size-cell delegate, installed now if it is not yet.
    static SizeCellDelegate *of(DataGrid *grid, DatasetModel *model);

    void addOverlay(Overlay overlay) { m_overlays << std::move(overlay); }
    void addEditorFilter(QObject *filter) { m_filters << filter; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The view filters the editor through us; the grid's delegate keeps its keys.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    SizeCellDelegate(QAbstractItemDelegate *inner, QObject *parent);

    QAbstractItemDelegate *m_inner;
    QList<Overlay> m_overlays;
    QList<QObject *> m_filters;
};
