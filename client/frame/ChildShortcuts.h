#pragma once
// Keeps the main window's shortcuts working wherever the cursor is inside it.
// An edit box claims Ctrl+A, Ctrl+E, Ctrl+Z ... for itself (select all, end
// of line, undo) before a window shortcut is looked at; while the main
// window's command for the key is enabled, the command wins. Disabled
// commands leave the key to the box, and dialogs keep all their keys.
#include <QObject>

class QWidget;

class ChildShortcuts : public QObject {
    Q_OBJECT
public:
    // Watches the application's events for the window; ends with the window.
    explicit ChildShortcuts(QWidget *window);
    ~ChildShortcuts() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
