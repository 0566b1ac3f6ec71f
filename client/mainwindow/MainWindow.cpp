/*
 * Main frame "TForm4": a splitter with the navigation bar on the left and an MDI client area on
 * the right, plus menus, toolbar, context menus and status panels. Every command is a QAction kept
 * in m_tools by object name; groups of them (m_groups) are switched on and off by the numbered
 * state commands that business windows send. The client area holds one business window as
 * m_current over a permanent backdrop; openItem and openReport close the current one, through its
 * close query, before showing another. Rights live in m_allowed by menu id and, with the window
 * registry, decide which navigation items are enabled and which windows may be created.
 */
#include "client/mainwindow/MainWindow.h"

#include "engine/data/DataModule.h"
#include "client/mainwindow/AboutBox.h"
#include "client/mainwindow/Backdrop.h"
#include "client/frame/BusinessWindow.h"
#include "client/frame/ChildShortcuts.h"
#include "client/mainwindow/Navigation.h"
#include "client/mainwindow/Pictures.h"
#include "client/mainwindow/RecordNavigator.h"
#include "client/mainwindow/StatusPanels.h"
#include "client/frame/WindowRegistry.h"
#include "client/session/LoginWindow.h"
#include "client/session/PasswordWindow.h"
#include "engine/session/RightsService.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/Prompt.h"

#include <QAbstractItemView>
#include <QAction>
#include <utility>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Window object names matched directly; the password and operator-change names are also markers
// kept in m_modalOpen to stop those dialogs opening twice.
const QString kColourChart = QStringLiteral("TForm15");
const QString kOtherData = QStringLiteral("TForm11");
const QString kPasswordWindow = QStringLiteral("TForm37");
const QString kOperatorChange = QStringLiteral("TForm42");

QString stateName(int number) { return QStringLiteral("Button%1").arg(number); }

// The navigation item behind each summary command.
QString reportItemOf(const QString &tool)
{
    // Anything other than the stock and sales tools maps to the purchase summary, ToolButton24
    // included.
    if (tool == u"ToolButton34")
        return Navigation::StockReportItem;
    if (tool == u"ToolButton22")
        return Navigation::SalesReportItem;
    return Navigation::PurchaseReportItem;
}

}  // namespace

MainWindow::MainWindow(DataModule &dataModule, LoginAttempts &attempts, QWidget *parent)
    : QMainWindow(parent), m_dm(dataModule), m_attempts(attempts)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("durora"));

    // The viewport's event filter keeps the backdrop sized to the client area.
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("clientArea"));
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));
    m_mdi->viewport()->installEventFilter(this);
    // The backdrop never comes in front of the open business window (Ctrl+Tab).
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // When the backdrop becomes active (e.g. by Ctrl+Tab) while a business window is open,
        // activation goes back to that window on the next event-loop turn instead of inside the
        // signal. m_currentSub is checked again because the window may have closed in the
        // meantime.
        if (sub && sub == m_backdropSub && m_currentSub)
            QTimer::singleShot(0, this, [this] {
                if (m_currentSub)
                    m_mdi->setActiveSubWindow(m_currentSub);
            });
    });

    // The navigation bar and record navigator must exist before buildActions() and buildToolBar(),
    // which connect to and add them.
    m_nav = new NavBar(this);
    m_nav->setObjectName(QStringLiteral("navBar"));
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_nav);
    splitter->addWidget(m_mdi);
    splitter->setStretchFactor(1, 1);
    // Initial widths only; on resize the client area alone stretches.
    splitter->setSizes({110, 900});
    setCentralWidget(splitter);

    m_navigator = new RecordNavigator(this);
    m_status = new StatusPanels(statusBar());
    statusBar()->setSizeGripEnabled(true);
    // While the data module connects again the bar says so, and for a moment once it is back.
    connect(&m_dm, &DataModule::connectionLost, this, [this](const QString &text) { statusBar()->showMessage(text); });
    connect(&m_dm, &DataModule::reconnected, this, [this](const QString &text) { statusBar()->showMessage(text, 5000); });

    // buildActions() must run first: menus, toolbar, context menus and groups all look actions up
    // in m_tools by name.
    buildActions();
    buildMenus();
    buildToolBar();
    buildContextMenus();
    buildNavBar();
    buildStateCommands();
    new ChildShortcuts(this);
}

MainWindow::~MainWindow()
{
    // The open window goes with the frame's widgets; it must not call back.
    if (m_current)
        m_current->setShell(nullptr);
}

