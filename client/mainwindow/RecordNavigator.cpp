/*
 * Drives four navigation actions against whichever source was attached last: a Dataset, moved
 * through its own first, prior, next and last calls, or an item view, moved by setting its current
 * index. setList and setView both detach first, so only one source and its connections are live at
 * a time. Each change signal of that source calls update, which enables the actions from the
 * current position.
 */
#include "client/mainwindow/RecordNavigator.h"

#include "engine/data/Dataset.h"
#include "client/mainwindow/Pictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QToolBar>
#include <QToolButton>

RecordNavigator::RecordNavigator(QObject *parent) : QObject(parent)
{
    // The step codes handed to move are -2, -1, 1 and 2.
    m_first = make("navigatorFirst", QStringLiteral("第一条"), int(ToolPicture::First));
    m_prior = make("navigatorPrior", QStringLiteral("上一条"), int(ToolPicture::Prior));
    m_next = make("navigatorNext", QStringLiteral("下一条"), int(ToolPicture::Next));
    m_last = make("navigatorLast", QStringLiteral("最后一条"), int(ToolPicture::Last));
    connect(m_first, &QAction::triggered, this, [this] { move(-2); });
    connect(m_prior, &QAction::triggered, this, [this] { move(-1); });
    connect(m_next, &QAction::triggered, this, [this] { move(1); });
    connect(m_last, &QAction::triggered, this, [this] { move(2); });
    // Nothing is attached yet, so this leaves all four actions disabled.
    update();
}

QAction *RecordNavigator::make(const char *name, const QString &text, int picture)
{
    // The actions are parented to the navigator's parent, which owns them, not to the navigator
    // itself.
    auto *a = new QAction(Pictures::tool(static_cast<ToolPicture>(picture)), text, parent());
    a->setObjectName(QLatin1String(name));
    a->setToolTip(text);
    return a;
}

void RecordNavigator::addTo(QToolBar *toolBar)
{
    // Each action must be added before widgetForAction can return its button; an action shown by
    // something other than a QToolButton gets no auto-repeat.
    for (QAction *a : {m_first, m_prior, m_next, m_last}) {
        toolBar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(a))) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(500);
            button->setAutoRepeatInterval(100);
        }
    }
}

void RecordNavigator::detach()
{
    // Cutting the old source's connections first keeps its later signals from refreshing the
    // buttons once another source is attached.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_list = nullptr;
    m_view = nullptr;
}

void RecordNavigator::setList(Dataset *list)
{
    detach();
    m_list = list;
    if (list) {
        m_connections << connect(list, &Dataset::currentChanged, this, &RecordNavigator::update)
                      << connect(list, &Dataset::rowsReset, this, &RecordNavigator::update)
                      << connect(list, &Dataset::countChanged, this, &RecordNavigator::update)
                      << connect(list, &Dataset::stateChanged, this, &RecordNavigator::update)
                      << connect(list, &QObject::destroyed, this, &RecordNavigator::update);
    }
    // Refreshing here means a null list leaves all four actions disabled.
    update();
}

Dataset *RecordNavigator::list() const { return m_list; }

void RecordNavigator::setView(QAbstractItemView *view)
{
    detach();
    m_view = view;
    if (view && view->model()) {
        QAbstractItemModel *model = view->model();
        // The current row, resets, insertions and removals can each change whether the first or
        // last row is current, so each of them refreshes the buttons.
        m_connections << connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecordNavigator::update)
                      << connect(model, &QAbstractItemModel::modelReset, this, &RecordNavigator::update)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, &RecordNavigator::update)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, &RecordNavigator::update)
                      << connect(view, &QObject::destroyed, this, &RecordNavigator::update);
    }
    update();
}

QAbstractItemView *RecordNavigator::view() const { return m_view; }

// step: -2 first, -1 prior, 1 next, 2 last.
void RecordNavigator::move(int step)
{
    if (m_list) {
        switch (step) {
        case -2: m_list->first(); break;
        case -1: m_list->prior(); break;
        case 1: m_list->next(); break;
        // Any step other than -2, -1 and 1 goes to the last record.
        default: m_list->last(); break;
        }
        return;
    }
    if (!m_view || !m_view->model())
        return;
    const int rows = m_view->model()->rowCount();
    const QModelIndex current = m_view->currentIndex();
    // Example with 5 rows: step 1 from row 4 gives qBound(0, 5, 4) = 4, staying on the last row;
    // with no current index (row -1), step 1 gives row 0 and step -1 is clamped to row 0.
    const int row = step == -2 ? 0 : step == 2 ? rows - 1 : qBound(0, current.row() + step, rows - 1);
    if (rows == 0)
        return;
    // Keeps the current column, or column 0 when nothing is current; scrollTo then brings the
    // target row into sight.
    const QModelIndex target = m_view->model()->index(row, current.isValid() ? current.column() : 0);
    m_view->setCurrentIndex(target);
    m_view->scrollTo(target);
}

void RecordNavigator::update()
{
    bool usable = false;
    bool atFirst = true;
    bool atLast = true;
    if (m_list) {
        // Moving while a row is edited would post it behind the window's back.
        usable = m_list->isOpen() && !m_list->isEmpty() && !m_list->isEditing();
        atFirst = usable && m_list->atFirst();
        atLast = usable && m_list->atLast();
    } else if (m_view && m_view->model()) {
        const int rows = m_view->model()->rowCount();
        const int row = m_view->currentIndex().row();
        usable = rows > 0;
        // With no current index the row is -1, so neither end counts as reached and all four
        // actions stay enabled while there are rows.
        atFirst = row == 0;
        atLast = row == rows - 1;
    }
    // First and prior share one condition, next and last the other: at row 0 of 3 rows only next
    // and last are enabled.
    m_first->setEnabled(usable && !atFirst);
    m_prior->setEnabled(usable && !atFirst);
    m_next->setEnabled(usable && !atLast);
    m_last->setEnabled(usable && !atLast);
}
