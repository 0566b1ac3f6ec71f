#pragma once
// The toolbar's record navigator: first, prior, next and last record of
// whatever list the active business window attached; all four disabled while
// nothing is attached. Held buttons repeat after 500 ms every 100 ms.
#include <QObject>
#include <QPointer>

class Dataset;
class QAction;
class QToolBar;

class RecordNavigator : public QObject {
    Q_OBJECT
public:
    explicit RecordNavigator(QObject *parent = nullptr);

    void addTo(QToolBar *toolBar);
    // nullptr detaches.
    void setList(Dataset *list);
    Dataset *list() const;

private:
    void update();
    QAction *make(const char *name, const QString &text, int picture);

    QAction *m_first;
    QAction *m_prior;
    QAction *m_next;
    QAction *m_last;
    QPointer<Dataset> m_list;
    QList<QMetaObject::Connection> m_connections;
};
