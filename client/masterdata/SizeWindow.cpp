#include "client/masterdata/SizeWindow.h"

#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "client/masterdata/DatasetBinding.h"
#include "client/masterdata/MasterPage.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/RecordInspector.h"

#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

constexpr int kMostSizes = 8;

PageDescription groupDescription()
{
    PageDescription p;
    p.dataset = QStringLiteral("wwTable3");
    p.list = {{QStringLiteral("No"), QStringLiteral("尺码组编码"), 16}, {QStringLiteral("SizeGroup"), QStringLiteral("尺码组"), 35}};
    p.captions = {"尺码组编码", "尺码组", "显示标志"};
    p.required = {{QStringLiteral("No"), QStringLiteral("尺码组编号不能为空！")},
                  {QStringLiteral("SizeGroup"), QStringLiteral("尺码组名称不能为空！")}};
    p.deletePrompt = QStringLiteral("是否删除尺码组");
    p.deleteField = QStringLiteral("No");
    p.referencedBy = QStringLiteral("wwTable26");
    return p;
}

PageDescription sizeDescription()
{
    PageDescription p;
    p.dataset = QStringLiteral("wwTable25");
    p.list = {{QStringLiteral("No"), QStringLiteral("编号"), 18}, {QStringLiteral("size"), QStringLiteral("尺码"), 33}};
    p.captions = {"编号", "sizeID", "尺码", "其他标志"};
    p.hidden = {"sizeID"};
    p.required = {{QStringLiteral("No"), QStringLiteral("尺码编号不能为空！")}, {QStringLiteral("size"), QStringLiteral("尺码不能为空！")}};
    p.deletePrompt = QStringLiteral("是否删除");
    p.deleteField = QStringLiteral("No");
    return p;
}

}  // namespace

SizeWindow::SizeWindow(DataModule *dm, QWidget *parent)
    : MasterWindow(dm, QStringLiteral("TForm10"), QStringLiteral("尺码资料"), parent),
      m_groups(dataset(QStringLiteral("wwTable3"))), m_sizes(dataset(QStringLiteral("wwTable25"))),
      m_groupSizes(dataset(QStringLiteral("wwTable26"))),
      m_groupPage(new MasterPage(dm, groupDescription(), this)), m_sizePage(new MasterPage(dm, sizeDescription(), this))
{
    guardWrites(QStringLiteral("106"));
    // A group's sizes are listed by position.
    reorder(QStringLiteral("wwTable26"), QStringLiteral("no"));
    useDatasets({QStringLiteral("wwTable3"), QStringLiteral("wwTable25"), QStringLiteral("wwTable26")});
    for (MasterPage *p : {m_groupPage, m_sizePage})
        p->setLocked([this] { return isEditing(); });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_left = new QTabWidget(splitter);
    m_left->setObjectName(QStringLiteral("lists"));
    m_left->addTab(m_groupPage->list(m_left), QStringLiteral("尺码组"));
    m_left->addTab(m_sizePage->list(m_left), QStringLiteral("尺码"));

    m_right = new QStackedWidget(splitter);
    m_groupPages = new QTabWidget(m_right);
    m_groupPages->setObjectName(QStringLiteral("groupPages"));
    m_groupPages->addTab(m_groupPage->inspector(m_groupPages), QStringLiteral("尺码组资料"));
    m_groupSizeGrid = new DataGrid(m_groupPages);
    m_groupSizeGrid->setSourceModel(new DatasetModel(m_groupSizes, this));
    const int no = m_groupSizes->fieldIndex(QStringLiteral("no"));
    const int size = m_groupSizes->fieldIndex(QStringLiteral("size"));
    m_groupSizeGrid->setColumns({{no, QStringLiteral("编号"), 19}, {size, QStringLiteral("包含尺码"), 62, DataGrid::Unit::Pixels}});
    m_groupSizeGrid->setColumnReadOnly(no, true);
    m_groupSizeGrid->setEllipsis(size, [this](int) { pickSize(); });
    DatasetBinding::bindGrid(m_groupSizeGrid, m_groupSizes, [this] { return isEditing(); });
    m_groupPages->addTab(m_groupSizeGrid, QStringLiteral("包含尺码"));
    m_right->addWidget(m_groupPages);
    m_sizePages = new QTabWidget(m_right);
    m_sizePages->addTab(m_sizePage->inspector(m_sizePages), QStringLiteral("尺码资料"));
    m_right->addWidget(m_sizePages);
    connect(m_groupPage->list(), &DataGrid::rowActivated, this, [this] { m_groupPages->setCurrentIndex(1); });

    for (Dataset *ds : {m_groups, m_sizes, m_groupSizes})
        connect(ds, &Dataset::rowsReset, this, &SizeWindow::refreshStatus);

    splitter->setStretchFactor(1, 1);
    const int listWidth = qMax(groupList()->preferredWidth(), sizeList()->preferredWidth()) + 8;
    splitter->setSizes({listWidth, qMax(400, width() - listWidth)});
    setContent(splitter);
    guardTabs(m_left);
    guardTabs(m_groupPages);
}

