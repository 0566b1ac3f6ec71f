#pragma once
// The toolbar's record navigator: first, prior, next and last record of
// whatever list the active business window attached (a dataset, or the rows
// of a grid that shows no dataset, as the report results); all four disabled
// while nothing is attached. Held buttons repeat after 500 ms every 100 ms.
#include <QObject>
#include <QPointer>

class Dataset;
class QAbstractItemView;
class QAction;
class QToolBar;

class RecordNavigator : public QObject {
    Q_OBJECT
public:
    explicit RecordNavigator(QObject *parent = nullptr);

    void addTo(QToolBar *toolBar);
    // nullptr detaches. A list replaces a view and the other way round.
    void setList(Dataset *list);
    Dataset *list() const;
    void setView(QAbstractItemView *view);
    QAbstractItemView *view() const;

private:
    void detach();
    void move(int step);
    void update();
    QAction *make(const char *name, const QString &text, int picture);

    QAction *m_first;
    QAction *m_prior;
    QAction *m_next;
    QAction *m_last;
    QPointer<Dataset> m_list;
    QPointer<QAbstractItemView> m_view;
    QList<QMetaObject::Connection> m_connections;
};
