/*
 * Runs the goods window: goods types on the first list tab and goods on the second, with a stacked
 * panel on the right holding the type's record and size pages and the goods' record, colour,
 * material and barcode pages. pages returns six PageActions in the order that currentPage counts
 * them, the type's pages first, and the base window runs add, modify, store and delete through
 * them. New types and deletions of types, goods and colours go through GoodsService, while edits,
 * colours and materials are posted on their datasets. Each stored or erased material rebuilds the
 * goods' modal text from the material shares.
 */
#include "client/masterdata/GoodsWindow.h"

#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "client/frame/LoggedIn.h"
#include "client/masterdata/DatasetBinding.h"
#include "client/masterdata/GoodsBarcodePage.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/MasterCaptions.h"
#include "client/masterdata/MasterPage.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/RecordInspector.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// "百分比100": the window's own command beside the edit commands.
constexpr int kPercentagesCommand = 12;

// A material's share is a whole percentage: the cell takes digits only.
class WholeNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style options and index are ignored: every cell of the column gets the same frameless
    // line edit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The pattern takes up to three digits, so 0 to 999 can be typed and an empty cell is
        // still accepted; signs and decimal points are refused.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), edit));
        return edit;
    }
};

using Kind = EditorDescription::Kind;

// The type page lists code and name from wwTable2 and hides usedflag from its inspector.
PageDescription typeDescription()
{
    PageDescription p;
    p.dataset = QStringLiteral("wwTable2");
    p.list = {{QStringLiteral("GoodstypeID"), QStringLiteral("类型编码"), 12}, {QStringLiteral("GoodType"), QStringLiteral("类型名称"), 39}};
    p.captions = {"货品类型编码", "货品类型名称", "英文名称", "其他名称", "尺码组", "使用标志"};
    p.hidden = {"usedflag"};
    // Each entry pairs a field with the message shown when it is empty; storeType checks them only
    // for a new type.
    p.required = {{QStringLiteral("GoodstypeID"), QStringLiteral("类型编码不能为空！")},
                  {QStringLiteral("GoodType"), QStringLiteral("类型名称不能为空！")},
                  {QStringLiteral("SizeGroup"), QStringLiteral("尺码组名称不能为空！")}};
    p.deletePrompt = QStringLiteral("是否删除货品类型记录");
    p.deleteField = QStringLiteral("GoodstypeID");
    return p;
}

// The goods page takes its captions, hidden and read-only fields from MasterCaptions::goods.
PageDescription goodsDescription()
{
    PageDescription p;
    p.dataset = QStringLiteral("wwTable1");
    p.list = {{QStringLiteral("goodsid"), QStringLiteral("货品编码"), 10}, {QStringLiteral("name"), QStringLiteral("货品名称"), 41}};
    p.captions = MasterCaptions::goods().captions;
    p.hidden = MasterCaptions::goods().hidden;
    p.readOnly = MasterCaptions::goods().readOnly;
    // brand is looked up in wwTable4 and supplier in wwTable6, each showing one column; kind is a
    // drop-down of two fixed choices.
    p.editors = {
        {QStringLiteral("brand"), Kind::Lookup, {}, QStringLiteral("wwTable4"),
         {{QStringLiteral("brand"), QStringLiteral("品牌名称"), 20}}, QStringLiteral("brand")},
        {QStringLiteral("kind"), Kind::DropDown, {QStringLiteral("自己销"), QStringLiteral("代销")}, {}, {}, {}},
        {QStringLiteral("supplier"), Kind::Lookup, {}, QStringLiteral("wwTable6"),
         {{QStringLiteral("suppier"), QStringLiteral("厂商名称"), 30}}, QStringLiteral("suppier")},
    };
    p.required = {{QStringLiteral("goodsid"), QStringLiteral("货品编码不能为空！")},
                  {QStringLiteral("name"), QStringLiteral("货品名称不能为空！")},
                  {QStringLiteral("kind"), QStringLiteral("货品销售性质不能为空！")},
                  {QStringLiteral("unit"), QStringLiteral("货品计量单位不能为空！")}};
    p.deletePrompt = QStringLiteral("是否删除货品记录");
    p.deleteField = QStringLiteral("goodsid");
    return p;
}

// A value counts as empty when Dataset::valueText gives empty text for it.
bool isEmptyValue(const QVariant &v) { return Dataset::valueText(v).isEmpty(); }