QString MainWindow::sizeGroupsMissingText() { return QStringLiteral("请先定义好尺码组尺码！"); }
QString MainWindow::closeFirstText() { return QStringLiteral("请关闭当前窗口再进行操作！"); }

// The backdrop is only created on the first show, so before that this returns nullptr; callers
// check for it.
QWidget *MainWindow::activeChild() const
{
    if (m_current)
        return m_current;
    return m_backdrop;
}

BusinessWindow *MainWindow::businessWindow() const { return m_current; }

QAction *MainWindow::addTool(const char *name, const QString &text, const QString &hint, int picture,
                             const QKeySequence &key)
{
    // The picture number is cast back to ToolPicture. An empty key sets no shortcut, and
    // registering a name twice replaces the earlier entry in m_tools.
    auto *a = new QAction(Pictures::tool(static_cast<ToolPicture>(picture)), text, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    if (!key.isEmpty())
        a->setShortcut(key);
    m_tools.insert(a->objectName(), a);
    return a;
}

void MainWindow::buildActions()
{
    using P = ToolPicture;
    QAction *menuBarToggle = addTool("ToolButton1", QStringLiteral("菜单栏"), QStringLiteral("菜单隐藏/开启"), int(P::MenuBar), Qt::Key_F11);
    menuBarToggle->setCheckable(true);
    menuBarToggle->setChecked(true);
    // The F11 toggle shows and hides the navigation bar.
    connect(menuBarToggle, &QAction::toggled, m_nav, &QWidget::setVisible);

    const struct {
        const char *name;
        QString text;
        QString hint;
        P picture;
        QKeySequence key;
        ChildCommand command;
    } commands[] = {
        {"ToolButton4", QStringLiteral("打印(&P)..."), QStringLiteral("打印"), P::Print, QKeySequence(Qt::CTRL | Qt::Key_P), ChildCommand::Print},
        {"ToolButton3", QStringLiteral("打印预览"), QStringLiteral("打印预览"), P::Preview, {}, ChildCommand::PrintPreview},
        {"ToolButton6", QStringLiteral("增加(&A)"), QStringLiteral("增加"), P::Add, QKeySequence(Qt::CTRL | Qt::Key_A), ChildCommand::Add},
        {"ToolButton7", QStringLiteral("修改(&E)"), QStringLiteral("修改"), P::Modify, QKeySequence(Qt::CTRL | Qt::Key_E), ChildCommand::Modify},
        {"ToolButton8", QStringLiteral("删除(&D)"), QStringLiteral("删除"), P::Delete, QKeySequence(Qt::CTRL | Qt::Key_D), ChildCommand::Delete},
        {"ToolButton10", QStringLiteral("保存(&S)"), QStringLiteral("保存"), P::Save, QKeySequence(Qt::CTRL | Qt::Key_S), ChildCommand::Save},
        {"ToolButton11", QStringLiteral("取消(&Z)"), QStringLiteral("取消"), P::Cancel, QKeySequence(Qt::CTRL | Qt::Key_Z), ChildCommand::Cancel},
        {"ToolButton13", QStringLiteral("冲销(&R)"), QStringLiteral("冲销"), P::Reverse, QKeySequence(Qt::CTRL | Qt::Key_R), ChildCommand::Reverse},
        {"ToolButton15", QStringLiteral("审核(&I)"), QStringLiteral("审核"), P::Audit, {}, ChildCommand::Audit},
        {"ToolButton17", QStringLiteral("取消审核(&U)"), QStringLiteral("取消审核"), P::Unaudit, {}, ChildCommand::Unaudit},
        {"ToolButton19", QStringLiteral("记帐"), QStringLiteral("记帐"), P::Post, {}, ChildCommand::Post},
        {"ToolButton21", QStringLiteral("反记帐"), QStringLiteral("反记帐"), P::Unpost, {}, ChildCommand::Unpost},
        {"ToolButton27", QStringLiteral("最合适列宽(&N)..."), QStringLiteral("最合适列宽"), P::FitWidths, {}, ChildCommand::FitWidths},
        {"ToolButton28", QStringLiteral("保存列宽(&W)..."), QStringLiteral("取消列宽"), P::RestoreWidths, {}, ChildCommand::RestoreWidths},
    };
    for (const auto &c : commands) {
        QAction *a = addTool(c.name, c.text, c.hint, int(c.picture), c.key);
        const ChildCommand command = c.command;
        // Each command is captured by value, so every action runs its own ChildCommand.
        connect(a, &QAction::triggered, this, [this, command] { runChildCommand(command); });
    }
    QAction *freeze = addTool("ToolButton25", QStringLiteral("冻结字段(&F)..."), QStringLiteral("冻结字段"), int(P::Freeze));
    // Freeze is handled apart from the table because one action switches between Freeze and
    // Unfreeze.
    connect(freeze, &QAction::triggered, this, &MainWindow::toggleFreeze);

    const struct {
        const char *name;
        QString text;
        QString hint;
        P picture;
    } reports[] = {
        {"ToolButton24", QStringLiteral("采购汇总查询(&Z)..."), QStringLiteral("采购汇总查询"), P::PurchaseReport},
        {"ToolButton22", QStringLiteral("销售汇总查询(&E)"), QStringLiteral("销售汇总查询"), P::SalesReport},
        {"ToolButton34", QStringLiteral("库存汇总查询(&Q)..."), QStringLiteral("库存汇总查询"), P::StockReport},
    };
    for (const auto &r : reports) {
        QAction *a = addTool(r.name, r.text, r.hint, int(r.picture));
        // The report's navigation item is worked out once, when the action is built.
        const QString item = reportItemOf(a->objectName());
        connect(a, &QAction::triggered, this, [this, item] { openReport(item); });
    }
    QAction *colours = addTool("ToolButton32", QStringLiteral("颜色与色号对照表(&X)..."), QStringLiteral("颜色色号对照"), int(P::ColourChart));
    connect(colours, &QAction::triggered, this, &MainWindow::openColourChart);

    // Text-only actions with no picture, still registered in m_tools so menus and groups can find
    // them.
    auto plain = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        m_tools.insert(a->objectName(), a);
        return a;
    };
    connect(plain("actionChangePassword", QStringLiteral("更改密码(&J)...")), &QAction::triggered, this, &MainWindow::changePassword);
    connect(plain("actionChangeOperator", QStringLiteral("更换操作人员(&U)...")), &QAction::triggered, this, &MainWindow::changeOperator);
    // Exit goes through closeEvent(), so an open window can still stop it.
    connect(plain("actionExit", QStringLiteral("退出(&X)...")), &QAction::triggered, this, &QWidget::close);
    connect(plain("actionAbout", QStringLiteral("关于(&A)...")), &QAction::triggered, this, [this] { AboutBox(this).exec(); });
    QAction *toolBarToggle = plain("actionToolBar", QStringLiteral("工具栏&T)"));
    toolBarToggle->setShortcut(Qt::Key_F12);
    toolBarToggle->setCheckable(true);
    // The F12 toggle is wired to the toolbar in buildToolBar().
    toolBarToggle->setChecked(true);
    // Help and support have nothing behind them yet: shown, but not offered.
    QAction *help = plain("actionHelp", QStringLiteral("帮助(&H)..."));
    help->setShortcut(Qt::Key_F1);
    help->setEnabled(false);
    plain("actionSupport", QStringLiteral("技术支持(&Y)..."))->setEnabled(false);
    // "查找(&F)" is hidden and reached by Ctrl+F only; it runs "记帐".
    QAction *find = plain("actionFind", QStringLiteral("查找(&F)"));
    find->setVisible(false);
    auto *findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findKey, &QShortcut::activated, m_tools.value(QStringLiteral("ToolButton19")), &QAction::trigger);

    auto group = [this](CommandGroup g, std::initializer_list<const char *> names) {
        for (const char *n : names)
            m_groups[g].append(m_tools.value(QLatin1String(n)));
    };
    // These lists are what each state command switches on or off, group by group.
    group(CommandGroup::Print, {"ToolButton3", "ToolButton4"});
    group(CommandGroup::Aed, {"ToolButton6", "ToolButton7", "ToolButton8"});
    group(CommandGroup::SaveCancel, {"ToolButton10", "ToolButton11"});
    group(CommandGroup::Doc, {"ToolButton13", "ToolButton15", "ToolButton19", "ToolButton21"});
    group(CommandGroup::Unaudit, {"ToolButton17"});
    group(CommandGroup::Grid, {"ToolButton25", "ToolButton27", "ToolButton28"});
    group(CommandGroup::Colour, {"ToolButton32"});
    group(CommandGroup::Sums, {"ToolButton34", "ToolButton22", "ToolButton24"});
    group(CommandGroup::Sys, {"actionChangePassword", "actionChangeOperator"});
}

