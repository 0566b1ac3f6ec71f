#pragma once
// The main window "durora" ("TForm4"): MDI frame with the navigation bar,
// menus, toolbar, record navigator, status bar and the two grid context
// menus. It does no business work: toolbar and menu commands click the
// numbered command the active business window names for them, and business
// windows set the toolbar's state through the Shell the main window hands
// them, which runs the state commands ("Button1".."Button14", QActions on
// this window).
#include "client/frame/ChildCommands.h"
#include "client/frame/Shell.h"
#include "client/mainwindow/StateCommands.h"

#include <QHash>
#include <QMap>
#include <QMainWindow>
#include <QPointer>

class Backdrop;
class BusinessWindow;
class DataModule;
class LoginAttempts;
class NavBar;
class QMdiArea;
class QMdiSubWindow;
class RecordNavigator;
class StatusPanels;
struct WindowEntry;

class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
public:
    MainWindow(DataModule &dataModule, LoginAttempts &attempts, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The open business window, or the backdrop when none is open.
    QWidget *activeChild() const;
    BusinessWindow *businessWindow() const;
    NavBar *navBar() const { return m_nav; }

    // Opens a navigation item's window by the opening rules.
    void openItem(const QString &menuId);

    // Shell
    void sendState(int number) override;
    QMenu *contextMenu(int which) override;
    void setPostingCommandsEnabled(bool enabled) override;

    static QString sizeGroupsMissingText();  // "请先定义好尺码组尺码！"
    static QString closeFirstText();         // "请关闭当前窗口再进行操作！"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addTool(const char *name, const QString &text, const QString &hint, int picture,
                     const QKeySequence &key = {});
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildContextMenus();
    void buildNavBar();
    void buildStateCommands();

    void runChildCommand(ChildCommand command);
    void clickChild(ChildCommand command);
    void toggleFreeze();
    void openReport(const QString &menuId);
    void openBackup(const WindowEntry &entry);
    void openColourChart();
    void changePassword();
    void changeOperator();

    void applyState(int number);
    void loadRights(int operatorId, bool reload);
    void setAllowed(const QString &menuId, bool allowed);
    bool itemEnabled(const QString &menuId) const;
    void refreshNavItems();

    bool mayOpen(const WindowEntry &entry) const;
    BusinessWindow *createWindow(const WindowEntry &entry);
    bool sizeGroupsDefined();
    bool closeBusinessWindow();
    void showChild(BusinessWindow *window, bool maximised);
    void businessWindowClosed(BusinessWindow *window);
    void createBackdrop();

    DataModule &m_dm;
    LoginAttempts &m_attempts;
    QMdiArea *m_mdi = nullptr;
    NavBar *m_nav = nullptr;
    QToolBar *m_toolBar = nullptr;
    StatusPanels *m_status = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QHash<QString, QAction *> m_tools;  // by objectName
    QMap<CommandGroup, QList<QAction *>> m_groups;
    QHash<int, QAction *> m_stateCommands;
    QList<QMenu *> m_contextMenus;
    QHash<QString, bool> m_allowed;     // rights by menu key; absent = allowed
    QPointer<BusinessWindow> m_current;
    QPointer<QMdiSubWindow> m_currentSub;
    QPointer<BusinessWindow> m_backup;  // a dialog of its own
    QString m_modalOpen;                // the password or operator-change window running
    Backdrop *m_backdrop = nullptr;
    QMdiSubWindow *m_backdropSub = nullptr;
    bool m_frozen = false;  // the freeze toggle shows "取消冻结"
    bool m_shown = false;
};