// The grid is made without a parent, since the caller adds it to a tab; the model gets owner as
// its parent.
DataGrid *detailGrid(Dataset *dataset, QObject *owner, const QList<DataGrid::Column> &columns)
{
    auto *grid = new DataGrid;
    grid->setSourceModel(new DatasetModel(dataset, owner));
    grid->setColumns(columns);
    return grid;
}

}  // namespace

GoodsWindow::GoodsWindow(DataModule *dm, QWidget *parent)
    : PagedMasterWindow(dm, QStringLiteral("TForm5"), QStringLiteral("货品资料"), QStringLiteral("无记录可删！"), parent),
      m_types(dataset(QStringLiteral("wwTable2"))), m_goods(dataset(QStringLiteral("wwTable1"))),
      m_sizeGroups(dataset(QStringLiteral("wwTable3"))), m_typeSizes(dataset(QStringLiteral("wwTable40"))),
      m_colours(dataset(QStringLiteral("wwTable7"))), m_colourTable(dataset(QStringLiteral("wwTable8"))),
      m_materials(dataset(QStringLiteral("wwTable9"))), m_materialTable(dataset(QStringLiteral("wwTable10"))),
      m_allGoods(dataset(QStringLiteral("wwTable15")))
{
    guardWrites(GoodsService::rightItem());
    // The goods' colours follow the goods shown; suppliers are picked from all.
    relink(QStringLiteral("wwTable7"), QStringLiteral("wwTable1"), QStringLiteral("goodsid"), QStringLiteral("goodsid"));
    relink(QStringLiteral("wwTable6"));
    // All twelve tables the window reads are declared to the base window, including wwTable4 and
    // wwTable5 for the brand series and wwTable3 for the size groups.
    useDatasets({QStringLiteral("wwTable2"), QStringLiteral("wwTable1"), QStringLiteral("wwTable3"), QStringLiteral("wwTable4"),
                 QStringLiteral("wwTable5"), QStringLiteral("wwTable6"), QStringLiteral("wwTable7"), QStringLiteral("wwTable8"),
                 QStringLiteral("wwTable9"), QStringLiteral("wwTable10"), QStringLiteral("wwTable15"), QStringLiteral("wwTable40")});
    buildPages();

    // The action in the kPercentagesCommand slot is relabelled and connected to
    // percentagesRefused.
    QAction *percentages = command(kPercentagesCommand);
    percentages->setText(QStringLiteral("百分比100"));
    connect(percentages, &QAction::triggered, this, &GoodsWindow::percentagesRefused);
    // Shares that do not add up to 100 are refused and the material opened again.
    connect(dm, &DataModule::materialSharesUnbalanced, this, [this] {
        // percentagesRefused sets the flag that storeMaterial clears before its post and reads
        // after it, so a refusal raised during that post is seen there.
        runCommand(kPercentagesCommand);
        runCommand(EditCommands::Modify);
    });

    // Six datasets rewrite the status bar when their rows are reset, since its counts depend on
    // the page shown.
    for (Dataset *ds : {m_types, m_goods, m_typeSizes, m_colours, m_materials, m_allGoods})
        connect(ds, &Dataset::rowsReset, this, &GoodsWindow::refreshStatus);
}