void MainWindow::buildMenus()
{
    // Menus reuse the toolbar's own QActions, so enabled state, shortcuts and icons are shared.
    auto tool = [this](const char *name) { return m_tools.value(QLatin1String(name)); };
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(tool("ToolButton3"));
    file->addAction(tool("ToolButton4"));
    file->addSeparator();
    file->addAction(tool("actionExit"));

    QMenu *edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    for (const char *n : {"ToolButton6", "ToolButton7", "ToolButton8", "-", "ToolButton10", "ToolButton11", "-",
                          "ToolButton13", "-", "ToolButton15", "ToolButton17", "-", "ToolButton19", "ToolButton21"}) {
        // "-" stands for a separator in these name lists.
        if (*n == '-')
            edit->addSeparator();
        else
            edit->addAction(tool(n));
    }

    QMenu *view = bar->addMenu(QStringLiteral("查看(&V)"));
    view->addAction(tool("actionFind"));
    view->addAction(tool("ToolButton1"));
    view->addAction(tool("actionToolBar"));

    QMenu *tools = bar->addMenu(QStringLiteral("工具(&T)"));
    tools->addAction(tool("ToolButton25"));
    tools->addAction(tool("ToolButton27"));
    tools->addAction(tool("ToolButton28"));

    QMenu *system = bar->addMenu(QStringLiteral("系统(&S)"));
    system->addAction(tool("actionChangePassword"));
    system->addSeparator();
    system->addAction(tool("actionChangeOperator"));
    system->addSeparator();
    system->addAction(tool("ToolButton34"));
    system->addAction(tool("ToolButton24"));
    system->addAction(tool("ToolButton22"));
    system->addSeparator();
    system->addAction(tool("ToolButton32"));

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(tool("actionHelp"));
    help->addAction(tool("actionSupport"));
    help->addSeparator();
    help->addAction(tool("actionAbout"));
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("toolStrip"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char *n : {"ToolButton1", "-", "ToolButton4", "ToolButton3", "-", "ToolButton6", "ToolButton7",
                          "ToolButton8", "-", "ToolButton10", "ToolButton11", "-", "ToolButton13", "-", "ToolButton15",
                          "ToolButton17", "-", "ToolButton19", "ToolButton21", "-", "ToolButton25", "ToolButton27",
                          "ToolButton28", "-", "ToolButton24", "ToolButton22", "ToolButton34", "ToolButton32", "-"}) {
        if (*n == '-')
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_tools.value(QLatin1String(n)));
    }
    // The record navigator's controls go after the command tools, at the right of the toolbar.
    m_navigator->addTo(m_toolBar);
    QAction *toggle = m_tools.value(QStringLiteral("actionToolBar"));
    connect(toggle, &QAction::toggled, m_toolBar, &QWidget::setVisible);
}