RecordInspector *SizeWindow::groupEditor() const { return m_groupPage->inspector(); }
RecordInspector *SizeWindow::sizeEditor() const { return m_sizePage->inspector(); }
DataGrid *SizeWindow::groupList() const { return m_groupPage->list(); }
DataGrid *SizeWindow::sizeList() const { return m_sizePage->list(); }

bool SizeWindow::isEditing() const
{
    return m_groups->isEditing() || m_sizes->isEditing() || m_groupSizes->isEditing();
}

SizeWindow::Context SizeWindow::context() const
{
    if (m_left->currentIndex() == 1)
        return Context::Size;
    return m_groupPages->currentIndex() == 1 ? Context::GroupSizes : Context::Group;
}

void SizeWindow::opened()
{
    m_groupPage->setEditable(false);
    m_sizePage->setEditable(false);
    m_left->setCurrentIndex(0);
    m_right->setCurrentIndex(0);
    refreshStatus();
    attachList();
}

void SizeWindow::tabChanged(QTabWidget *tabs, int index)
{
    if (tabs == m_left)
        m_right->setCurrentIndex(index);
    refreshStatus();
    attachList();
}

void SizeWindow::refreshStatus()
{
    if (!m_left)
        return;
    const Dataset *list = m_left->currentIndex() == 1 ? m_sizes : m_groups;
    statusPanel(0)->setText(QStringLiteral("记录数：%1").arg(list->rowCount()));
}

void SizeWindow::attachList()
{
    if (isEditing()) {
        attachNavigator(nullptr);
        return;
    }
    switch (context()) {
    case Context::Group: attachNavigator(m_groups); break;
    case Context::GroupSizes: attachNavigator(m_groupSizes); break;
    case Context::Size: attachNavigator(m_sizes); break;
    }
}

void SizeWindow::startEditing()
{
    setEditingCommands(true);
    attachNavigator(nullptr);
    refreshStatus();
    sendState(12);
}

void SizeWindow::finishEditing()
{
    m_groupPage->setEditable(false);
    m_sizePage->setEditable(false);
    m_groupSizeGrid->setEditable(false);
    setEditingCommands(false);
    refreshStatus();
    attachList();
    sendState(13);
}

void SizeWindow::openSizeCell()
{
    // The size is picked with the cell's "…" button.
    const QModelIndex cell = m_groupSizeGrid->model()->index(DatasetBinding::displayRow(m_groupSizes),
                                                             m_groupSizes->fieldIndex(QStringLiteral("size")));
    m_groupSizeGrid->setCurrentIndex(cell);
    m_groupSizeGrid->edit(cell);
    m_groupSizeGrid->setFocus();
}

void SizeWindow::add()
{
    if (isEditing())
        return;
    switch (context()) {
    case Context::Group:
        if (!m_groups->append())
            return;
        m_groupPage->setEditable(true);
        groupEditor()->focusFirst();
        break;
    case Context::GroupSizes: {
        if (m_groups->currentRow() < 0) {
            Prompt::info(QStringLiteral("请先选择尺码组！"), Prompt::defaultCaption(), this);
            return;
        }
        // Count what is stored now, not what the list showed.
        m_groupSizes->refresh();
        const int n = m_groupSizes->rowCount();
        if (n >= kMostSizes) {
            Prompt::info(QStringLiteral("尺码组数量不能超过8！"), Prompt::defaultCaption(), this);
            return;
        }
        if (!m_groupSizes->append())
            return;
        m_groupSizes->setValue(QStringLiteral("no"), n + 1);
        m_groupSizeGrid->setEditable(true);
        startEditing();
        openSizeCell();
        return;
    }
    case Context::Size: {
        const int n = m_sizes->rowCount();
        if (!m_sizes->append())
            return;
        m_sizes->setValue(QStringLiteral("No"), n + 1);
        m_sizes->setValue(QStringLiteral("sizeID"), n + 1);
        m_sizePage->setEditable(true);
        sizeEditor()->reload();
        sizeEditor()->focusFirst();
        break;
    }
    }
    startEditing();
}