void GoodsWindow::buildPages()
{
    m_typePage = new MasterPage(dataModule(), typeDescription(), this);
    m_goodsPage = new MasterPage(dataModule(), goodsDescription(), this);
    // Both pages refuse list and editor moves while the window is editing; the lambda is read at
    // each check.
    for (MasterPage *p : {m_typePage, m_goodsPage})
        p->setLocked([this] { return isEditing(); });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_left = new QTabWidget(splitter);
    m_left->setObjectName(QStringLiteral("lists"));
    m_left->addTab(m_typePage->list(m_left), QStringLiteral("货品类别"));
    m_left->addTab(m_goodsPage->list(m_left), QStringLiteral("货品"));
    // A double-click on a type opens the goods tab, index 1.
    connect(m_typePage->list(), &DataGrid::rowActivated, this, [this] { m_left->setCurrentIndex(1); });

    m_right = new QStackedWidget(splitter);
    m_typePages = new QTabWidget(m_right);
    m_typePages->setObjectName(QStringLiteral("typePages"));
    m_typePages->addTab(m_typePage->inspector(m_typePages), QStringLiteral("类别资料"));
    // The size column is given as 82 pixels rather than in the grid's default unit.
    m_sizeGrid = detailGrid(m_typeSizes, this, {{m_typeSizes->fieldIndex(QStringLiteral("size")), QStringLiteral("尺码"), 82,
                                                 DataGrid::Unit::Pixels}});
    m_typePages->addTab(m_sizeGrid, QStringLiteral("配码"));
    m_right->addWidget(m_typePages);

    m_goodsPages = new QTabWidget(m_right);
    m_goodsPages->setObjectName(QStringLiteral("goodsPages"));
    m_goodsPages->addTab(m_goodsPage->inspector(m_goodsPages), QStringLiteral("货品资料"));
    m_colourGrid = detailGrid(m_colours, this,
                              {{m_colours->fieldIndex(QStringLiteral("colorNo")), QStringLiteral("颜色色号"), 16},
                               {m_colours->fieldIndex(QStringLiteral("color")), QStringLiteral("颜色名称"), 77, DataGrid::Unit::Pixels}});
    m_goodsPages->addTab(m_colourGrid, QStringLiteral("颜色"));
    const int no = m_materials->fieldIndex(QStringLiteral("no"));
    const int percentage = m_materials->fieldIndex(QStringLiteral("percentage"));
    m_materialGrid = detailGrid(m_materials, this,
                                {{no, QStringLiteral("编 号"), 118, DataGrid::Unit::Pixels},
                                 {m_materials->fieldIndex(QStringLiteral("material")), QStringLiteral("材料"), 126, DataGrid::Unit::Pixels},
                                 {percentage, QStringLiteral("百分比"), 249, DataGrid::Unit::Pixels}});
    // Number and name are read-only cells; they are filled only by pickMaterial, which the
    // ellipsis on the number cell opens.
    m_materialGrid->setColumnReadOnly(no, true);
    m_materialGrid->setColumnReadOnly(m_materials->fieldIndex(QStringLiteral("material")), true);
    m_materialGrid->setEllipsis(no, [this](int) { pickMaterial(); });
    // Tab goes from the picked material on to its share, past the name it brought.
    m_materialGrid->setCellNavigation(true);
    // The shares are whole percentages: their total shows without decimals.
    auto shareTotal = [this, percentage] {
        qint64 total = 0;
        for (int r = 0; r < m_materials->rowCount(); ++r)
            total += m_materials->valueAt(r, percentage).toLongLong();
        // A row being inserted is not yet among the stored rows, so its typed share is added:
        // stored 60 and 30 plus a new 10 show 100.
        if (m_materials->state() == Dataset::State::Insert)
            total += m_materials->value(percentage).toLongLong();
        m_materialGrid->setFooterText(percentage, QString::number(total));
    };
    // The total is recomputed on each reset, state change and move of the current row, and on each
    // changed row below.
    for (auto signal : {&Dataset::rowsReset, &Dataset::stateChanged, &Dataset::currentChanged})
        connect(m_materials, signal, this, shareTotal);
    connect(m_materials, &Dataset::rowChanged, this, shareTotal);
    // Only the percentage column gets the whole-number editor.
    m_materialGrid->setItemDelegateForColumn(percentage, new WholeNumberDelegate(m_materialGrid));
    m_goodsPages->addTab(m_materialGrid, QStringLiteral("材料"));
    // The barcode page follows m_goods by itself through its own connections.
    m_barcodes = new GoodsBarcodePage(dataModule(), m_goods, m_goodsPages);
    m_goodsPages->addTab(m_barcodes, QStringLiteral("条码"));
    m_right->addWidget(m_goodsPages);

    // The three detail grids follow their datasets and refuse to move them while the window is
    // editing.
    for (auto [grid, ds] : {std::pair{m_sizeGrid, m_typeSizes}, std::pair{m_colourGrid, m_colours}, std::pair{m_materialGrid, m_materials}})
        DatasetBinding::bindGrid(grid, ds, [this] { return isEditing(); });

    // The series offered are those of the goods' brand.
    goodsEditor()->setChoiceProvider(QStringLiteral("serial"), [this] {
        QStringList series;
        Dataset *brands = dataset(QStringLiteral("wwTable4"));
        Dataset *brandSeries = dataset(QStringLiteral("wwTable5"));
        // With the goods' brand not found in wwTable4, no series are offered; otherwise every row
        // wwTable5 holds after wwTable4 has moved onto that brand is listed.
        if (!brands->locate(QStringLiteral("brand"), m_goods->value(QStringLiteral("brand"))))
            return series;
        const int column = brandSeries->fieldIndex(QStringLiteral("serial"));
        for (int r = 0; r < brandSeries->rowCount(); ++r)
            series << Dataset::valueText(brandSeries->valueAt(r, column));
        return series;
    });
    // The item name is matched case-insensitively, so a used type's size group is put back as soon
    // as it is committed rather than at store.
    connect(typeEditor(), &RecordInspector::itemCommitted, this, [this](const QString &item) {
        if (item.compare(QStringLiteral("SizeGroup"), Qt::CaseInsensitive) == 0)
            keepUsedSizeGroup();
    });

    splitter->setStretchFactor(1, 1);
    // Both lists are measured and the wider one plus 8 pixels sets the left width; the right gets
    // the rest, at least 400.
    const int listWidth = qMax(typeList()->preferredWidth(), goodsList()->preferredWidth()) + 8;
    splitter->setSizes({listWidth, qMax(400, width() - listWidth)});
    setContent(splitter);
    // All three tab widgets are passed to guardTabs, and their changes come back through
    // tabChanged.
    guardTabs(m_left);
    guardTabs(m_typePages);
    guardTabs(m_goodsPages);
    setPages(pages());
}