void MainWindow::buildContextMenus()
{
    // Each entry runs its toolbar command, and is offered only when that is.
    const QList<QStringList> menus = {
        {"ToolButton6", "ToolButton8", "-", "ToolButton13", "-", "ToolButton15", "ToolButton17", "-", "ToolButton19", "ToolButton21"},
        {"ToolButton6", "ToolButton8", "-", "ToolButton13", "-", "ToolButton15", "ToolButton17"},
    };
    for (qsizetype m = 0; m < menus.size(); ++m) {
        auto *menu = new QMenu(this);
        // Menu 1 ("PopupMenu1") holds the posting commands and menu 2 does not; contextMenu() and
        // BusinessWindow::mainContextMenu find them by this number and name.
        menu->setObjectName(QStringLiteral("PopupMenu%1").arg(m + 1));
        m_contextMenus << menu;
        for (const QString &n : menus[m]) {
            if (n == u"-") {
                menu->addSeparator();
                continue;
            }
            QAction *tool = m_tools.value(n);
            auto *entry = new QAction(tool->icon(), tool->text(), menu);
            entry->setObjectName(n);
            entry->setShortcut(tool->shortcut());
            // Entries copy their tool's shortcut only for display; WidgetShortcut stops them
            // firing a second time alongside the window-wide toolbar shortcut.
            entry->setShortcutContext(Qt::WidgetShortcut);
            entry->setEnabled(tool->isEnabled());
            // Enabled state follows the tool from now on, and triggering an entry triggers the
            // tool, so it runs exactly what the toolbar runs.
            connect(tool, &QAction::enabledChanged, entry, &QAction::setEnabled);
            connect(entry, &QAction::triggered, tool, &QAction::trigger);
            menu->addAction(entry);
        }
    }
}

