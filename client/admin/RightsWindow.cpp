/*
 * Edits operators and their per-menu rights in one window: an operator list on the left, and on
 * the right a record form and a rights grid for the current operator. The operator dataset drives
 * both panes through its currentChanged and rowsReset signals, which reload the form only while no
 * edit is open; the rights dataset reloads RightsModel. m_editing records which pane is being
 * edited, and save and cancel branch on it. Every write goes through asOperator. After a save the
 * datasets are refreshed, so the window shows what the database now holds.
 */
#include "client/admin/RightsWindow.h"

#include "engine/admin/OperatorService.h"
#include "client/admin/RecordFormModel.h"
#include "client/admin/OversellPolicyBox.h"
#include "client/admin/RightsModel.h"
#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "client/masterdata/DatasetBinding.h"
#include "engine/session/SessionRights.h"
#include "platform/crypto/PasswordRule.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/RecordInspector.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kOperators = QStringLiteral("wwTable99");
const QString kRights = QStringLiteral("wwTable119");
const QString kMenu = QStringLiteral("wwTable118");
const QString kDepartments = QStringLiteral("wwTable33");

// The operator form's rows, in the table's column order.
const QStringList kFields = {"clientid", "no", "clientname", "password", "usedflag", "unauditflag", "superflag", "department", "groupid", "oversellflag"};
// Captions once shown; only 用户编码, 用户名称, 密码, 取消审核标志 and 超库存出库 are visible.
const QStringList kCaptions = {"用户标志", "用户编码", "用户名称", "密码", "特卖标志", "取消审核标志", "超级用户标志", "部门名称", "用户组", "超库存出库"};
const QStringList kHidden = {"clientid", "usedflag", "superflag", "department", "groupid"};
// Rows that take input while an operator is added or edited.
const QStringList kInput = {"no", "clientname", "password", "unauditflag", "department", "oversellflag"};

// The window's own commands beside 增加..取消 (Button1-5, from MasterWindow).
enum RightsCommand : int { ShowStatus = 6, AttachList = 7, SetCaptions = 10, CreateRights = 11 };
// Pairs a command number with its caption and the member to run when that command's action fires.
struct ExtraCommand {
    int number;
    QString caption;
    void (RightsWindow::*run)();
};

}  // namespace

