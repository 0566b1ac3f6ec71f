#pragma once
// Base of every business window shown in the main window's client area.
// The main window drives it through its hidden numbered commands (QActions
// named "Button1", "Button2", ...) and asks closeQuery() before guarded
// commands and before closing it; the window sets the main window's toolbar
// state by sending the main window's state commands ("Button1".."Button14").
#include <QPointer>
#include <QWidget>

class Dataset;
class QAction;
class QMenu;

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

    // The list the main window's record navigator moves through; nullptr
    // detaches it (windows detach while a record is edited).
    void attachNavigator(Dataset *list);
    Dataset *navigatorList() const;

    // The main window's grid context menus: 1 with the posting commands
    // (purchase and sales documents), 2 without. nullptr outside a main window.
    static QMenu *mainContextMenu(int which);

signals:
    // Emitted after the window has closed, so the main window can set
    // its state and forget it.
    void windowClosed();
    // The navigator list changed (nullptr: nothing attached).
    void navigatorChanged(Dataset *list);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QList<int> m_sentStates;
    QPointer<Dataset> m_navigatorList;
};