void MainWindow::buildNavBar()
{
    // The sign on each item's picture.
    static const QStringList signs = {"货", "厂", "客", "部", "员", "仓", "码", "牌", "他", "收", "退", "汇", "发", "退",
                                      "汇", "进", "出", "转", "盘", "存", "付", "收", "利", "权", "备"};
    // The sign index runs on across groups, so the 25 signs pair with items in the order
    // Navigation::groups() lists them. Pictures take a 1-based group number.
    int sign = 0;
    const QList<NavigationGroup> &groups = Navigation::groups();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const int index = m_nav->addGroup(groups[g].caption);
        for (const NavigationItem &item : groups[g].items)
            m_nav->addItem(index, item.caption, Pictures::navigationItem(int(g) + 1, signs.value(sign++)));
    }
    connect(m_nav, &NavBar::itemActivated, this,
            [this](int group, int position) { openItem(Navigation::menuId(group + 1, position)); });
    // Called last so items without rights or without a registered window start disabled.
    refreshNavItems();
}

void MainWindow::buildStateCommands()
{
    for (int n : StateCommands::numbers()) {
        auto *a = new QAction(this);
        a->setObjectName(stateName(n));
        // Each state number gets a "Button<n>" action; BusinessWindow::sendState finds it by that
        // name on "TForm4".
        connect(a, &QAction::triggered, this, [this, n] { applyState(n); });
        m_stateCommands.insert(n, a);
    }
    // Button6 is the rights loader of the operator who logged in at start-up.
    auto *rights = new QAction(this);
    rights->setObjectName(stateName(FrameState::LoadRights));
    // Started from the state command, this loads rights for the start-up operator with reload
    // false, so only withheld items change.
    connect(rights, &QAction::triggered, this, [this] { loadRights(m_dm.session().operatorId, false); });
    m_stateCommands.insert(FrameState::LoadRights, rights);
}

// --- what business windows ask of the frame ---------------------------------

void MainWindow::sendState(int number)
{
    // A number with no action does nothing.
    if (QAction *a = m_stateCommands.value(number))
        a->trigger();
}

// which is 1-based; an unknown number gives nullptr through value().
QMenu *MainWindow::contextMenu(int which) { return m_contextMenus.value(which - 1); }

void MainWindow::setPostingCommandsEnabled(bool enabled)
{
    // The context-menu entries follow their toolbar commands.
    for (const char *name : {"ToolButton19", "ToolButton21"})
        m_tools.value(QLatin1String(name))->setEnabled(enabled);
}

// --- commands ---------------------------------------------------------------

void MainWindow::runChildCommand(ChildCommand command)
{
    // Guarded commands first ask the open window's close query, and a refusal stops the command.
    // With no window open the check is skipped and clickChild does nothing.
    if (ChildCommands::isGuarded(command) && m_current && !m_current->closeQuery())
        return;
    clickChild(command);
}

void MainWindow::clickChild(ChildCommand command)
{
    // The backdrop has no commands.
    if (!m_current)
        return;
    // A number of 0 means the window has no such command. A false result from runCommand, for an
    // action the window never made, is ignored.
    if (const int number = m_current->commandNumber(command))
        m_current->runCommand(number);
}

void MainWindow::toggleFreeze()
{
    // The close query is asked even with no command behind it. m_frozen belongs to the frame, not
    // to each window, so it carries over to the next window opened.
    if (m_current && !m_current->closeQuery())
        return;
    clickChild(m_frozen ? ChildCommand::Unfreeze : ChildCommand::Freeze);
    // The face switches even when the window has no such command.
    m_frozen = !m_frozen;
    QAction *a = m_tools.value(QStringLiteral("ToolButton25"));
    a->setIcon(Pictures::tool(m_frozen ? ToolPicture::Unfreeze : ToolPicture::Freeze));
    a->setToolTip(m_frozen ? QStringLiteral("取消冻结") : QStringLiteral("冻结字段"));
}

