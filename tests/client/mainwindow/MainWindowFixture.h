#pragma once
// A main window over a connected account set, with stand-in business windows
// registered for the navigation items the tests use.
#include "client/frame/BusinessWindow.h"
#include "client/mainwindow/MainWindow.h"
#include "client/frame/WindowRegistry.h"
#include "engine/session/LoginAttempts.h"
#include "platform/ui/NavBar.h"
#include "tests/client/session/SessionFixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

namespace testing {

using CommandNumbers = QList<QPair<ChildCommand, int>>;

// Logs which of its numbered commands ran, answers its close query as told
// and names the numbers it was given for the toolbar commands.
class StandInWindow : public BusinessWindow {
public:
    // Connects commands 1 to 40 of the base window so each appends "ButtonN" to log; only numbers
    // in that range are ever logged.
    StandInWindow(const QString &name, const QString &caption, const CommandNumbers &numbers)
        : BusinessWindow(name, caption), numbers(numbers)
    {
        for (int n = 1; n <= 40; ++n)
            connect(command(n), &QAction::triggered, this, [this, n] { log << QStringLiteral("Button%1").arg(n); });
        resize(400, 300);
    }
    // Logs before answering, so a test can tell a refused guard (log holds only "closeQuery") from
    // a command that never reached the guard (empty log).
    bool closeQuery() override
    {
        log << QStringLiteral("closeQuery");
        return allowClose;
    }
    // Linear search in which the first matching pair wins and 0 means no number. For editNumbers,
    // Delete gives 3 and Audit gives 0.
    int commandNumber(ChildCommand command) const override
    {
        for (const auto &[c, n] : numbers)
            if (c == command)
                return n;
        return 0;
    }
    QStringList log;
    // Set to false to make the close query refuse.
    bool allowClose = true;
    CommandNumbers numbers;
};

inline CommandNumbers editNumbers()
{
    return {{ChildCommand::Add, 1}, {ChildCommand::Modify, 2}, {ChildCommand::Delete, 3},
            {ChildCommand::Save, 4}, {ChildCommand::Cancel, 5}};
}

// menu key, window, caption, needs size groups, toolbar command numbers;
// "" opens from no item.
struct StandIn {
    const char *menuId;
    const char *window;
    const char *caption;
    bool sizeGroups;
    CommandNumbers numbers;
};
// Row "200" appends to editNumbers, so its window answers Audit with 21 and Reverse with 30. The
// last row's empty key registers TForm15 under no navigation item. That row and "601" give no
// command numbers at all.
inline const StandIn kStandIns[] = {
    {"100", "TForm5", "货品资料", true, editNumbers()},
    {"101", "TForm6", "厂商资料", false, editNumbers()},
    {"103", "TForm12", "部门资料", false, editNumbers()},
    {"108", "TForm11", "其他资料", false, editNumbers()},
    {"200", "TForm17", "采购收货单", true,
     editNumbers() + CommandNumbers{{ChildCommand::Reverse, 30}, {ChildCommand::Audit, 21}, {ChildCommand::Post, 38},
                                    {ChildCommand::Freeze, 24}, {ChildCommand::Unfreeze, 25}}},
    {"201", "TForm26", "采购退货单", true, editNumbers() + CommandNumbers{{ChildCommand::Reverse, 21}}},
    {"202", "TForm44", "采购综合查询报表", true, {{ChildCommand::FitWidths, 14}, {ChildCommand::RestoreWidths, 15}}},
    {"402", "TForm23", "转仓单", true, editNumbers() + CommandNumbers{{ChildCommand::Audit, 21}}},
    {"403", "TForm25", "盘点单", true, editNumbers() + CommandNumbers{{ChildCommand::Audit, 31}}},
    {"404", "TForm35", "库存综合查询表", true, {{ChildCommand::PrintPreview, 13}, {ChildCommand::Print, 12}}},
    {"500", "TForm32", "付款单", false, editNumbers() + CommandNumbers{{ChildCommand::PrintPreview, 24}}},
    {"600", "TForm33", "人员权限", false, editNumbers()},
    {"601", "TForm29", "备份和恢复", false, {}},
    {"", "TForm15", "颜色色号对照表", false, {}},
};

// Copies each row into QStrings captured by value, because the factory lambda is kept after the
// loop ends. Each factory ignores its DataModule argument and parents the new window to the given
// widget. Every fixture constructor calls this, so the same rows are added again for each test.
inline void registerStandIns()
{
    for (const StandIn &s : kStandIns) {
        const QString name = QLatin1String(s.window);
        const QString caption = QString::fromUtf8(s.caption);
        const CommandNumbers numbers = s.numbers;
        WindowRegistry::add({QLatin1String(s.menuId), name, s.sizeGroups,
                             [name, caption, numbers](DataModule *, QWidget *parent) -> BusinessWindow * {
                                 auto *w = new StandInWindow(name, caption, numbers);
                                 w->setParent(parent);
                                 return w;
                             }});
    }
}

struct MainWindowFixture : SessionFixture {
    LoginAttempts attempts;
    std::unique_ptr<MainWindow> main;

    // Logs in as Admin for operator 1 and as the second operator for any other id, then writes
    // operatorId straight into the session. For example, MainWindowFixture(3) logs in as operator
    // 2 yet reports id 3. canUnaudit likewise goes only into the session.
    explicit MainWindowFixture(int operatorId = 1, bool canUnaudit = false)
    {
        registerStandIns();
        addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"), true);
        addOperator(2, QStringLiteral("张三"), QStringLiteral("pw2"));
        addOperator(3, QStringLiteral("王五"), QStringLiteral("pw3"));
        connect();
        if (operatorId == 1)
            logIn(QStringLiteral("Admin"), QStringLiteral("secret1"));
        else
            logIn(QStringLiteral("张三"), QStringLiteral("pw2"));
        Session &s = dm.session();
        s.operatorId = operatorId;
        s.canUnaudit = canUnaudit;
    }
    // Tests add rights and size groups before calling this, so those rows already exist when the
    // MainWindow is built.
    void show()
    {
        main = std::make_unique<MainWindow>(dm, attempts);
        main->resize(1100, 760);
        main->show();
    }
    // Items registered with sizeGroups true refuse to open while this table is empty.
    void addSizeGroup() { exec(QStringLiteral("INSERT INTO \"Sizegroup\" (\"No\", \"SizeGroup\") VALUES ('01', '男装')")); }

    // Searches direct children of the main window only; trigger expects the name to exist.
    QAction *action(const QString &name) const { return main->findChild<QAction *>(name, Qt::FindDirectChildrenOnly); }
    void trigger(const QString &name) { action(name)->trigger(); }
    // static_cast holds because registerStandIns registers nothing but StandInWindow.
    StandInWindow *open() const { return static_cast<StandInWindow *>(main->businessWindow()); }
    bool itemEnabled(const QString &menuId) const
    {
        // Splits a menu key into group and item: "404" gives group 3 (first digit minus one) and
        // item 4 (the rest).
        return main->navBar()->isItemEnabled(menuId.left(1).toInt() - 1, menuId.mid(1).toInt());
    }
    // Opens the item as a click in the navigation bar would.
    bool click(const QString &menuId) { return main->navBar()->activate(menuId.left(1).toInt() - 1, menuId.mid(1).toInt()); }
};

}  // namespace testing
