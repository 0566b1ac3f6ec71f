#pragma once
// setkeeper's wizard: the shared state of the run and the chain of step
// windows, of which exactly one is visible at a time.
#include "platform/settings/Settings.h"
#include "setmanager/AccountSets.h"

#include <QObject>
#include <memory>

class QWidget;

namespace setmanager {

class ServerProbe;
class TaskWindow;
class ServerWindow;
class CreateWindow;
class FinishWindow;
class SetChoiceWindow;
class DeleteWindow;
class BackupWindow;
class RestoreWindow;

struct WizardState {
    // The task chosen in the first step; one is set while a task runs.
    bool create = false;
    bool remove = false;
    bool backup = false;
    bool restore = false;
    // The account set chosen for delete, backup and restore.
    QString chosenCode;
    QString chosenName;

    void clearTasks() { create = remove = backup = restore = false; }
};

class Wizard : public QObject {
    Q_OBJECT
public:
    // The probe is not owned; without one the network is asked.
    explicit Wizard(ServerProbe *probe = nullptr, QObject *parent = nullptr);
    ~Wizard() override;

    WizardState &state() { return m_state; }
    ServerProbe &probe() { return *m_probe; }

    // The server the task steps work on; starts as the settings' choice.
    const ServerChoice &server() const { return m_server; }
    void setServer(const ServerChoice &choice);
    AccountSets &accountSets();

    TaskWindow *taskWindow() const { return m_task; }
    ServerWindow *serverWindow() const { return m_serverWindow; }
    CreateWindow *createWindow() const { return m_create; }
    FinishWindow *finishWindow() const { return m_finish; }
    SetChoiceWindow *setChoiceWindow() const { return m_setChoice; }
    DeleteWindow *deleteWindow() const { return m_delete; }
    BackupWindow *backupWindow() const { return m_backup; }
    RestoreWindow *restoreWindow() const { return m_restoreWindow; }
    QList<QWidget *> windows() const;

    void start();
    // Shows the next step, then hides the current one.
    void go(QWidget *from, QWidget *to);
    // Ends the run: every window hides and finished() is emitted once.
    void end();
    bool hasEnded() const { return m_ended; }

    // Grabs every step window into DIR/<objectName>.png.
    bool screenshots(const QString &dir);

signals:
    void finished();

private:
    WizardState m_state;
    ServerChoice m_server;
    std::unique_ptr<AccountSets> m_accountSets;
    std::unique_ptr<ServerProbe> m_ownProbe;
    ServerProbe *m_probe = nullptr;
    bool m_ended = false;

    TaskWindow *m_task = nullptr;
    FinishWindow *m_finish = nullptr;
    ServerWindow *m_serverWindow = nullptr;
    CreateWindow *m_create = nullptr;
    SetChoiceWindow *m_setChoice = nullptr;
    BackupWindow *m_backup = nullptr;
    DeleteWindow *m_delete = nullptr;
    RestoreWindow *m_restoreWindow = nullptr;
};

}  // namespace setmanager