void MainWindow::applyState(int number)
{
    for (CommandGroup group : StateCommands::groups()) {
        const GroupState state = StateCommands::state(number, group);
        // Unchanged jumps straight to the next action, so setEnabled is skipped and the action
        // keeps its state.
        for (QAction *a : std::as_const(m_groups[group])) {
            const QString name = a->objectName();
            bool on = false;
            switch (state) {
            case GroupState::Unchanged:
                continue;
            case GroupState::Off:
                on = false;
                break;
            case GroupState::On:
                // The colour-chart tool comes on only when a "TForm15" window is registered.
                on = name != u"ToolButton32" || WindowRegistry::findByObjectName(kColourChart);
                break;
            case GroupState::CanUnaudit:
                on = m_dm.session().canUnaudit;
                break;
            case GroupState::ByItem:
                // Summary tools follow the enabled state of their navigation item, so withheld
                // reports stay off.
                on = itemEnabled(reportItemOf(name));
                break;
            case GroupState::ModifyOnly:
                // ModifyOnly on the add/modify/delete group leaves only ToolButton7 on: 6 and 8 go
                // off.
                on = name == u"ToolButton7";
                break;
            case GroupState::WithoutPosting:
                // WithoutPosting turns on the whole group except posting (ToolButton19) and
                // unposting (ToolButton21).
                on = name != u"ToolButton19" && name != u"ToolButton21";
                break;
            }
            a->setEnabled(on);
        }
    }
}

// --- rights -----------------------------------------------------------------

void MainWindow::loadRights(int operatorId, bool reload)
{
    const OperatorRights rights = RightsService::load(m_dm.database(), operatorId);
    if (!rights.error) {
        Prompt::error(rights.error.message(), this);
        return;
    }
    QStringList unusable;
    for (const RightRow &row : rights.rows) {
        // A row whose menu id does not parse, or maps to no navigation id, is set aside and
        // reported in one message after the loop.
        const std::optional<MenuKey> key = RightsService::parseMenuId(row.menuId);
        const QString id = key ? Navigation::menuId(key->group, key->position) : QString();
        if (id.isEmpty()) {
            unusable << row.menuId;
            continue;
        }
        // At start-up only withheld items change; an operator change applies every row.
        if (reload || !row.allowed)
            m_allowed.insert(id, row.allowed);
    }
    refreshNavItems();
    if (!unusable.isEmpty())
        Prompt::info(RightsService::unusableKeysText(unusable), Prompt::defaultCaption(), this);
}

void MainWindow::setAllowed(const QString &menuId, bool allowed)
{
    // Each call refreshes the whole bar at once.
    m_allowed.insert(menuId, allowed);
    refreshNavItems();
}

bool MainWindow::itemEnabled(const QString &menuId) const
{
    int group = 0, position = 0;
    // locate() gives a 1-based group, hence the − 1. An unknown id is false; the item's enabled
    // state already combines rights and registry.
    return Navigation::locate(menuId, &group, &position) && m_nav->isItemEnabled(group - 1, position);
}

void MainWindow::refreshNavItems()
{
    const QList<NavigationGroup> &groups = Navigation::groups();
    for (qsizetype g = 0; g < groups.size(); ++g)
        for (qsizetype i = 0; i < groups[g].items.size(); ++i) {
            const QString &id = groups[g].items[i].menuId;
            // An item whose window is not built yet stays disabled.
            m_nav->setItemEnabled(int(g), int(i), m_allowed.value(id, true) && WindowRegistry::find(id));
        }
}

// --- opening windows --------------------------------------------------------

void MainWindow::openItem(const QString &menuId)
{
    const WindowEntry *entry = WindowRegistry::find(menuId);
    // Ids without a registered window, or whose item is disabled, are ignored.
    if (!entry || !itemEnabled(menuId))
        return;
    if (menuId == Navigation::BackupItem) {
        openBackup(*entry);
        return;
    }
    QWidget *active = activeChild();
    // Picking the window already in front only clears the bar's selection; nothing is reopened.
    if (active && active->objectName() == entry->objectName) {
        m_nav->clearSelection();
        return;
    }
    // The current window's close query may refuse, and then nothing opens.
    if (!closeBusinessWindow())
        return;
    if (entry->needsSizeGroups && !sizeGroupsDefined())
        return;
    // The department window opens maximised; the rest open at their own size.
    showChild(createWindow(*entry), menuId == Navigation::DepartmentItem);
}

void MainWindow::openReport(const QString &menuId)
{
    // Every summary needs size groups, so this is checked before anything else.
    if (!sizeGroupsDefined())
        return;
    const WindowEntry *entry = WindowRegistry::find(menuId);
    if (!entry || !mayOpen(*entry))
        return;
    QWidget *active = activeChild();
    if (active && active->objectName() == entry->objectName)
        return;
    // The clerk is asked to confirm closing whenever the report is not already in front, even if
    // only the backdrop is showing.
    if (!Prompt::confirm(closeFirstText(), Prompt::defaultCaption(), this))
        return;
    if (!closeBusinessWindow())
        return;
    showChild(createWindow(*entry), false);
}

