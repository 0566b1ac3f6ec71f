/*
 * Holds the run's shared state and builds every step window up front, each given this wizard so it
 * can call go() to pass control to another step and end() to stop. The AccountSets object is
 * created on first use for the current server and dropped whenever the server changes. end() sets
 * a flag that makes later go() and end() calls do nothing, so finished() is emitted only once
 * however many windows close. screenshots() shows each window in turn just long enough to grab it.
 */
#include "setmanager/Wizard.h"

#include "setmanager/BackupWindow.h"
#include "setmanager/CreateWindow.h"
#include "setmanager/DeleteWindow.h"
#include "setmanager/FinishWindow.h"
#include "setmanager/RestoreWindow.h"
#include "setmanager/ServerProbe.h"
#include "setmanager/ServerWindow.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/TaskWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace setmanager {

Wizard::Wizard(ServerProbe *probe, QObject *parent)
    : QObject(parent), m_server(Settings().server())
{
    // Without a caller's probe the wizard makes and owns one, so m_probe is never null after
    // construction.
    if (!probe) {
        m_ownProbe = std::make_unique<ServerProbe>();
        probe = m_ownProbe.get();
    }
    m_probe = probe;
    // The windows are built with no QObject parent (WizardWindow passes nullptr to QDialog), so
    // the destructor must delete them itself.
    m_task = new TaskWindow(*this);
    m_finish = new FinishWindow(*this);
    m_serverWindow = new ServerWindow(*this);
    m_create = new CreateWindow(*this);
    m_setChoice = new SetChoiceWindow(*this);
    m_backup = new BackupWindow(*this);
    m_delete = new DeleteWindow(*this);
    m_restoreWindow = new RestoreWindow(*this);
}

Wizard::~Wizard()
{
    // Windows first: they may still use the server.
    qDeleteAll(windows());
    // Reset only after the windows are gone, since a window being destroyed may still reach
    // accountSets().
    m_accountSets.reset();
}

QList<QWidget *> Wizard::windows() const
{
    return {m_task, m_serverWindow, m_create, m_finish, m_setChoice, m_delete, m_backup, m_restoreWindow};
}

void Wizard::setServer(const ServerChoice &choice)
{
    m_server = choice;
    // Dropping the old object makes the accountSets() call below build a fresh one for the new
    // choice.
    m_accountSets.reset();
    // The server answered: what a killed restore left is put back before any step uses it.
    accountSets().recoverInterrupted();
}

AccountSets &Wizard::accountSets()
{
    // Built lazily, so a wizard that never reaches a task step never creates an AccountSets.
    if (!m_accountSets)
        m_accountSets = std::make_unique<AccountSets>(m_server);
    return *m_accountSets;
}

void Wizard::start()
{
    m_task->show();
}

void Wizard::go(QWidget *from, QWidget *to)
{
    if (m_ended)
        return;
    // Showing the target before hiding the source keeps one window on screen throughout; quitting
    // is driven by finished(), not by the last window closing.
    to->show();
    from->hide();
}

void Wizard::end()
{
    if (m_ended)
        return;
    m_ended = true;
    for (QWidget *w : windows())
        w->hide();
    emit finished();
}

bool Wizard::screenshots(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // The first listed set fills the chosen code and name so steps that display the chosen set
    // have something to show; with no sets the state is left as it was.
    const QList<AccountRow> rows = *accountSets().list();
    if (!rows.isEmpty()) {
        m_state.chosenCode = rows.first().code;
        m_state.chosenName = rows.first().name;
    }
    bool ok = true;
    for (QWidget *w : windows()) {
        w->show();
        // Lets the just-shown window lay out and paint before grab() reads it.
        QCoreApplication::processEvents();
        // save() comes before "&& ok", so every window is still saved after an earlier one fails;
        // the result is false if any save failed.
        ok = w->grab().save(QDir(dir).filePath(w->objectName() + QStringLiteral(".png"))) && ok;
        w->hide();
    }
    return ok;
}

}  // namespace setmanager