QList<PageActions> GoodsWindow::pages()
{
    // The type, on its record page or over its sizes.
    PageActions type = m_typePage->actions(this);
    // Adding a type needs at least one size group; the record page is shown and the SizeGroup
    // choices are read from wwTable3 each time they are offered.
    type.beforeAdd = [this] {
        if (m_sizeGroups->isEmpty()) {
            Prompt::info(QStringLiteral("请先定义尺码组！"), Prompt::defaultCaption(), this);
            return false;
        }
        showTypeRecord();
        // A new type picks its size group from the list of groups.
        typeEditor()->setChoiceProvider(QStringLiteral("SizeGroup"), [this] {
            QStringList groups;
            const int column = m_sizeGroups->fieldIndex(QStringLiteral("SizeGroup"));
            for (int r = 0; r < m_sizeGroups->rowCount(); ++r)
                groups << Dataset::valueText(m_sizeGroups->valueAt(r, column));
            return groups;
        });
        return true;
    };
    // Modifying needs a type; SizeGroup is set back to a plain Edit editor, and keepUsedSizeGroup
    // checks what is typed there.
    type.beforeModify = [this] {
        if (m_types->isEmpty()) {
            Prompt::info(QStringLiteral("无记录可修改"), Prompt::defaultCaption(), this);
            return false;
        }
        showTypeRecord();
        typeEditor()->setEditor(QStringLiteral("SizeGroup"), RecordInspector::Editor::Edit);
        return true;
    };
    type.store = [this] { return storeType(); };
    type.erase = [this] { return eraseType(); };
    // The size page copies every action of the type page, so adding or storing there acts on the
    // type; only its listed dataset, home widget and row count differ.
    PageActions typeSizes = type;
    typeSizes.listed = m_typeSizes;
    typeSizes.home = m_sizeGrid;
    typeSizes.countsRows = true;

    PageActions goods = m_goodsPage->actions(this);
    // A goods row needs a current type, and without one the noMaster text is shown.
    goods.master = m_types;
    goods.noMaster = QStringLiteral("请先选择货品类别！");
    goods.store = [this] { return storeGoods(); };
    goods.erase = [this] { return eraseGoods(); };

    // The goods' details: a colour is picked from the colour table, a material in its grid's cell.
    auto detail = [this](Dataset *rows, DataGrid *grid, const char *deleteText) {
        PageActions a;
        a.dataset = rows;
        a.home = grid;
        a.countsRows = true;
        a.master = m_goods;
        a.noMaster = QStringLiteral("请先选择货品！");
        a.deleteQuestion = [rows, text = QString::fromUtf8(deleteText)] {
            return text + Dataset::valueText(rows->value(QStringLiteral("no"))) + QStringLiteral("？");
        };
        return a;
    };
    PageActions colours = detail(m_colours, m_colourGrid, "是否删除货品颜色记录");
    colours.openEditor = [this] { pickColour(); };
    colours.store = [this] { return storeColour(); };
    colours.erase = [this] { return eraseColour(); };
    PageActions materials = detail(m_materials, m_materialGrid, "是否删除货品材料记录");
    // Opening the material editor makes its grid editable and opens the number cell of the current
    // row.
    materials.openEditor = [this] {
        m_materialGrid->setEditable(true);
        openMaterialCell();
    };
    materials.store = [this] { return storeMaterial(); };
    materials.erase = [this] { return eraseMaterial(); };

    // The barcode page has its own commands; the navigator stays on the goods.
    PageActions barcodes;
    // The barcode page gets no dataset, store or erase; it only keeps the navigator on m_goods.
    barcodes.listed = m_goods;
    // This order is the page numbering of currentPage: type 0, sizes 1, goods 2, colours 3,
    // materials 4, barcodes 5.
    return {type, typeSizes, goods, colours, materials, barcodes};
}