RightsWindow::RightsWindow(DataModule *dm, QWidget *parent)
    : MasterWindow(dm, QStringLiteral("TForm33"), QStringLiteral("人员权限"), parent),
      m_operators(dataset(kOperators)), m_rightRows(dataset(kRights)),
      m_form(new RecordFormModel(kFields, {"usedflag", "unauditflag", "superflag", "oversellflag"}, this)), m_rights(new RightsModel(this))
{
    useDatasets({kOperators, kDepartments, kMenu, kRights});

    // Commands 6 and 7 get captions; 10 and 11 get an empty text but are still connected to their
    // handlers.
    const ExtraCommand extras[] = {
        {ShowStatus, QStringLiteral("状态栏"), &RightsWindow::showStatus},
        {AttachList, QStringLiteral("数据顺序"), &RightsWindow::attachList},
        {SetCaptions, QString(), &RightsWindow::setCaptions},
        {CreateRights, QString(), &RightsWindow::createRights},
    };
    for (const ExtraCommand &c : extras) {
        QAction *a = command(c.number);
        a->setText(c.caption);
        // The member pointer is captured by value, so each action calls its own handler; for
        // example, command 11 runs createRights on this window.
        connect(a, &QAction::triggered, this, [this, run = c.run] { (this->*run)(); });
    }

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_left = new QTabWidget(splitter);
    m_left->setObjectName(QStringLiteral("leftPages"));
    m_list = new DataGrid(m_left);
    m_list->setObjectName(QStringLiteral("operatorList"));
    m_list->setSourceModel(new DatasetModel(m_operators, this));
    m_list->setColumns({{m_operators->fieldIndex(QStringLiteral("no")), QStringLiteral("用户编码"), 14},
                        {m_operators->fieldIndex(QStringLiteral("clientname")), QStringLiteral("用户名称"), 37}});
    DatasetBinding::bindGrid(m_list, m_operators, [this] { return isEditing(); });
    // The policy box writes through asOperator, so a change made while nobody is logged in comes
    // back as a refusal and nothing is written.
    m_policy = new OversellPolicyBox([this](OversellGuard::Policy p) {
        return asOperator([p](OperatorService &s) { return s.setOversellPolicy(p); });
    });
    auto *operatorsPage = new QWidget(m_left);
    auto *operatorsLayout = new QVBoxLayout(operatorsPage);
    operatorsLayout->setContentsMargins(0, 0, 0, 0);
    operatorsLayout->addWidget(m_list, 1);
    operatorsLayout->addWidget(m_policy);
    m_left->addTab(operatorsPage, QStringLiteral("用户"));

    m_right = new QTabWidget(splitter);
    m_right->setObjectName(QStringLiteral("rightPages"));
    m_editor = new RecordInspector(m_right);
    m_editor->setObjectName(QStringLiteral("operatorEditor"));
    m_editor->setModel(m_form);
    QList<RecordInspector::Item> items;
    // One inspector item per field, indexed by its position in kFields, so the item's column
    // matches the value index in the form model; kHidden decides which items are hidden.
    for (int c = 0; c < kFields.size(); ++c) {
        RecordInspector::Item item{kFields[c], c, kFields[c], kHidden.contains(kFields[c])};
        const schema::Column *column = m_operators->table().column(kFields[c]);
        // Bool columns get a check editor; a field missing from the table's schema keeps the
        // default editor and has no length limit.
        if (column && column->type == schema::ColumnType::Bool)
            item.editor = RecordInspector::Editor::Check;
        if (column && column->width > 0)
            item.maxLength = kFields[c] == u"password" ? PasswordRule::MaxLength : column->width;
        items << item;
    }
    m_editor->setItems(items);
    m_editor->setEditor(QStringLiteral("department"), RecordInspector::Editor::DropDown);
    // The department choices are read from the departments dataset each time the drop-down asks; a
    // closed dataset yields an empty list.
    m_editor->setChoiceProvider(QStringLiteral("department"), [this] {
        QStringList names;
        Dataset *d = dataset(kDepartments);
        const int c = d->fieldIndex(QStringLiteral("department"));
        for (int r = 0; d->isOpen() && r < d->rowCount(); ++r)
            names << Dataset::valueText(d->valueAt(r, c));
        return names;
    });
    m_editor->setCurrentRow(0);
    m_right->addTab(m_editor, QStringLiteral("用户资料"));

    m_rightsGrid = new DataGrid(m_right);
    m_rightsGrid->setObjectName(QStringLiteral("rightsGrid"));
    m_rightsGrid->setSourceModel(m_rights);
    m_rightsGrid->setColumns({{RightsModel::MenuName, QStringLiteral("菜单名称"), 24}, {RightsModel::Right, QStringLiteral("权限"), 58}});
    m_right->addTab(m_rightsGrid, QStringLiteral("菜单权限"));

    // During an edit, moving or reloading the operator list must not overwrite the form being
    // typed into.
    connect(m_operators, &Dataset::currentChanged, this, [this] {
        if (!isEditing())
            showOperator();
    });
    connect(m_operators, &Dataset::rowsReset, this, [this] {
        showStatus();
        if (!isEditing())
            showOperator();
    });
    connect(m_rightRows, &Dataset::rowsReset, this, &RightsWindow::loadRights);
    // While ticks are being edited, a change of current row in the rights dataset would wipe the
    // unsaved ticks, so it is ignored; a full reset still reloads.
    connect(m_rightRows, &Dataset::currentChanged, this, [this] {
        if (m_editing != Editing::Rights)
            loadRights();
    });

    splitter->setStretchFactor(1, 1);
    // The list pane gets its preferred width plus 8 pixels, and the form pane gets the rest but at
    // least 400. For example, a preferred width of 200 in an 800-wide window gives 208 and 592.
    const int listWidth = m_list->preferredWidth() + 8;
    splitter->setSizes({listWidth, qMax(400, width() - listWidth)});
    setContent(splitter);
    guardTabs(m_right);
}

RightsWindow::~RightsWindow() = default;

QString RightsWindow::deleteQuestion(const QString &name) { return QStringLiteral("是否删除用户") + name + QStringLiteral("？"); }

// Refuses with the not-logged-in text when the session has no operator; otherwise builds a service
// on the database for that operator, for this one step only.
db::Result RightsWindow::asOperator(const std::function<db::Result(OperatorService &)> &step) const
{
    const std::optional<OperatorSession> &by = dataModule()->session().loggedIn;
    if (!by)
        return db::Result::refused(SessionRights::notLoggedInText());
    OperatorService service(dataModule()->database(), *by);
    return step(service);
}

