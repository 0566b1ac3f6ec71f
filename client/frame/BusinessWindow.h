#pragma once
// Base of every business window shown in the main window's client area.
// The main window drives it through its hidden numbered commands (QActions
// named "Button1", "Button2", ...) and asks closeQuery() before guarded
// commands and before closing it. Each window answers which of its numbered
// commands carries out a toolbar command (commandNumber). The window reaches
// the main window only through the Shell it was handed.
#include "client/frame/ChildCommands.h"
#include "client/frame/CommandNumbers.h"

#include <QPointer>
#include <QWidget>

class Dataset;
class QAbstractItemView;
class QAction;
class QMenu;
class Shell;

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
    // The numbered command that carries out a toolbar command here; 0 when
    // the window has none.
    virtual int commandNumber(ChildCommand command) const;

    // Shows one record, a document by its internal id, as the window's
    // current one; false when the window shows no such record.
    virtual bool showRecord(qint64 id)
    {
        Q_UNUSED(id);
        return false;
    }

    // The frame the window lives in; nullptr when it has none.
    void setShell(Shell *shell) { m_shell = shell; }
    Shell *shell() const { return m_shell; }

    // Sends the frame's state command "Button<number>"; without a frame the
    // state is only recorded.
    void sendState(int number);
    // The state commands this window sent, for tests.
    const QList<int> &sentStates() const { return m_sentStates; }

    // The list the main window's record navigator moves through; nullptr
    // detaches it (windows detach while a record is edited).
    void attachNavigator(Dataset *list);
    Dataset *navigatorList() const;
    // The rows of a grid that shows no dataset (the report results); it
    // replaces an attached list, as attachNavigator replaces the view.
    void attachNavigatorView(QAbstractItemView *view);
    QAbstractItemView *navigatorView() const;

    // The frame's grid context menus: 1 with the posting commands (purchase
    // and sales documents), 2 without. nullptr without a frame.
    QMenu *mainContextMenu(int which) const;

signals:
    // Emitted after the window has closed, so the main window can set
    // its state and forget it.
    void windowClosed();
    // The navigator list changed (nullptr: nothing attached).
    void navigatorChanged(Dataset *list);
    void navigatorViewChanged(QAbstractItemView *view);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Shell *m_shell = nullptr;
    QList<int> m_sentStates;
    QPointer<Dataset> m_navigatorList;
    QPointer<QAbstractItemView> m_navigatorView;
};