// With the goods tab current and its colour tab chosen, the page is 2 + 1 = 3, since m_typePages
// holds two tabs.
int GoodsWindow::currentPage() const
{
    // The type's pages come first, then the goods'.
    return m_left->currentIndex() == 0 ? m_typePages->currentIndex() : m_typePages->count() + m_goodsPages->currentIndex();
}

RecordInspector *GoodsWindow::typeEditor() const { return m_typePage->inspector(); }
RecordInspector *GoodsWindow::goodsEditor() const { return m_goodsPage->inspector(); }
DataGrid *GoodsWindow::typeList() const { return m_typePage->list(); }
DataGrid *GoodsWindow::goodsList() const { return m_goodsPage->list(); }

// Every page and the material grid go back to read-only, and both sides show their first page.
void GoodsWindow::opened()
{
    m_typePage->setEditable(false);
    m_goodsPage->setEditable(false);
    m_materialGrid->setEditable(false);
    m_left->setCurrentIndex(0);
    m_right->setCurrentIndex(0);
    refreshStatus();
    attachList();
}

void GoodsWindow::tabChanged(QTabWidget *tabs, int index)
{
    if (tabs == m_typePages) {
        // The size tab, index 1, sends one state and every other type tab another.
        sendState(index == 1 ? 1 : 9);
    } else if (tabs == m_left) {
        m_right->setCurrentIndex(index);
        // On the left, the size state is sent only when the type list is shown with the size tab
        // open.
        sendState(index == 0 && m_typePages->currentIndex() == 1 ? 1 : 13);
    }
    refreshStatus();
    attachList();
}

void GoodsWindow::refreshStatus()
{
    // Nothing is written until the list tabs exist.
    if (!m_left)
        return;
    const bool types = m_left->currentIndex() == 0;
    // Types show their own count; goods show the loaded rows over the total from GoodsService, for
    // example 40/1200.
    statusPanel(0)->setText(types ? QStringLiteral("记录数:%1").arg(m_types->rowCount())
                                  : QStringLiteral("记录数:%1/%2").arg(m_goods->rowCount())
                                        .arg(GoodsService::goodsCount(dataModule()->database())));
    QLabel *panel = statusPanel(1);
    const PageActions *shown = shownPage();
    // A row count is shown only for pages marked countsRows, such as the sizes, colours and
    // materials; any other page gets a fixed text in another font and colour.
    const int count = shown && shown->countsRows ? shown->navigated()->rowCount() : -1;
    if (count < 0) {
        panel->setFont(QFont(QStringLiteral("宋体"), 9));
        panel->setStyleSheet(QStringLiteral("color: navy"));
        panel->setText(QStringLiteral("vivavav"));
    } else {
        panel->setFont(QFont(QStringLiteral("MS Sans Serif"), 9));
        panel->setStyleSheet(QString());
        panel->setText(QStringLiteral("当前记录:%1").arg(count));
    }
}

// Unlike the category window, the stored flag is used: only after a store are commands 4 and 5
// enabled again, and SizeGroup goes back to a plain editor whatever beforeAdd had set.
void GoodsWindow::finishEditing(bool stored)
{
    m_typePage->setEditable(false);
    m_goodsPage->setEditable(false);
    typeEditor()->setEditor(QStringLiteral("SizeGroup"), RecordInspector::Editor::Edit);
    m_materialGrid->setEditable(false);
    setEditingCommands(false);
    if (stored)
        for (int n = 4; n <= 5; ++n)
            command(n)->setEnabled(true);
    sendState(FrameState::MasterSaved);
    refreshStatus();
    attachList();
}

void GoodsWindow::showTypeRecord()
{
    // The type is edited on its record page.
    if (m_typePages->currentIndex() != 0)
        m_typePages->setCurrentIndex(0);
}