void MainWindow::openBackup(const WindowEntry &entry)
{
    // A visible backup window is not opened again; only the selection is cleared.
    if (m_backup && m_backup->isVisible()) {
        m_nav->clearSelection();
        return;
    }
    if (!Prompt::confirm(closeFirstText(), Prompt::defaultCaption(), this))
        return;
    if (!closeBusinessWindow())
        return;
    if (!Prompt::confirm(QStringLiteral("请确定没有其他操作人员正在使用本系统再进行操作！"), Prompt::defaultCaption(), this))
        return;
    // The backup window is kept in m_backup rather than m_current, so it neither takes the client
    // area nor the record navigator.
    BusinessWindow *w = createWindow(entry);
    if (!w)
        return;
    // A dialog of its own, not a child of the client area.
    if (!w->isWindow())
        w->setWindowFlags(w->windowFlags() | Qt::Dialog);
    m_backup = w;
    w->show();
}

void MainWindow::openColourChart()
{
    QWidget *active = activeChild();
    // Refused while the "TForm11" window is in front.
    if (active && active->objectName() == kOtherData) {
        Prompt::info(closeFirstText(), Prompt::defaultCaption(), this);
        return;
    }
    const WindowEntry *entry = WindowRegistry::findByObjectName(kColourChart);
    if (!entry)
        return;
    QPointer<BusinessWindow> chart = createWindow(*entry);
    if (!chart)
        return;
    // Shown as an application-modal dialog, with a local event loop blocking this call until the
    // chart closes or is destroyed.
    chart->setWindowFlags(chart->windowFlags() | Qt::Dialog);
    chart->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(chart, &BusinessWindow::windowClosed, &loop, &QEventLoop::quit);
    connect(chart, &QObject::destroyed, &loop, &QEventLoop::quit);
    chart->show();
    // The QPointer covers a chart deleted or hidden while being shown; the loop is then skipped so
    // it cannot wait forever.
    if (chart && chart->isVisible())
        loop.exec();
}

void MainWindow::changePassword()
{
    if (m_modalOpen == kPasswordWindow) {
        Prompt::info(closeFirstText(), Prompt::defaultCaption(), this);
        return;
    }
    // exchange saves the marker already set and it is put back after exec, so a nested modal
    // returns to the outer one.
    const QString outer = std::exchange(m_modalOpen, kPasswordWindow);
    PasswordWindow(m_dm, this).exec();
    m_modalOpen = outer;
}

void MainWindow::changeOperator()
{
    // An operator change already in progress is ignored without a message.
    if (m_modalOpen == kOperatorChange)
        return;
    if (!Prompt::confirm(closeFirstText(), Prompt::defaultCaption(), this))
        return;
    if (!closeBusinessWindow())
        return;
    LoginWindow window(LoginWindowKind::operatorChange(), m_dm, m_attempts, this);
    const QString outer = std::exchange(m_modalOpen, kOperatorChange);
    window.exec();
    m_modalOpen = outer;
    if (!window.loginSucceeded())
        return;
    const Session &s = m_dm.session();
    // Rights are reloaded fully for the new operator. The rights item is allowed only for ids
    // below 2: operator 1 gets it, operator 2 does not.
    loadRights(s.switchedOperatorId, true);
    setAllowed(Navigation::RightsItem, s.switchedOperatorId < 2);
    m_status->setText(StatusPanels::Operator, QStringLiteral("操作人员：") + s.operatorName);
}

bool MainWindow::mayOpen(const WindowEntry &entry) const
{
    // Whatever opens it (item, toolbar, menu, shortcut), a withheld item's window stays shut.
    return entry.menuId.isEmpty() || m_allowed.value(entry.menuId, true);
}

BusinessWindow *MainWindow::createWindow(const WindowEntry &entry)
{
    if (!mayOpen(entry))
        return nullptr;
    // The factory gets the data module and the frame as parent; a nullptr from it, or from a
    // withheld entry, is handled by every caller.
    BusinessWindow *w = entry.create(&m_dm, this);
    if (w)
        w->setShell(this);
    return w;
}

