/*
 * Remembers the last page it let through. When the locked callback answers true, it puts the tab
 * widget back on that page before showing the notice.
 */
#include "client/frame/TabGuard.h"

#include "platform/ui/Prompt.h"

#include <QSignalBlocker>
#include <QTabWidget>

TabGuard::TabGuard(QTabWidget *tabs, QWidget *window, std::function<bool()> locked, QString notice)
    : QObject(tabs), m_tabs(tabs), m_window(window), m_locked(std::move(locked)), m_notice(std::move(notice)), m_page(tabs->currentIndex())
{
    connect(tabs, &QTabWidget::currentChanged, this, &TabGuard::currentChanged);
}

void TabGuard::currentChanged(int index)
{
    if (index == m_page)
        return;
    if (m_locked && m_locked()) {
        {
            // Blocking the widget's signals stops the switch back from re-entering currentChanged
            // and from reaching other listeners.
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_page);
        }
        Prompt::info(m_notice, Prompt::defaultCaption(), m_window);
        return;
    }
    m_page = index;
    emit changed(index);
}