// Only when the row goes into edit does the window start editing and open the number cell.
void GoodsWindow::editMaterial()
{
    if (!m_materials->edit())
        return;
    startEditing();
    m_materialGrid->setEditable(true);
    openMaterialCell();
}

void GoodsWindow::openMaterialCell()
{
    // The material is picked with the first cell's "…" button.
    const QModelIndex cell = m_materialGrid->model()->index(DatasetBinding::displayRow(m_materials),
                                                            m_materials->fieldIndex(QStringLiteral("no")));
    // displayRow makes a row being inserted, placed after the stored rows, the one opened.
    m_materialGrid->setCurrentIndex(cell);
    m_materialGrid->edit(cell);
    m_materialGrid->setFocus();
}

// Only a stored type in Edit state is checked; rowAt gives the stored values and value the typed
// ones. With stored group A, usedflag set and B typed, B is replaced by A, the inspector reloads
// and false stops the store.
bool GoodsWindow::keepUsedSizeGroup()
{
    // A used type keeps the size group its sizes were copied from.
    if (m_types->state() != Dataset::State::Edit)
        return true;
    const Dataset::Row &stored = m_types->rowAt(m_types->currentRow());
    if (!stored.at(m_types->fieldIndex(QStringLiteral("usedflag"))).toBool())
        return true;
    const QVariant group = stored.at(m_types->fieldIndex(QStringLiteral("SizeGroup")));
    if (Dataset::valueText(group) == Dataset::valueText(m_types->value(QStringLiteral("SizeGroup"))))
        return true;
    m_types->setValue(QStringLiteral("SizeGroup"), group);
    typeEditor()->reload();
    Prompt::info(QStringLiteral("尺码组已经定义，不能修改！"), Prompt::defaultCaption(), this);
    return false;
}

bool GoodsWindow::storeType()
{
    // The inspector's pending text is committed first, so the checks and the post see what was
    // typed.
    typeEditor()->commit();
    if (m_types->state() == Dataset::State::Edit) {
        if (!keepUsedSizeGroup())
            return false;
        if (!m_types->post())
            return false;
    } else {
        if (const QString missing = m_typePage->missingItem(); !missing.isEmpty()) {
            Prompt::info(missing, Prompt::defaultCaption(), this);
            return false;
        }
        // The new type is copied field by field from the values typed into the inserting dataset.
        Dataset::Row row;
        for (int i = 0; i < m_types->fieldCount(); ++i)
            row << m_types->value(i);
        // The type and its copy of the group's sizes are stored together; on
        // a failure the row stays as typed.
        const OperatorSession *by = LoggedIn::operatorOf(dataModule(), this);
        if (!by)
            return false;
        const db::Result r = GoodsService(dataModule()->database(), *by).addGoodsType(row);
        if (!r) {
            // A refused result shows its own message; other failures look up
            // DataModule::postErrorText, and when that gives no text the raw message is shown as
            // an error.
            const QString declared = r.isRefused() ? r.message() : DataModule::postErrorText(m_types->objectName(), r.kind());
            if (declared.isEmpty())
                Prompt::error(r.message(), this);
            else
                Prompt::info(declared, Prompt::defaultCaption(), this);
            return false;
        }
        // The insert is cancelled only after the service stored the row; the types are then
        // re-read, located by the stored name, and the sizes re-read.
        m_types->cancel();
        m_types->refresh();
        m_types->locate(QStringLiteral("GoodType"), row.at(m_types->fieldIndex(QStringLiteral("GoodType"))));
        m_typeSizes->refresh();
    }
    return true;
}

bool GoodsWindow::storeGoods()
{
    goodsEditor()->commit();
    const QString operatorName = dataModule()->session().operatorName;
    const QDateTime now = QDateTime::currentDateTime();
    // An edited goods row is stamped with the operator and time in editor and modifydae before
    // posting.
    if (m_goods->state() == Dataset::State::Edit) {
        m_goods->setValue(QStringLiteral("editor"), operatorName);
        m_goods->setValue(QStringLiteral("modifydae"), now);
    } else {
        if (const QString missing = m_goodsPage->missingItem(); !missing.isEmpty()) {
            Prompt::info(missing, Prompt::defaultCaption(), this);
            return false;
        }
        // When either creator or purchasedate is empty, both are set: a new row with a creator but
        // no date also gets this operator as creator.
        if (isEmptyValue(m_goods->value(QStringLiteral("creator"))) || isEmptyValue(m_goods->value(QStringLiteral("purchasedate")))) {
            m_goods->setValue(QStringLiteral("creator"), operatorName);
            m_goods->setValue(QStringLiteral("purchasedate"), now);
        }
    }
    if (!m_goods->post())
        return false;
    // The list of all goods is re-read only after a successful post.
    m_allGoods->refresh();
    return true;
}