bool MainWindow::sizeGroupsDefined()
{
    // Size groups are read from the "wwTable3" dataset; if it is missing, none are taken as
    // defined.
    Dataset *groups = m_dm.dataset(QStringLiteral("wwTable3"));
    if (!groups)
        return false;
    // A dataset opened here is closed again, so the check leaves its open state as it found it. A
    // failed open is shown and counts as no size groups.
    const bool wasOpen = groups->isOpen();
    if (!wasOpen) {
        if (const db::Result r = groups->open(); !r) {
            Prompt::error(r.message(), this);
            return false;
        }
    }
    const bool any = !groups->isEmpty();
    if (!wasOpen)
        groups->close();
    if (!any)
        Prompt::info(sizeGroupsMissingText(), Prompt::defaultCaption(), this);
    return any;
}

bool MainWindow::closeBusinessWindow()
{
    // Closing asks the window's close query; the backdrop is never closed.
    if (!m_current)
        return true;
    // close() is false when closeEvent ignored the close. When it succeeds, windowClosed reaches
    // businessWindowClosed(), which clears m_current.
    return m_current->close();
}

void MainWindow::showChild(BusinessWindow *window, bool maximised)
{
    // A window refused by rights or not built is ignored.
    if (!window)
        return;
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    m_current = window;
    m_currentSub = sub;
    connect(window, &BusinessWindow::windowClosed, this, [this, window] { businessWindowClosed(window); });
    connect(window, &BusinessWindow::navigatorChanged, this, [this, window](Dataset *list) {
        // Each handler checks that the window is still current, so a late signal from an earlier
        // window cannot move the navigator.
        if (window == m_current)
            m_navigator->setList(list);
    });
    connect(window, &BusinessWindow::navigatorViewChanged, this, [this, window](QAbstractItemView *view) {
        if (window == m_current)
            m_navigator->setView(view);
    });
    // A navigator view, when the window has one, takes precedence over its list.
    if (window->navigatorView())
        m_navigator->setView(window->navigatorView());
    else
        m_navigator->setList(window->navigatorList());
    if (maximised)
        sub->showMaximized();
    else
        sub->show();
    m_mdi->setActiveSubWindow(sub);
}

void MainWindow::businessWindowClosed(BusinessWindow *window)
{
    // Closings of windows that are no longer current change nothing.
    if (window != m_current)
        return;
    m_current = nullptr;
    m_navigator->setList(nullptr);
    if (m_currentSub) {
        m_currentSub->hide();
        // The subwindow frame is removed here; the business window deletes itself through
        // WA_DeleteOnClose.
        m_currentSub->deleteLater();
    }
    m_currentSub = nullptr;
    if (m_backdropSub)
        m_mdi->setActiveSubWindow(m_backdropSub);
}

void MainWindow::createBackdrop()
{
    // Made once, on the first show; eventFilter keeps its frame matching the viewport from then
    // on.
    m_backdrop = new Backdrop;
    m_backdropSub = m_mdi->addSubWindow(m_backdrop, Qt::FramelessWindowHint);
    // It fills the client area and stays underneath: clicks pass to the area.
    m_backdropSub->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backdropSub->setGeometry(m_mdi->viewport()->rect());
    m_backdropSub->show();
    // Lowered so every business window stacks above it.
    m_backdropSub->lower();
    m_mdi->setActiveSubWindow(m_backdropSub);
}

// --- window events ----------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Everything below runs on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    // The backdrop comes first, so activeChild() has something to return from here on.
    createBackdrop();
    const Session &s = m_dm.session();
    m_status->setText(StatusPanels::Operator, QStringLiteral("操作人员:") + s.operatorName);
    m_status->setText(StatusPanels::AccountName, QStringLiteral("帐套名称:") + s.accountName);
    m_status->setText(StatusPanels::AccountDate, QStringLiteral("帐套创建日期:") + s.accountDate);
    // Rights load before the rights item is set and before the no-window state switches the tool
    // groups.
    sendState(FrameState::LoadRights);
    setAllowed(Navigation::RightsItem, s.operatorId < 2);
    sendState(FrameState::NoWindow);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // With no business window open the frame closes without asking.
    if (m_current) {
        // The window's own close query first (it may offer to save), then ours.
        if (!m_current->closeQuery()
            || !Prompt::confirm(m_current->windowTitle() + QStringLiteral("尚未关闭，是否确定退出？"), Prompt::defaultCaption(), this)) {
            event->ignore();
            return;
        }
    }
    // On accepted close, the navigator is detached and the account set disconnected before the
    // frame goes.
    m_navigator->setList(nullptr);
    m_dm.disconnectAccountSet();
    event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the viewport are acted on, and the event is always passed on unchanged.
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize && m_backdropSub)
        m_backdropSub->setGeometry(m_mdi->viewport()->rect());
    return QMainWindow::eventFilter(watched, event);
}
