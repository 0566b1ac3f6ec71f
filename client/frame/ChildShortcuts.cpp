/*
 * Filters every application event, acting only on ShortcutOverride events for widgets in the
 * watched window. When an enabled direct-child action of that window has the pressed key, the
 * override is declined so Qt sends the key to the shortcut instead of the focused editor.
 */
#include "client/frame/ChildShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

ChildShortcuts::ChildShortcuts(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

ChildShortcuts::~ChildShortcuts() { qApp->removeEventFilter(this); }

bool ChildShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog is its own window(), so its keys are left alone here.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction *action : m_window->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            // Not overridden: the shortcut goes to the command.
            event->ignore();
            return true;
        }
    }
    return false;
}