bool GoodsWindow::storeColour()
{
    if (isEmptyValue(m_colours->value(QStringLiteral("color")))) {
        Prompt::info(QStringLiteral("货品颜色不能为空！"), Prompt::defaultCaption(), this);
        return false;
    }
    if (isEmptyValue(m_colours->value(QStringLiteral("colorNo")))) {
        Prompt::info(QStringLiteral("货品色号不能为空！"), Prompt::defaultCaption(), this);
        return false;
    }
    // Both names are checked in turn, and the first empty one is reported.
    return m_colours->post().ok();
}

bool GoodsWindow::storeMaterial()
{
    // The share still open in a cell is committed first, so it is posted with the row.
    m_materialGrid->commitEditor();
    // Number and name come together from the material picked.
    if (isEmptyValue(m_materials->value(QStringLiteral("no"))) || isEmptyValue(m_materials->value(QStringLiteral("material")))) {
        Prompt::info(QStringLiteral("货品材料不能为空！"), Prompt::defaultCaption(), this);
        return false;
    }
    const QVariant no = m_materials->value(QStringLiteral("no"));
    // The refusal flag is cleared before the post and m_savingMaterial is set only for its
    // duration.
    m_percentagesRefused = false;
    m_savingMaterial = true;
    const bool posted = m_materials->post().ok();
    m_savingMaterial = false;
    if (!posted)
        return false;
    // The goods' modal text is rebuilt from the materials after every stored material.
    rebuildModel();
    if (m_percentagesRefused) {
        // Back to the row just stored, to correct its share.
        m_percentagesRefused = false;
        m_materials->locate(QStringLiteral("no"), no);
        m_materialGrid->setEditable(false);
        // The stored row is put back into edit with its number cell open, and false tells the
        // caller the store is not finished.
        editMaterial();
        return false;
    }
    return true;
}

void GoodsWindow::percentagesRefused()
{
    Prompt::info(QStringLiteral("百分比之和必须等于100"), Prompt::defaultCaption(), this);
    m_percentagesRefused = true;
}

void GoodsWindow::rebuildModel()
{
    // Nothing is rebuilt with no goods row or while the goods row is itself being edited.
    if (m_goods->currentRow() < 0 || m_goods->isEditing())
        return;
    QList<GoodsService::Material> materials;
    const int name = m_materials->fieldIndex(QStringLiteral("material"));
    const int share = m_materials->fieldIndex(QStringLiteral("percentage"));
    for (int r = 0; r < m_materials->rowCount(); ++r)
        materials.append({Dataset::valueText(m_materials->valueAt(r, name)), Money::fromVariant(m_materials->valueAt(r, share))});
    const QString text = GoodsService::modelText(materials);
    if (!m_goods->edit())
        return;
    // Posting the goods reads its materials again; keep the row shown.
    const QVariant shown = m_materials->value(QStringLiteral("no"));
    // An empty text is stored as a null value rather than an empty string.
    m_goods->setValue(QStringLiteral("modal"), text.isEmpty() ? QVariant() : QVariant(text));
    // A failed post cancels the edit, so the goods row is not left in edit.
    if (!m_goods->post())
        m_goods->cancel();
    // The material row that was shown is located again by its number.
    m_materials->locate(QStringLiteral("no"), shown);
}

void GoodsWindow::pickColour()
{
    // The model over the colour table lives only as long as the dialog.
    DatasetModel model(m_colourTable);
    const int colorNo = m_colourTable->fieldIndex(QStringLiteral("colorNO"));
    const int color = m_colourTable->fieldIndex(QStringLiteral("color"));
    LookupDialog dialog(&model,
                        {{m_colourTable->fieldIndex(QStringLiteral("No")), QStringLiteral("编号"), 10},
                         {color, QStringLiteral("颜色名称"), 16},
                         {colorNo, QStringLiteral("色号"), 12}},
                        this);
    dialog.setSearchLabel(QStringLiteral("输入关键字"));
    // The search starts on the colour number but may match any column.
    dialog.setSearchAnyColumn(true);
    dialog.setSearchColumn(colorNo);
    // The dialog opens on the colour number the row already has.
    dialog.positionOn(colorNo, m_colours->value(QStringLiteral("colorNo")));
    const int row = dialog.choose();
    // A negative row means the dialog was cancelled, and the row keeps its values.
    if (row < 0)
        return;
    m_colours->setValue(QStringLiteral("color"), m_colourTable->valueAt(row, color));
    m_colours->setValue(QStringLiteral("colorNo"), m_colourTable->valueAt(row, colorNo));
    // Repainting the viewport shows the picked values in the grid before any post.
    m_colourGrid->viewport()->update();
}

