/*
 * Panels are numbered from 0 in the order addPanel made them; panel() answers nullptr for any
 * index outside that range.
 */
#pragma once
// A window's status bar of sunken text panels.
#include <QList>
#include <QStatusBar>

class QLabel;

class StatusStrip : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusStrip(QWidget *parent = nullptr);

    QLabel *addPanel(int minimumWidth, int stretch);
    QLabel *panel(int index) const { return m_panels.value(index); }
    QString text(int index) const;
    int panelCount() const { return m_panels.size(); }

private:
    QList<QLabel *> m_panels;
};
