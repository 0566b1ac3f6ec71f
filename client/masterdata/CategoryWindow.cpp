#include "client/masterdata/CategoryWindow.h"

#include "engine/data/DataModule.h"
#include "client/masterdata/MasterPage.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/RecordInspector.h"

#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

CategoryWindow::CategoryWindow(DataModule *dm, const CategoryDescription &description, QWidget *parent)
    : MasterWindow(dm, description.objectName, description.caption, parent), m_description(description)
{
    guardWrites(description.menuId);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_lists = new QTabWidget(splitter);
    m_lists->setObjectName(QStringLiteral("lists"));
    m_editors = new QStackedWidget(splitter);
    m_editors->setObjectName(QStringLiteral("editors"));

    for (const QString &name : description.wholeTables)
        relink(name);
    QStringList datasets;
    for (const PageDescription &d : description.pages) {
        auto *page = new MasterPage(dm, d, this);
        page->setLocked([this] { return isEditing(); });
        m_pages << page;
        datasets << d.dataset;
        DataGrid *list = page->list(m_lists);
        m_lists->addTab(list, d.tabCaption);
        auto *pageTabs = new QTabWidget(m_editors);
        pageTabs->addTab(page->inspector(pageTabs), d.pageCaption);
        m_editors->addWidget(pageTabs);
        connect(page->dataset(), &Dataset::rowsReset, this, &CategoryWindow::refreshStatus);
        if (d.doubleClickOpens >= 0) {
            const int target = d.doubleClickOpens;
            connect(list, &DataGrid::rowActivated, this, [this, target] { m_lists->setCurrentIndex(target); });
        }
    }
    useDatasets(datasets + description.datasets);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    int listWidth = 0;
    for (MasterPage *p : std::as_const(m_pages))
        listWidth = qMax(listWidth, p->list()->preferredWidth());
    splitter->setSizes({listWidth + 8, qMax(400, width() - listWidth)});
    setContent(splitter);
    guardTabs(m_lists);
}

int CategoryWindow::currentPage() const { return m_lists->currentIndex(); }

bool CategoryWindow::isEditing() const
{
    for (const MasterPage *p : m_pages)
        if (p->dataset()->isEditing())
            return true;
    return false;
}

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
    if (tabs != m_lists)
        return;
    m_editors->setCurrentIndex(index);
    refreshStatus();
    attachList();
}

void CategoryWindow::refreshStatus()
{
    const MasterPage *page = current();
    statusPanel(0)->setText(QStringLiteral("记录数：%1").arg(page ? page->dataset()->rowCount() : 0));
}

void CategoryWindow::attachList()
{
    const MasterPage *page = current();
    attachNavigator(page && !isEditing() ? page->dataset() : nullptr);
}

QString CategoryWindow::missingMaster(MasterPage *page) const
{
    // A member needs a category to belong to, or it would be listed nowhere.
    const Dataset *master = page->dataset()->master();
    if (!master)
        return {};
    for (const MasterPage *p : m_pages)
        if (p->dataset() == master && master->currentRow() < 0)
            return QStringLiteral("请先选择%1！").arg(p->description().tabCaption.trimmed());
    return {};
}

void CategoryWindow::startEditing(MasterPage *page)
{
    page->setEditable(true);
    attachNavigator(nullptr);
    setEditingCommands(true);
    page->inspector()->focusFirst();
    refreshStatus();
    sendState(FrameState::MasterEdited);
}

void CategoryWindow::finishEditing(MasterPage *page)
{
    page->setEditable(false);
    page->list()->setFocus();
    setEditingCommands(false);
    refreshStatus();
    attachList();
    sendState(FrameState::MasterSaved);
}

void CategoryWindow::add()
{
    MasterPage *page = current();
    if (!page || isEditing())
        return;
    if (const QString missing = missingMaster(page); !missing.isEmpty()) {
        Prompt::info(missing, Prompt::defaultCaption(), this);
        return;
    }
    if (!page->dataset()->append())
        return;
    startEditing(page);
}

void CategoryWindow::modify()
{
    MasterPage *page = current();
    if (!page || isEditing() || !page->dataset()->edit())
        return;
    startEditing(page);
}

void CategoryWindow::save()
{
    MasterPage *page = current();
    if (!page || !page->dataset()->isEditing())
        return;
    page->inspector()->commit();
    if (const QString missing = page->missingItem(); !missing.isEmpty()) {
        Prompt::info(missing, Prompt::defaultCaption(), this);
        return;
    }
    // A refused post has been reported by the data module; the row stays.
    if (!page->dataset()->post())
        return;
    finishEditing(page);
}

void CategoryWindow::cancel()
{
    MasterPage *page = current();
    if (!page || !page->dataset()->isEditing())
        return;
    page->dataset()->cancel();
    finishEditing(page);
}

void CategoryWindow::remove()
{
    MasterPage *page = current();
    if (!page || isEditing())
        return;
    Dataset *ds = page->dataset();
    if (ds->isEmpty()) {
        Prompt::info(QStringLiteral("无记录可删除！"), Prompt::defaultCaption(), this);
        return;
    }
    if (!Prompt::confirm(page->deleteQuestion(), Prompt::defaultCaption(), this))
        return;
    if (const QString members = page->description().referencedBy; !members.isEmpty()) {
        Dataset *memberList = dataModule()->dataset(members);
        memberList->refresh();
        if (!memberList->isEmpty()) {
            Prompt::info(QStringLiteral("数据已被引用，不能删除！"), Prompt::defaultCaption(), this);
            return;
        }
    }
    if (!ds->remove())
        Prompt::error(ds->lastError().message(), this);
    refreshStatus();
    attachList();
}
