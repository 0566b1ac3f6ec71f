/*
 * Business-window base: numbered QActions are its commands, made on demand by command() and fired
 * by runCommand(). sendState() records a state number and triggers the matching action on the
 * top-level "TForm4" window. attachNavigator() tracks the list for the record navigator and
 * announces changes. closeEvent() lets closeQuery() veto a close, and emits windowClosed() only
 * when the close goes ahead.
 */
#include "client/mainwindow/BusinessWindow.h"

#include "client/datamodule/Dataset.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>

BusinessWindow::BusinessWindow(const QString &objectName, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // The widget deletes itself once a close is accepted, so holders must not keep a raw pointer
    // past windowClosed().
    setAttribute(Qt::WA_DeleteOnClose);
}

QAction *BusinessWindow::command(int number)
{
    const QString name = QStringLiteral("Button%1").arg(number);
    // Only direct children are searched, so asking twice for a number returns the same action and
    // never makes a duplicate.
    if (auto *a = findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
        return a;
    auto *a = new QAction(this);
    a->setObjectName(name);
    return a;
}

// Unlike command(), this never creates an action: a number the window never made gives false and
// nothing runs.
bool BusinessWindow::runCommand(int number)
{
    auto *a = findChild<QAction *>(QStringLiteral("Button%1").arg(number), Qt::FindDirectChildrenOnly);
    if (!a)
        return false;
    a->trigger();
    return true;
}

void BusinessWindow::sendState(int number)
{
    // Recorded before the lookup, so tests see every number even without a main window. Only the
    // first "TForm4" is used, and a number it has no action for is dropped silently.
    m_sentStates << number;
    // The main window is "TForm4"; in tests there is none.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != u"TForm4")
            continue;
        if (auto *a = w->findChild<QAction *>(QStringLiteral("Button%1").arg(number), Qt::FindDirectChildrenOnly))
            a->trigger();
        return;
    }
}

void BusinessWindow::attachNavigator(Dataset *list)
{
    // Re-attaching the same list emits nothing. Being a QPointer, the stored list reads as nullptr
    // once that Dataset is destroyed.
    if (m_navigatorList == list)
        return;
    m_navigatorList = list;
    emit navigatorChanged(list);
}

Dataset *BusinessWindow::navigatorList() const { return m_navigatorList; }

QMenu *BusinessWindow::mainContextMenu(int which)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"TForm4")
            return w->findChild<QMenu *>(QStringLiteral("PopupMenu%1").arg(which));
    return nullptr;
}

void BusinessWindow::closeEvent(QCloseEvent *event)
{
    // A refusing closeQuery keeps the window open and emits nothing.
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    emit windowClosed();
}
