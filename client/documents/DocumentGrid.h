#pragma once
// A data grid with a footer row, frozen leading columns, stacked titles,
// fit-to-width and restore of the set widths. The frozen columns are a
// second view over the same model laid over the left edge of the main one.
#include <QHash>
#include <QWidget>

class GridFooter;
class GridModel;
class GridView;
class QAbstractItemDelegate;

class DocumentGrid : public QWidget {
    Q_OBJECT
public:
    explicit DocumentGrid(QWidget *parent = nullptr);

    void setModel(GridModel *model);
    GridModel *model() const { return m_model; }
    GridView *view() const { return m_view; }
    GridView *frozenView() const { return m_frozenView; }
    GridFooter *footer() const { return m_footer; }
    // One delegate for each view: a delegate speaks to every view it serves.
    void setItemDelegates(QAbstractItemDelegate *main, QAbstractItemDelegate *frozen);

    void setFrozenColumns(int n);
    int frozenColumns() const { return m_frozen; }
    // Fit: the columns share the visible width, no horizontal scrolling.
    void setFitToWidth(bool fit);
    bool fitsToWidth() const { return m_fit; }
    // The set width of a column, to which "restore" returns.
    void setSetWidth(int column, int width);
    int setWidth(int column) const;
    void restoreWidths();
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const;
    // The title row holds this many text lines.
    void setTitleLines(int lines);
    int titleLines() const { return m_titleLines; }
    int currentColumn() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutFrozen();
    void fit();

    GridView *m_view;
    GridView *m_frozenView;
    GridFooter *m_footer;
    GridModel *m_model = nullptr;
    QHash<int, int> m_setWidths;
    int m_frozen = 0;
    int m_titleLines = 1;
    bool m_fit = false;
    bool m_fitting = false;
};
