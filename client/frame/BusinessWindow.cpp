/*
 * Numbered commands are direct-child QActions named "Button<n>", found by that name and created on
 * first request. The navigator holds at most one of a dataset list or an item view, and attaching
 * either one clears the other. A close is accepted only after closeQuery() agrees, and
 * windowClosed follows the acceptance.
 */
#include "client/frame/BusinessWindow.h"

#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DataNotices.h"
#include "client/frame/Shell.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>

BusinessWindow::BusinessWindow(const QString &objectName, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Once a close is accepted, Qt deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    DataNotices::attach(DataModule::instance());
}

QAction *BusinessWindow::command(int number)
{
    const QString name = QStringLiteral("Button%1").arg(number);
    // Only direct children are searched, so actions belonging to inner widgets are never taken for
    // commands.
    if (auto *a = findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
        return a;
    auto *a = new QAction(this);
    a->setObjectName(name);
    return a;
}

bool BusinessWindow::runCommand(int number)
{
    // Unlike command(), this never creates an action; it returns false when none exists.
    auto *a = findChild<QAction *>(QStringLiteral("Button%1").arg(number), Qt::FindDirectChildrenOnly);
    if (!a)
        return false;
    a->trigger();
    return true;
}

int BusinessWindow::commandNumber(ChildCommand) const { return 0; }

void BusinessWindow::sendState(int number)
{
    // The state is recorded even when there is no shell to send it to.
    m_sentStates << number;
    if (m_shell)
        m_shell->sendState(number);
}

void BusinessWindow::attachNavigator(Dataset *list)
{
    // Attaching the same list while no view is set is a no-op; otherwise any view is dropped and
    // navigatorChanged is emitted.
    if (m_navigatorList == list && !m_navigatorView)
        return;
    m_navigatorView = nullptr;
    m_navigatorList = list;
    emit navigatorChanged(list);
}

Dataset *BusinessWindow::navigatorList() const { return m_navigatorList; }

void BusinessWindow::attachNavigatorView(QAbstractItemView *view)
{
    if (m_navigatorView == view && !m_navigatorList)
        return;
    m_navigatorList = nullptr;
    m_navigatorView = view;
    emit navigatorViewChanged(view);
}

QAbstractItemView *BusinessWindow::navigatorView() const { return m_navigatorView; }

QMenu *BusinessWindow::mainContextMenu(int which) const
{
    return m_shell ? m_shell->contextMenu(which) : nullptr;
}

void BusinessWindow::closeEvent(QCloseEvent *event)
{
    // A refused close ignores the event, so windowClosed is emitted only for accepted closes.
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    emit windowClosed();
}
