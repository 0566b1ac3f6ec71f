/*
 * Builds a vertical bar of group header buttons, each followed by an icon list, of which only the
 * open group's list is shown. That list takes the spare height. A header click goes to openGroup,
 * and an item click goes to activate, which emits itemActivated only for an enabled item. The bar
 * filters its own lists' events. A resize of a list's viewport restretches that list's items to
 * the new width, and Enter on a list's current item activates it as a click does. Groups and items
 * are addressed by index, and indexes outside the bar are ignored or give empty results.
 */
#include "platform/ui/NavBar.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NavBar::NavBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

int NavBar::addGroup(const QString &caption)
{
    // The new group's index is the count before it is appended, so groups number 0, 1, 2 in the
    // order added; the lambdas below capture it by value.
    const int index = int(m_groups.size());
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("navGroup%1").arg(index));
    button->setFixedHeight(20);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, [this, index] { openGroup(index); });

    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("navItems%1").arg(index));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(32, 32));
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setCursor(Qt::PointingHandCursor);
    list->setStyleSheet(QStringLiteral("QListWidget { background: #6d7f9f; color: white; }"
                                       "QListWidget::item:disabled { color: #3e4a60; }"
                                       "QListWidget::item:selected { background: #4b5d7e; }"));
    // The filter goes on both: key presses arrive at the list itself and resize events at its
    // viewport, and eventFilter tells them apart by the watched object.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // Lists start hidden; openGroup shows the one belonging to the open group.
    list->hide();
    connect(list, &QListWidget::itemClicked, this,
            [this, index, list](QListWidgetItem *item) { activate(index, list->row(item)); });

    m_layout->addWidget(button);
    // Stretch 1 gives the list all height left over, while every button keeps its fixed 20 pixels.
    m_layout->addWidget(list, 1);
    m_groups.append({button, list});
    // The first group added opens at once, and later ones stay closed until opened.
    if (m_open < 0)
        openGroup(index);
    return index;
}

int NavBar::addItem(int group, const QString &caption, const QIcon &icon)
{
    if (group < 0 || group >= m_groups.size())
        return -1;
    QListWidget *list = m_groups[group].list;
    // Constructing the item with its list appends it, so its position is count - 1.
    auto *item = new QListWidgetItem(icon, caption, list);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The width is taken from the viewport as it is now; eventFilter updates every item's hint
    // when the viewport is resized.
    item->setSizeHint(itemSize(list));
    return list->count() - 1;
}

int NavBar::itemCount(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups[group].list->count() : 0;
}

bool NavBar::hasItem(int group, int position) const { return position >= 0 && position < itemCount(group); }

QString NavBar::itemText(int group, int position) const
{
    return hasItem(group, position) ? m_groups[group].list->item(position)->text() : QString();
}

void NavBar::setItemEnabled(int group, int position, bool enabled)
{
    if (!hasItem(group, position))
        return;
    QListWidgetItem *item = m_groups[group].list->item(position);
    // Only ItemIsEnabled is toggled and the other flags are kept; a disabled item draws in the
    // darker disabled colour and activate refuses it.
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

bool NavBar::isItemEnabled(int group, int position) const
{
    return hasItem(group, position) && (m_groups[group].list->item(position)->flags() & Qt::ItemIsEnabled);
}

void NavBar::openGroup(int group)
{
    // Opening the group already open does nothing, so a header click never closes its own group.
    if (group < 0 || group >= m_groups.size() || group == m_open)
        return;
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups[i].list->setVisible(i == group);
    m_open = group;
}

void NavBar::clearSelection()
{
    for (const Group &g : std::as_const(m_groups)) {
        g.list->clearSelection();
        // Clearing the current item as well leaves currentRow at -1, so Enter in eventFilter then
        // activates nothing.
        g.list->setCurrentItem(nullptr);
    }
}

bool NavBar::activate(int group, int position)
{
    // isItemEnabled also checks both indexes, so an unknown group or position returns false
    // without emitting.
    if (!isItemEnabled(group, position))
        return false;
    emit itemActivated(group, position);
    return true;
}

QSize NavBar::itemSize(QListWidget *list)
{
    // As wide as the bar, so icon and caption sit in its middle.
    return QSize(qMax(48, list->viewport()->width() - 2), 62);
}

bool NavBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        for (const Group &g : std::as_const(m_groups))
            if (g.list->viewport() == watched) {
                const QSize size = itemSize(g.list);
                for (int i = 0; i < g.list->count(); ++i)
                    g.list->item(i)->setSizeHint(size);
            }
    // Enter on the current item opens it, as a click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < m_groups.size(); ++i)
                if (m_groups[i].list == watched && m_groups[i].list->currentRow() >= 0) {
                    activate(i, m_groups[i].list->currentRow());
                    // Returning true consumes the key so the list does not handle Enter as well.
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}
