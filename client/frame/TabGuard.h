#pragma once
// Keeps a tab widget on its page while the window is entering a record: the
// page flips back before anything paints, then the notice ("数据资料不完整！")
// is shown. Changes that are let through are passed on as changed().
#include <QObject>
#include <QString>
#include <functional>

class QTabWidget;
class QWidget;

class TabGuard : public QObject {
    Q_OBJECT
public:
    // window: where the notice is shown.
    TabGuard(QTabWidget *tabs, QWidget *window, std::function<bool()> locked,
             QString notice = QStringLiteral("数据资料不完整！"));

    QTabWidget *tabs() const { return m_tabs; }
    // The page the guard last let through.
    int page() const { return m_page; }

signals:
    void changed(int index);

private:
    void currentChanged(int index);

    QTabWidget *m_tabs;
    QWidget *m_window;
    std::function<bool()> m_locked;
    QString m_notice;
    int m_page;
};
