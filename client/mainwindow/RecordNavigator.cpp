#include "client/mainwindow/RecordNavigator.h"

#include "client/datamodule/Dataset.h"
#include "client/mainwindow/Pictures.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

RecordNavigator::RecordNavigator(QObject *parent) : QObject(parent)
{
    m_first = make("navigatorFirst", QStringLiteral("第一条"), int(ToolPicture::First));
    m_prior = make("navigatorPrior", QStringLiteral("上一条"), int(ToolPicture::Prior));
    m_next = make("navigatorNext", QStringLiteral("下一条"), int(ToolPicture::Next));
    m_last = make("navigatorLast", QStringLiteral("最后一条"), int(ToolPicture::Last));
    connect(m_first, &QAction::triggered, this, [this] { if (m_list) m_list->first(); });
    connect(m_prior, &QAction::triggered, this, [this] { if (m_list) m_list->prior(); });
    connect(m_next, &QAction::triggered, this, [this] { if (m_list) m_list->next(); });
    connect(m_last, &QAction::triggered, this, [this] { if (m_list) m_list->last(); });
    update();
}

QAction *RecordNavigator::make(const char *name, const QString &text, int picture)
{
    auto *a = new QAction(Pictures::tool(static_cast<ToolPicture>(picture)), text, parent());
    a->setObjectName(QLatin1String(name));
    a->setToolTip(text);
    return a;
}

void RecordNavigator::addTo(QToolBar *toolBar)
{
    for (QAction *a : {m_first, m_prior, m_next, m_last}) {
        toolBar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(a))) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(500);
            button->setAutoRepeatInterval(100);
        }
    }
}

void RecordNavigator::setList(Dataset *list)
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_list = list;
    if (list) {
        m_connections << connect(list, &Dataset::currentChanged, this, &RecordNavigator::update)
                      << connect(list, &Dataset::rowsReset, this, &RecordNavigator::update)
                      << connect(list, &Dataset::countChanged, this, &RecordNavigator::update)
                      << connect(list, &Dataset::stateChanged, this, &RecordNavigator::update)
                      << connect(list, &QObject::destroyed, this, &RecordNavigator::update);
    }
    update();
}

Dataset *RecordNavigator::list() const { return m_list; }

void RecordNavigator::update()
{
    // Moving while a row is edited would post it behind the window's back.
    const bool usable = m_list && m_list->isOpen() && !m_list->isEmpty() && !m_list->isEditing();
    m_first->setEnabled(usable && !m_list->atFirst());
    m_prior->setEnabled(usable && !m_list->atFirst());
    m_next->setEnabled(usable && !m_list->atLast());
    m_last->setEnabled(usable && !m_list->atLast());
}