int RightsWindow::currentOperatorId() const
{
    // An empty list gives 0, which createRights treats as no operator.
    return m_operators->isEmpty() ? 0 : m_operators->value(QStringLiteral("clientid")).toInt();
}

void RightsWindow::opened()
{
    setOperatorEditable(false);
    showOperator();
    loadRights();
    runCommand(ShowStatus);
    runCommand(AttachList);
    runCommand(SetCaptions);
    OversellGuard::Policy policy = OversellGuard::Policy::Allow;
    // If the policy cannot be read, the error is shown and the box shows Allow, the starting
    // value.
    if (const db::Result r = OversellGuard::policy(dataModule()->database(), &policy); !r)
        Prompt::error(r.message(), this);
    m_policy->showPolicy(policy);
}

void RightsWindow::showStatus()
{
    statusPanel(0)->setText(QStringLiteral("记录数：%1").arg(m_operators->isOpen() ? m_operators->rowCount() : 0));
}

void RightsWindow::attachList()
{
    // The navigator follows the operator list only while its page is showing and no edit is under
    // way; add and modify detach it with nullptr.
    if (m_left->currentIndex() == 0 && !isEditing())
        attachNavigator(m_operators);
}

void RightsWindow::setCaptions()
{
    for (int i = 0; i < kCaptions.size(); ++i)
        m_editor->setCaption(kFields[i], kCaptions[i]);
}

void RightsWindow::createRights()
{
    const int id = currentOperatorId();
    // Without a current operator (id 0 or less), no rights are created.
    if (id <= 0)
        return;
    if (const db::Result r = asOperator([id](OperatorService &s) { return s.createRights(id); }); !r) {
        // A refusal is shown as information and any other failure as an error; the rights are
        // re-read only on success.
        r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
        return;
    }
    m_rightRows->refresh();
}

void RightsWindow::showOperator()
{
    QVariantList values;
    // With a closed or empty operator dataset, the form gets an empty value list and the password
    // step is skipped.
    if (m_operators->isOpen() && !m_operators->isEmpty())
        for (const QString &f : kFields)
            values << m_operators->value(f);
    // What is stored in the password column never reaches the window.
    if (!values.isEmpty())
        values[kFields.indexOf(QStringLiteral("password"))] = QVariant();
    m_form->setValues(values);
    m_editor->reload();
}

void RightsWindow::loadRights()
{
    m_rights->load(*m_rightRows);
}

void RightsWindow::setOperatorEditable(bool editable)
{
    m_editor->setReadOnly(!editable);
    for (const QString &f : kFields)
        m_editor->setItemReadOnly(f, !editable || !kInput.contains(f));
}

void RightsWindow::add()
{
    if (isEditing() || m_left->currentIndex() != 0 || !m_right->isVisible())
        return;
    // The new id comes from the service, and the code starts as the same number: id 17 gives code
    // "17". Every other field starts empty.
    int id = 0;
    if (const db::Result r = asOperator([&id](OperatorService &s) { return s.proposeId(&id); }); !r) {
        Prompt::error(r.message(), this);
        return;
    }
    m_right->setCurrentIndex(0);
    QVariantList values(kFields.size());
    values[kFields.indexOf(QStringLiteral("clientid"))] = id;
    values[kFields.indexOf(QStringLiteral("no"))] = QString::number(id);
    m_form->setValues(values);
    // A new operator has no rights rows yet, so the rights grid is emptied.
    m_rights->clear();
    m_adding = true;
    m_editing = Editing::Operator;
    setOperatorEditable(true);
    m_editor->reload();
    setEditingCommands(true);
    if (QWidget *name = m_editor->editorWidget(QStringLiteral("clientname")))
        name->setFocus();
    attachNavigator(nullptr);
    sendState(FrameState::MasterEdited);
}

void RightsWindow::modify()
{
    if (isEditing())
        return;
    // The right pane's current tab decides what is edited: page 0 edits the operator record, and
    // any other page edits the ticks.
    if (m_right->currentIndex() == 0) {
        if (m_left->currentIndex() != 0)
            return;
        if (m_operators->isEmpty()) {
            Prompt::info(QStringLiteral("无记录可修改"), Prompt::defaultCaption(), this);
            return;
        }
        m_adding = false;
        m_editing = Editing::Operator;
        setOperatorEditable(true);
        m_editor->focusFirst();
        attachNavigator(nullptr);
    } else {
        if (m_operators->isEmpty())
            return;
        m_editing = Editing::Rights;
        m_rights->setEditable(true);
        m_rightsGrid->setEditable(true);
        m_rightsGrid->setFocus();
    }
    setEditingCommands(true);
    sendState(FrameState::MasterEdited);
}

