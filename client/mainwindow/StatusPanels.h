#pragma once
// The main window's six status panels: operator, account-set name, its
// creation date, Num Lock, insert/overwrite and the time.
#include <QObject>

class QLabel;
class QStatusBar;

class StatusPanels : public QObject {
    Q_OBJECT
public:
    explicit StatusPanels(QStatusBar *bar);

    enum Panel { Operator, AccountName, AccountDate, NumLock, Overwrite, Clock };
    QLabel *panel(Panel p) const { return m_panels[p]; }
    void setText(Panel p, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();

    QLabel *m_panels[6] = {};
    bool m_overwrite = false;
};
