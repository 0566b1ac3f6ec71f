/*
 * The sizes window lists groups and sizes on the left tabs. The right stack shows either the group
 * pages (the record editor and a grid of the group's sizes) or the size editor. Three PageActions
 * drive the commands: group, group sizes and size. The group-size page has its own hooks for
 * numbering, the eight-row limit, picking the size through a lookup, and storing. currentPage
 * chooses the page from the left tab and the group tab, and tabChanged keeps the right stack and
 * the navigator in step.
 */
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

// With eight rows stored, adding a ninth is refused.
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
    // A group that wwTable26 rows refer to is not deleted.
    p.referencedBy = QStringLiteral("wwTable26");
    return p;
}

PageDescription sizeDescription()
{
    PageDescription p;
    p.dataset = QStringLiteral("wwTable25");
    p.list = {{QStringLiteral("No"), QStringLiteral("编号"), 18}, {QStringLiteral("size"), QStringLiteral("尺码"), 33}};
    p.captions = {"编号", "sizeID", "尺码", "其他标志"};
    // Filled by the added hook, not typed.
    p.hidden = {"sizeID"};
    p.required = {{QStringLiteral("No"), QStringLiteral("尺码编号不能为空！")}, {QStringLiteral("size"), QStringLiteral("尺码不能为空！")}};
    p.deletePrompt = QStringLiteral("是否删除");
    p.deleteField = QStringLiteral("No");
    return p;
}

}  // namespace

SizeWindow::SizeWindow(DataModule *dm, QWidget *parent)
    : PagedMasterWindow(dm, QStringLiteral("TForm10"), QStringLiteral("尺码资料"), QStringLiteral("无记录可删除！"), parent),
      m_groups(dataset(QStringLiteral("wwTable3"))), m_sizes(dataset(QStringLiteral("wwTable25"))),
      m_groupSizes(dataset(QStringLiteral("wwTable26"))),
      m_groupPage(new MasterPage(dm, groupDescription(), this)), m_sizePage(new MasterPage(dm, sizeDescription(), this))
{
    guardWrites(QStringLiteral("106"));
    // A group's sizes are listed by position.
    reorder(QStringLiteral("wwTable26"), QStringLiteral("no"));
    useDatasets({QStringLiteral("wwTable3"), QStringLiteral("wwTable25"), QStringLiteral("wwTable26")});
    // The lists may not move their datasets while any page edits a row.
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
    // Columns are field indexes of wwTable26. no is read-only and the added hook sets it; the size
    // cell's ellipsis button opens pickSize.
    m_groupSizeGrid->setColumnReadOnly(no, true);
    m_groupSizeGrid->setEllipsis(size, [this](int) { pickSize(); });
    DatasetBinding::bindGrid(m_groupSizeGrid, m_groupSizes, [this] { return isEditing(); });
    m_groupPages->addTab(m_groupSizeGrid, QStringLiteral("包含尺码"));
    m_right->addWidget(m_groupPages);
    m_sizePages = new QTabWidget(m_right);
    m_sizePages->addTab(m_sizePage->inspector(m_sizePages), QStringLiteral("尺码资料"));
    m_right->addWidget(m_sizePages);
    // Activating a group row shows its sizes tab.
    connect(m_groupPage->list(), &DataGrid::rowActivated, this, [this] { m_groupPages->setCurrentIndex(1); });

    PageActions sizes = m_sizePage->actions(this);
    // A new size takes the next number, as its code and as its id.
    sizes.beforeAdd = [this] {
        // Counted before append, so the row being added is not included: with 12 sizes stored, the
        // new one gets 13 as both No and sizeID.
        m_nextNo = m_sizes->rowCount() + 1;
        return true;
    };
    sizes.added = [this] {
        m_sizes->setValue(QStringLiteral("No"), m_nextNo);
        m_sizes->setValue(QStringLiteral("sizeID"), m_nextNo);
        // Reloaded so the editor shows the values just set.
        sizeEditor()->reload();
    };
    // Same order as currentPage counts: group, group sizes, size.
    setPages({m_groupPage->actions(this), groupSizesPage(), sizes});

    // Any reset of the three lists updates the record count.
    for (Dataset *ds : {m_groups, m_sizes, m_groupSizes})
        connect(ds, &Dataset::rowsReset, this, &SizeWindow::refreshStatus);

    splitter->setStretchFactor(1, 1);
    // The lists get the wider of the two preferred widths plus 8 pixels; the editors get the rest,
    // but at least 400.
    const int listWidth = qMax(groupList()->preferredWidth(), sizeList()->preferredWidth()) + 8;
    splitter->setSizes({listWidth, qMax(400, width() - listWidth)});
    setContent(splitter);
    // Refused tab changes keep the shown page fixed during an edit.
    guardTabs(m_left);
    guardTabs(m_groupPages);
}

