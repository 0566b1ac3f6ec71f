/*
 * Builds a category window from a CategoryDescription: each described page becomes a MasterPage
 * whose list is a tab on the left and whose record inspector is a page of a stacked panel on the
 * right, at the same index. Switching list tabs switches the stack to the same index, so the list
 * tab index is also the page index the base window asks for. The constructor gathers each page's
 * actions in page order and hands them to setPages, tying a page to the page that holds its master
 * dataset. Both opened and finishEditing put every page back to read-only and rewrite the record
 * count.
 */
#include "client/masterdata/CategoryWindow.h"

#include "engine/data/DataModule.h"
#include "client/masterdata/MasterPage.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordInspector.h"

#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

CategoryWindow::CategoryWindow(DataModule *dm, const CategoryDescription &description, QWidget *parent)
    : PagedMasterWindow(dm, description.objectName, description.caption, QStringLiteral("无记录可删除！"), parent),
      m_description(description)
{
    guardWrites(description.menuId);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_lists = new QTabWidget(splitter);
    m_lists->setObjectName(QStringLiteral("lists"));
    m_editors = new QStackedWidget(splitter);
    m_editors->setObjectName(QStringLiteral("editors"));

    // Each whole table is relinked by name alone before any page is built over it.
    for (const QString &name : description.wholeTables)
        relink(name);
    QStringList datasets;
    for (const PageDescription &d : description.pages) {
        auto *page = new MasterPage(dm, d, this);
        // The lambda reads isEditing at each check, so a page's list and editor stay put for as
        // long as the window is editing.
        page->setLocked([this] { return isEditing(); });
        m_pages << page;
        datasets << d.dataset;
        DataGrid *list = page->list(m_lists);
        m_lists->addTab(list, d.tabCaption);
        auto *pageTabs = new QTabWidget(m_editors);
        pageTabs->addTab(page->inspector(pageTabs), d.pageCaption);
        m_editors->addWidget(pageTabs);
        connect(page->dataset(), &Dataset::rowsReset, this, &CategoryWindow::refreshStatus);
        // A negative doubleClickOpens means no jump; a value of 1 makes a double-click on this
        // list switch the list tabs to the second tab.
        if (d.doubleClickOpens >= 0) {
            const int target = d.doubleClickOpens;
            connect(list, &DataGrid::rowActivated, this, [this, target] { m_lists->setCurrentIndex(target); });
        }
    }
    // The pages' own datasets come first, followed by the extra datasets of the description.
    useDatasets(datasets + description.datasets);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    int listWidth = 0;
    for (MasterPage *p : std::as_const(m_pages))
        listWidth = qMax(listWidth, p->list()->preferredWidth());
    // The left side gets the widest list plus 8 pixels and the right the rest, but never under
    // 400: a 300-wide list in a 900-wide window gives 308 and 600.
    splitter->setSizes({listWidth + 8, qMax(400, width() - listWidth)});
    setContent(splitter);
    guardTabs(m_lists);

    QList<PageActions> actions;
    for (MasterPage *page : std::as_const(m_pages)) {
        PageActions a = page->actions(this);
        // A member needs a category to belong to, or it would be listed nowhere.
        for (const MasterPage *p : std::as_const(m_pages))
            if (page->dataset()->master() && p->dataset() == page->dataset()->master()) {
                // Only a page whose dataset is exactly this page's master is taken; with no match,
                // master and noMaster stay as actions returned them.
                a.master = p->dataset();
                a.noMaster = QStringLiteral("请先选择%1！").arg(p->description().tabCaption.trimmed());
            }
        actions << a;
    }
    setPages(actions);
}

// Tabs and m_pages are filled in the same order, so the list tab index is the index into m_pages.
int CategoryWindow::currentPage() const { return m_lists->currentIndex(); }

void CategoryWindow::opened()
{
    for (MasterPage *p : std::as_const(m_pages))
        p->setEditable(false);
    m_lists->setCurrentIndex(0);
    m_editors->setCurrentIndex(0);
    refreshStatus();
    attachList();
}

void CategoryWindow::tabChanged(QTabWidget *tabs, int index)
{
    // Only the list tabs drive the stack; each inspector tab widget inside it holds a single tab.
    if (tabs != m_lists)
        return;
    m_editors->setCurrentIndex(index);
    refreshStatus();
    attachList();
}

void CategoryWindow::refreshStatus()
{
    const MasterPage *page = current();
    // With no current page, as when no tab is selected, the count shows 0.
    statusPanel(0)->setText(QStringLiteral("记录数：%1").arg(page ? page->dataset()->rowCount() : 0));
}

// Whether the save went through or not, every page goes back to read-only.
void CategoryWindow::finishEditing(bool)
{
    for (MasterPage *p : std::as_const(m_pages))
        p->setEditable(false);
    setEditingCommands(false);
    refreshStatus();
    attachList();
    sendState(FrameState::MasterSaved);
}
