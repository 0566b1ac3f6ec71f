#pragma once
// Base of every business window shown in the main window's client area.
// The main window drives it through its hidden numbered commands (QActions
// named "Button1", "Button2", ...) and asks closeQuery() before guarded
// commands and before closing it; the window sets the main window's toolbar
// state by sending the main window's state commands ("Button1".."Button14").
#include <QWidget>

class QAction;

class BusinessWindow : public QWidget {
    Q_OBJECT
public:
    // objectName is the system's window name ("TForm17"); caption the title.
    BusinessWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    // May the window close or a guarded command run? A window that is
    // editing asks the user here; the default allows.
    virtual bool closeQuery() { return true; }

    // The numbered child command; created on first use.
    QAction *command(int number);
    // Runs a child command as the main window would.
    bool runCommand(int number);

    // Sends the main window's state command "Button<number>" (no-op when the
    // window is not inside a main window, as in tests).
    void sendState(int number);
    // The state commands this window sent, for tests.
    const QList<int> &sentStates() const { return m_sentStates; }

signals:
    // Emitted after the window has closed, so the main window can set
    // its state and forget it.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QList<int> m_sentStates;
};
