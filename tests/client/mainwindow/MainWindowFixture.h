#pragma once
// A main window over a connected account set, with stand-in business windows
// registered for the navigation items the tests use.
#include "client/mainwindow/BusinessWindow.h"
#include "client/mainwindow/MainWindow.h"
#include "client/mainwindow/WindowRegistry.h"
#include "client/session/LoginAttempts.h"
#include "platform/ui/NavBar.h"
#include "tests/client/session/SessionFixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

namespace testing {

// Logs which of its numbered commands ran and answers its close query as told.
class StandInWindow : public BusinessWindow {
public:
    StandInWindow(const QString &name, const QString &caption) : BusinessWindow(name, caption)
    {
        for (int n = 1; n <= 40; ++n)
            connect(command(n), &QAction::triggered, this, [this, n] { log << QStringLiteral("Button%1").arg(n); });
        resize(400, 300);
    }
    bool closeQuery() override
    {
        log << QStringLiteral("closeQuery");
        return allowClose;
    }
    QStringList log;
    bool allowClose = true;
};

// menu key, window, caption, needs size groups; "" opens from no item.
struct StandIn {
    const char *menuId;
    const char *window;
    const char *caption;
    bool sizeGroups;
};
inline const StandIn kStandIns[] = {
    {"100", "TForm5", "货品资料", true},   {"101", "TForm6", "厂商资料", false},    {"103", "TForm12", "部门资料", false},
    {"108", "TForm11", "其他资料", false}, {"200", "TForm17", "采购收货单", true},  {"201", "TForm26", "采购退货单", true},
    {"202", "TForm44", "采购综合查询报表", true}, {"402", "TForm23", "转仓单", true}, {"403", "TForm25", "盘点单", true},
    {"404", "TForm35", "库存综合查询表", true},    {"500", "TForm32", "付款单", false}, {"600", "TForm33", "人员权限", false},
    {"601", "TForm29", "备份和恢复", false},      {"", "TForm15", "颜色色号对照表", false},
};

inline void registerStandIns()
{
    for (const StandIn &s : kStandIns) {
        const QString name = QLatin1String(s.window);
        const QString caption = QString::fromUtf8(s.caption);
        WindowRegistry::add({QLatin1String(s.menuId), name, s.sizeGroups,
                             [name, caption](QWidget *parent) -> BusinessWindow * {
                                 auto *w = new StandInWindow(name, caption);
                                 w->setParent(parent);
                                 return w;
                             }});
    }
}

struct MainWindowFixture : SessionFixture {
    LoginAttempts attempts;
    std::unique_ptr<MainWindow> main;

    explicit MainWindowFixture(int operatorId = 1, bool canUnaudit = false)
    {
        registerStandIns();
        addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"), true);
        addOperator(2, QStringLiteral("张三"), QStringLiteral("pw2"));
        addOperator(3, QStringLiteral("王五"), QStringLiteral("pw3"));
        connect();
        Session &s = dm.session();
        s.operatorId = operatorId;
        s.operatorName = operatorId == 1 ? QStringLiteral("Admin") : QStringLiteral("张三");
        s.canUnaudit = canUnaudit;
    }
    void show()
    {
        main = std::make_unique<MainWindow>(dm, attempts);
        main->resize(1100, 760);
        main->show();
    }
    void addSizeGroup() { exec(QStringLiteral("INSERT INTO \"Sizegroup\" (\"No\", \"SizeGroup\") VALUES ('01', '男装')")); }

    QAction *action(const QString &name) const { return main->findChild<QAction *>(name, Qt::FindDirectChildrenOnly); }
    void trigger(const QString &name) { action(name)->trigger(); }
    StandInWindow *open() const { return static_cast<StandInWindow *>(main->businessWindow()); }
    bool itemEnabled(const QString &menuId) const
    {
        return main->navBar()->isItemEnabled(menuId.left(1).toInt() - 1, menuId.mid(1).toInt());
    }
    // Opens the item as a click in the navigation bar would.
    bool click(const QString &menuId) { return main->navBar()->activate(menuId.left(1).toInt() - 1, menuId.mid(1).toInt()); }
};

}  // namespace testing