void GoodsWindow::pickMaterial()
{
    // The ellipsis does nothing unless the material row is being edited.
    if (!m_materials->isEditing())
        return;
    DatasetModel model(m_materialTable);
    const int no = m_materialTable->fieldIndex(QStringLiteral("NO"));
    const int name = m_materialTable->fieldIndex(QStringLiteral("material"));
    LookupDialog dialog(&model, {{no, QStringLiteral("编号"), 10}, {name, QStringLiteral("材料名称"), 20}}, this);
    dialog.setSearchLabel(QStringLiteral("输入关键字"));
    dialog.positionOn(no, m_materials->value(QStringLiteral("no")));
    const int row = dialog.choose();
    if (row < 0)
        return;
    m_materials->setValue(QStringLiteral("no"), m_materialTable->valueAt(row, no));
    m_materials->setValue(QStringLiteral("material"), m_materialTable->valueAt(row, name));
    m_materialGrid->viewport()->update();
    // On to the share: the name beside the code is not typed.
    const QModelIndex share = m_materialGrid->model()->index(DatasetBinding::displayRow(m_materials),
                                                             m_materials->fieldIndex(QStringLiteral("percentage")));
    m_materialGrid->setCurrentIndex(share);
    m_materialGrid->edit(share);
}

// Closing the cell editors only leaves the material grid read-only.
void GoodsWindow::closeCellEditors() { m_materialGrid->setEditable(false); }

bool GoodsWindow::eraseType()
{
    const OperatorSession *by = LoggedIn::operatorOf(dataModule(), this);
    if (!by)
        return false;
    // The type is deleted by its GoodType name, not by GoodstypeID.
    const db::Result r = GoodsService(dataModule()->database(), *by).deleteGoodsType(m_types->value(QStringLiteral("GoodType")).toString());
    if (!r) {
        // A refusal and the service's own referenced text are shown as information; any other
        // failure is an error.
        if (r.isRefused() || r.message() == GoodsService::referencedText())
            Prompt::info(r.message(), Prompt::defaultCaption(), this);
        else
            Prompt::error(r.message(), this);
        return false;
    }
    m_types->refresh();
    return true;
}

bool GoodsWindow::eraseGoods()
{
    const OperatorSession *by = LoggedIn::operatorOf(dataModule(), this);
    if (!by)
        return false;
    // The goods are deleted by goodsid, and both goods lists are re-read after success.
    const db::Result r = GoodsService(dataModule()->database(), *by).deleteGoods(m_goods->value(QStringLiteral("goodsid")).toString());
    if (!r) {
        if (r.isRefused())
            Prompt::info(r.message(), Prompt::defaultCaption(), this);
        else
            Prompt::error(r.message(), this);
        return false;
    }
    m_goods->refresh();
    m_allGoods->refresh();
    return true;
}

bool GoodsWindow::eraseColour()
{
    // The colour's barcodes go with it, in one transaction.
    if (const OperatorSession *by = LoggedIn::operatorOf(dataModule(), this)) {
        // The colour is identified by the goods' goodsid and the row's colorNo; m_colours is
        // re-read afterwards.
        if (const db::Result r = GoodsService(dataModule()->database(), *by)
                                     .deleteColour(Dataset::valueText(m_colours->value(QStringLiteral("goodsid"))),
                                                   Dataset::valueText(m_colours->value(QStringLiteral("colorNo"))));
            !r)
            r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
    }
    m_colours->refresh();
    return true;
}

bool GoodsWindow::eraseMaterial()
{
    // The row is removed from the dataset itself, and then the goods' modal text is rebuilt
    // without that material.
    if (const db::Result r = m_materials->remove(); !r) {
        Prompt::error(r.message(), this);
        return false;
    }
    rebuildModel();
    return true;
}