PageActions SizeWindow::groupSizesPage()
{
    PageActions a;
    a.dataset = m_groupSizes;
    a.home = m_groupSizeGrid;
    a.homeAfterSave = true;
    a.master = m_groups;
    a.noMaster = QStringLiteral("请先选择尺码组！");
    a.beforeAdd = [this] {
        // Count what is stored now, not what the list showed.
        m_groupSizes->refresh();
        const int n = m_groupSizes->rowCount();
        if (n >= kMostSizes) {
            Prompt::info(QStringLiteral("尺码组数量不能超过8！"), Prompt::defaultCaption(), this);
            return false;
        }
        // With 3 sizes in the group, the new row gets no 4.
        m_nextNo = n + 1;
        return true;
    };
    a.added = [this] { m_groupSizes->setValue(QStringLiteral("no"), m_nextNo); };
    a.openEditor = [this] {
        m_groupSizeGrid->setEditable(true);
        openSizeCell();
    };
    a.store = [this] {
        // The open cell editor is committed first so the empty-size test sees its value. A failed
        // post returns false and editing goes on.
        m_groupSizeGrid->commitEditor();
        if (Dataset::valueText(m_groupSizes->value(QStringLiteral("size"))).isEmpty()) {
            Prompt::info(QStringLiteral("尺码组尺码不能为空！"), Prompt::defaultCaption(), this);
            return false;
        }
        return m_groupSizes->post().ok();
    };
    a.deleteQuestion = [this] {
        // Asks about the current row's no, its position in the group.
        return QStringLiteral("是否删除尺码组尺码") + Dataset::valueText(m_groupSizes->value(QStringLiteral("no"))) + QStringLiteral("？");
    };
    a.erase = [this] {
        if (const db::Result r = m_groupSizes->remove(); !r)
            Prompt::error(r.message(), this);
        return true;
    };
    return a;
}

RecordInspector *SizeWindow::groupEditor() const { return m_groupPage->inspector(); }
RecordInspector *SizeWindow::sizeEditor() const { return m_sizePage->inspector(); }
DataGrid *SizeWindow::groupList() const { return m_groupPage->list(); }
DataGrid *SizeWindow::sizeList() const { return m_sizePage->list(); }

int SizeWindow::currentPage() const
{
    // The size tab on the left means the size page. Otherwise the group's right tab chooses the
    // group record (tab 0) or its sizes (tab 1).
    if (m_left->currentIndex() == 1)
        return int(Context::Size);
    return m_groupPages->currentIndex() == 1 ? int(Context::GroupSizes) : int(Context::Group);
}

void SizeWindow::opened()
{
    // Editors start read-only on the first list and page, then status and navigator follow.
    m_groupPage->setEditable(false);
    m_sizePage->setEditable(false);
    m_left->setCurrentIndex(0);
    m_right->setCurrentIndex(0);
    refreshStatus();
    attachList();
}

void SizeWindow::tabChanged(QTabWidget *tabs, int index)
{
    // Only the left tabs switch the right stack, index for index.
    if (tabs == m_left)
        m_right->setCurrentIndex(index);
    refreshStatus();
    attachList();
}

void SizeWindow::refreshStatus()
{
    // Does nothing until the left tab widget exists.
    if (!m_left)
        return;
    // Counts the list shown on the left; the group's sizes are never counted here.
    const Dataset *list = m_left->currentIndex() == 1 ? m_sizes : m_groups;
    statusPanel(0)->setText(QStringLiteral("记录数：%1").arg(list->rowCount()));
}

void SizeWindow::closeCellEditors() { m_groupSizeGrid->setEditable(false); }

// The stored flag is unused, so save and cancel end alike: every editor read-only, commands back
// to browsing, and the saved state sent.
void SizeWindow::finishEditing(bool)
{
    m_groupPage->setEditable(false);
    m_sizePage->setEditable(false);
    m_groupSizeGrid->setEditable(false);
    setEditingCommands(false);
    refreshStatus();
    attachList();
    sendState(FrameState::MasterSaved);
}

void SizeWindow::openSizeCell()
{
    // The size is picked with the cell's "…" button.
    const QModelIndex cell = m_groupSizeGrid->model()->index(DatasetBinding::displayRow(m_groupSizes),
                                                             m_groupSizes->fieldIndex(QStringLiteral("size")));
    // Selects and opens the size cell of the current group-size row, at its display row, then
    // focuses the grid.
    m_groupSizeGrid->setCurrentIndex(cell);
    m_groupSizeGrid->edit(cell);
    m_groupSizeGrid->setFocus();
}

void SizeWindow::pickSize()
{
    // The ellipsis does nothing unless a group-size row is being edited.
    if (!m_groupSizes->isEditing())
        return;
    DatasetModel model(m_sizes);
    const int no = m_sizes->fieldIndex(QStringLiteral("No"));
    const int size = m_sizes->fieldIndex(QStringLiteral("size"));
    const int sizeId = m_sizes->fieldIndex(QStringLiteral("sizeID"));
    // The sizes are shown through a local model and searched by size. The dialog starts on the
    // size whose sizeID equals the row's sizeid.
    LookupDialog dialog(&model, {{no, QStringLiteral("编号"), 8}, {size, QStringLiteral("尺码"), 12}}, this);
    dialog.setSearchLabel(QStringLiteral("输入关键字"));
    dialog.setSearchColumn(size);
    dialog.positionOn(sizeId, m_groupSizes->value(QStringLiteral("sizeid")));
    const int row = dialog.choose();
    if (row < 0)
        return;
    // Both the size text and its id are copied; the repaint shows them in the grid at once.
    m_groupSizes->setValue(QStringLiteral("size"), m_sizes->valueAt(row, size));
    m_groupSizes->setValue(QStringLiteral("sizeid"), m_sizes->valueAt(row, sizeId));
    m_groupSizeGrid->viewport()->update();
}
