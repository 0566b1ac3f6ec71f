#pragma once
// The footer row under a grid: each column's fixed text or running sum,
// aligned with the columns as they scroll; the frozen columns stay put.
#include <QWidget>

class GridModel;
class QTableView;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(QTableView *view, QWidget *parent = nullptr);
    void setModel(GridModel *model);
    void setFrozenCount(int n);
    // The text shown under a column (tests and printing read it here).
    QString text(int column) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    GridModel *m_model = nullptr;
    int m_frozen = 0;
};