void RightsWindow::remove()
{
    if (isEditing() || m_left->currentIndex() != 0 || m_right->currentIndex() != 0)
        return;
    if (m_operators->isEmpty()) {
        Prompt::info(OperatorService::nothingToDeleteText(), Prompt::defaultCaption(), this);
        return;
    }
    // Deletion is confirmed first, with the operator's clientname in the question.
    if (!Prompt::confirm(deleteQuestion(Dataset::valueText(m_operators->value(QStringLiteral("clientname")))),
                         Prompt::defaultCaption(), this))
        return;
    const int id = currentOperatorId();
    const db::Result r = asOperator([id](OperatorService &s) { return s.remove(id); });
    if (r.isRefused())
        Prompt::info(r.message(), Prompt::defaultCaption(), this);
    else if (!r)
        Prompt::error(r.message(), this);
    // The list is refreshed whether or not the removal succeeded, so it shows what is stored.
    m_operators->refresh();
    showStatus();
}

void RightsWindow::save()
{
    if (m_editing == Editing::Operator) {
        // commit pushes any open cell editor into m_form before its values are read.
        m_editor->commit();
        OperatorEntry entry;
        entry.isNew = m_adding;
        entry.clientId = m_form->value(QStringLiteral("clientid")).toInt();
        entry.code = Dataset::valueText(m_form->value(QStringLiteral("no")));
        entry.name = Dataset::valueText(m_form->value(QStringLiteral("clientname")));
        // The password is taken as typed; showOperator blanks it, so it stays empty unless the
        // user enters one.
        entry.password = m_form->value(QStringLiteral("password")).toString();
        entry.canUnaudit = m_form->value(QStringLiteral("unauditflag")).toBool();
        entry.canOversell = m_form->value(QStringLiteral("oversellflag")).toBool();
        entry.department = Dataset::valueText(m_form->value(QStringLiteral("department")));
        const db::Result r = asOperator([&entry](OperatorService &s) { return s.save(entry); });
        // On failure the edit stays open with its values, so the user can correct them and save
        // again.
        if (!r) {
            r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
            m_editor->setFocus();
            return;
        }
        // The edit is closed before the refresh, so the dataset's signals may redraw the form
        // again; locate then returns to the saved row by its id.
        finishOperator();
        m_operators->refresh();
        m_operators->locate(QStringLiteral("clientid"), entry.clientId);
        showOperator();
        m_editor->setFocus();
    } else if (m_editing == Editing::Rights) {
        // The grid's open editor is committed so a tick still being edited reaches the model
        // before rows() is read.
        m_rightsGrid->commitEditor();
        const int id = currentOperatorId();
        const QList<RightRow> rows = m_rights->rows();
        const db::Result r = asOperator([id, &rows](OperatorService &s) { return s.saveRights(id, rows); });
        if (!r) {
            r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
            return;
        }
        // The refresh resets the rights dataset, which reloads the model from the stored ticks.
        finishRights();
        m_rightRows->refresh();
    }
}

void RightsWindow::cancel()
{
    if (m_editing == Editing::Operator) {
        // Cancelling discards the changes by reading the form and the ticks again from the
        // datasets.
        finishOperator();
        showOperator();
        loadRights();
    } else if (m_editing == Editing::Rights) {
        finishRights();
        loadRights();
    }
}

void RightsWindow::finishOperator()
{
    m_editing = Editing::None;
    m_adding = false;
    setOperatorEditable(false);
    setEditingCommands(false);
    m_list->setFocus();
    attachList();
    sendState(FrameState::MasterSaved);
}

void RightsWindow::finishRights()
{
    m_editing = Editing::None;
    m_rights->setEditable(false);
    m_rightsGrid->setEditable(false);
    setEditingCommands(false);
    attachList();
    // After editing ticks, the frame state is ModifyOnly, the same state tabChanged sends for the
    // rights page.
    sendState(FrameState::ModifyOnly);
}

void RightsWindow::tabChanged(QTabWidget *tabs, int index)
{
    // Only the right pane's tabs change the frame state: MasterSaved for the form page and
    // ModifyOnly for the rights page, where remove returns at once.
    if (tabs == m_right)
        sendState(index == 0 ? FrameState::MasterSaved : FrameState::ModifyOnly);
}