void SizeWindow::modify()
{
    if (isEditing())
        return;
    switch (context()) {
    case Context::Group:
        if (!m_groups->edit())
            return;
        m_groupPage->setEditable(true);
        groupEditor()->focusFirst();
        break;
    case Context::GroupSizes:
        if (!m_groupSizes->edit())
            return;
        m_groupSizeGrid->setEditable(true);
        startEditing();
        openSizeCell();
        return;
    case Context::Size:
        if (!m_sizes->edit())
            return;
        m_sizePage->setEditable(true);
        sizeEditor()->focusFirst();
        break;
    }
    startEditing();
}

void SizeWindow::save()
{
    MasterPage *page = m_groups->isEditing() ? m_groupPage : m_sizes->isEditing() ? m_sizePage : nullptr;
    Dataset *ds = page ? page->dataset() : m_groupSizes;
    if (!ds->isEditing())
        return;
    if (page) {
        page->inspector()->commit();
        if (const QString missing = page->missingItem(); !missing.isEmpty()) {
            Prompt::info(missing, Prompt::defaultCaption(), this);
            return;
        }
    } else {
        m_groupSizeGrid->commitEditor();
        if (Dataset::valueText(m_groupSizes->value(QStringLiteral("size"))).isEmpty()) {
            Prompt::info(QStringLiteral("尺码组尺码不能为空！"), Prompt::defaultCaption(), this);
            return;
        }
    }
    if (!ds->post())
        return;
    finishEditing();
    (page ? page->list() : m_groupSizeGrid)->setFocus();
}

void SizeWindow::cancel()
{
    if (!isEditing())
        return;
    m_groupSizeGrid->setEditable(false);
    MasterPage *page = m_groups->isEditing() ? m_groupPage : m_sizes->isEditing() ? m_sizePage : nullptr;
    for (Dataset *ds : {m_groups, m_sizes, m_groupSizes})
        ds->cancel();
    finishEditing();
    // Out of the record fields, so the next shortcut is not taken by one of them.
    (page ? page->list() : m_groupSizeGrid)->setFocus();
}

void SizeWindow::remove()
{
    if (isEditing())
        return;
    const Context c = context();
    Dataset *ds = c == Context::Group ? m_groups : c == Context::Size ? m_sizes : m_groupSizes;
    if (ds->isEmpty()) {
        Prompt::info(QStringLiteral("无记录可删除！"), Prompt::defaultCaption(), this);
        return;
    }
    const QString question = c == Context::Group ? m_groupPage->deleteQuestion()
                             : c == Context::Size
                                 ? m_sizePage->deleteQuestion()
                                 : QStringLiteral("是否删除尺码组尺码") + Dataset::valueText(m_groupSizes->value(QStringLiteral("no")))
                                       + QStringLiteral("？");
    if (!Prompt::confirm(question, Prompt::defaultCaption(), this))
        return;
    if (c == Context::Group) {
        m_groupSizes->refresh();
        if (!m_groupSizes->isEmpty()) {
            Prompt::info(QStringLiteral("数据已被引用，不能删除！"), Prompt::defaultCaption(), this);
            return;
        }
    }
    if (!ds->remove())
        Prompt::error(ds->lastError().message(), this);
    refreshStatus();
    attachList();
}

void SizeWindow::pickSize()
{
    if (!m_groupSizes->isEditing())
        return;
    DatasetModel model(m_sizes);
    const int no = m_sizes->fieldIndex(QStringLiteral("No"));
    const int size = m_sizes->fieldIndex(QStringLiteral("size"));
    const int sizeId = m_sizes->fieldIndex(QStringLiteral("sizeID"));
    LookupDialog dialog(&model, {{no, QStringLiteral("编号"), 8}, {size, QStringLiteral("尺码"), 12}}, this);
    dialog.setSearchLabel(QStringLiteral("输入关键字"));
    dialog.setSearchColumn(size);
    dialog.positionOn(sizeId, m_groupSizes->value(QStringLiteral("sizeid")));
    const int row = dialog.choose();
    if (row < 0)
        return;
    m_groupSizes->setValue(QStringLiteral("size"), m_sizes->valueAt(row, size));
    m_groupSizes->setValue(QStringLiteral("sizeid"), m_sizes->valueAt(row, sizeId));
    m_groupSizeGrid->viewport()->update();
}
