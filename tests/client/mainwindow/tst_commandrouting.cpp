#include "tests/client/mainwindow/MainWindowFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

using testing::MainWindowFixture;
using testing::StandInWindow;

namespace {

const QStringList Print{"ToolButton3", "ToolButton4"};
const QStringList Aed{"ToolButton6", "ToolButton7", "ToolButton8"};
const QStringList Sc{"ToolButton10", "ToolButton11"};
const QStringList Doc{"ToolButton13", "ToolButton15", "ToolButton19", "ToolButton21"};
const QStringList Unaudit{"ToolButton17"};
const QStringList Grid{"ToolButton25", "ToolButton27", "ToolButton28"};
const QStringList Colour{"ToolButton32"};
// The stand-ins register the stock and purchase reports, not the sales report.
const QStringList SumsByItem{"ToolButton34", "ToolButton24"};
const QStringList SalesSum{"ToolButton22"};
const QStringList Sys{"actionChangePassword", "actionChangeOperator"};

// enabled() returns names in this order, so expected lists built by minus over all() compare equal
// without sorting.
QStringList all() { return Print + Aed + Sc + Doc + Unaudit + Grid + Colour + SumsByItem + SalesSum + Sys; }

void setAll(MainWindowFixture &f, bool enabled)
{
    for (const QString &name : all())
        f.action(name)->setEnabled(enabled);
}

// Keeps all() order, not the order the actions were turned on.
QStringList enabled(MainWindowFixture &f)
{
    QStringList on;
    for (const QString &name : all())
        if (f.action(name)->isEnabled())
            on << name;
    return on;
}

// Takes list by value and removes every copy of each name in out. Hence minus(all(), minus(all(),
// on)) keeps exactly those names of all() that appear in on, in all()'s order.
QStringList minus(QStringList list, const QStringList &out)
{
    for (const QString &o : out)
        list.removeAll(o);
    return list;
}

}  // namespace

class TestCommandRouting : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a Button command the main window treats as a state, whether the session may
    // unaudit, the actions that must turn on and those that must turn off. The two passes in
    // stateCommands require any action in neither list to keep whatever state it had.
    void stateCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("canUnaudit");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        const QStringList sums = SumsByItem + SalesSum;
        // With no window, only the two system commands turn on.
        QTest::newRow("Button1 no window") << "Button1" << true << Sys << Print + Aed + Sc + Doc + Unaudit + Grid + Colour + sums;
        QTest::newRow("Button2 document list") << "Button2" << true << Print + Aed + Doc + Unaudit + Grid + Colour + SumsByItem + Sys << Sc + SalesSum;
        // Without the unaudit right, Button2 turns ToolButton17 off instead of on.
        QTest::newRow("Button2 without unaudit") << "Button2" << false << Print + Aed + Doc + Grid + Colour + SumsByItem + Sys << Sc + Unaudit + SalesSum;
        QTest::newRow("Button3 document detail") << "Button3" << true << Print + Aed + Grid + Colour + SumsByItem + Sys << Sc + Doc + Unaudit + SalesSum;
        QTest::newRow("Button4 document edited") << "Button4" << true << Print + Sc + Grid + Colour + SumsByItem + Sys << Aed + Doc + Unaudit + SalesSum;
        QTest::newRow("Button5 report") << "Button5" << true << Print + Sys << Aed + Sc + Doc + Unaudit + Grid + Colour + sums;
        QTest::newRow("Button8 rights page") << "Button8" << true << QStringList{"ToolButton7"} << QStringList{"ToolButton6", "ToolButton8"} + Sc;
        QTest::newRow("Button9 master list") << "Button9" << true << Aed << Print + Sc + Doc + Unaudit + Grid + Colour + sums;
        QTest::newRow("Button11 read-only document") << "Button11" << true << Print + Grid + Colour + SumsByItem + Sys << Aed + Sc + Doc + Unaudit + SalesSum;
        // Button12 and Button13 only swap Sc and Aed and leave every other action as it was.
        QTest::newRow("Button12 master edited") << "Button12" << true << Sc << Aed;
        QTest::newRow("Button13 master saved") << "Button13" << true << Aed << Sc;
        // Button14 is Button2 with the posting pair ToolButton19 and ToolButton21 turned off
        // instead of on.
        QTest::newRow("Button14 document list, no posting") << "Button14" << true
            << Print + Aed + QStringList{"ToolButton13", "ToolButton15"} + Unaudit + Grid + Colour + SumsByItem + Sys
            << Sc + QStringList{"ToolButton19", "ToolButton21"} + SalesSum;
        QTest::newRow("Button14 without unaudit") << "Button14" << false
            << Print + Aed + QStringList{"ToolButton13", "ToolButton15"} + Grid + Colour + SumsByItem + Sys
            << Sc + QStringList{"ToolButton19", "ToolButton21"} + Unaudit + SalesSum;
    }
    void stateCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, canUnaudit);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        MainWindowFixture f(1, canUnaudit);
        f.show();
        // Everything on first shows what goes off; everything off, what comes on.
        setAll(f, true);
        f.trigger(command);
        // With everything on, the names still on are all() minus off. For Button1 only the two Sys
        // actions remain.
        QCOMPARE(enabled(f), minus(all(), off));
        setAll(f, false);
        f.trigger(command);
        // With everything off, only the names in on may come back.
        QCOMPARE(enabled(f), minus(all(), minus(all(), on)));

        // The grid context menus offer what the toolbar offers.
        for (int m : {1, 2}) {
            auto *menu = f.main->findChild<QMenu *>(QStringLiteral("PopupMenu%1").arg(m));
            QVERIFY(menu);
            // contextMenu(m) must hand out the very menu object named PopupMenuN.
            QCOMPARE(f.main->contextMenu(m), menu);
            // Menu entries carry the toolbar actions' object names, so f.action finds each entry's
            // toolbar counterpart.
            for (QAction *entry : menu->actions())
                if (!entry->isSeparator())
                    QCOMPARE(entry->isEnabled(), f.action(entry->objectName())->isEnabled());
        }
    }

    // Separators read as "-"; menu 1 is menu 2 followed by a separator and two posting entries.
    void contextMenusHoldTheirEntries()
    {
        MainWindowFixture f;
        f.show();
        auto texts = [&](int m) {
            QStringList t;
            for (QAction *a : f.main->findChild<QMenu *>(QStringLiteral("PopupMenu%1").arg(m))->actions())
                t << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return t;
        };
        const QStringList second{"增加(&A)", "删除(&D)", "-", "冲销(&R)", "-", "审核(&I)", "取消审核(&U)"};
        QCOMPARE(texts(2), second);
        QCOMPARE(texts(1), (second + QStringList{"-", "记帐", "反记帐"}));
    }

    void childCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("log");
        const QString guard = QStringLiteral("closeQuery");
        // Row 200 maps Audit to 21, so ToolButton15 logs Button21. When a window maps no number,
        // only the guard entry is logged, as for 402's posting.
        QTest::newRow("receipt audit") << "200" << "ToolButton15" << QStringList{guard, "Button21"};
        QTest::newRow("receipt reversal") << "200" << "ToolButton13" << QStringList{guard, "Button30"};
        QTest::newRow("purchase return reversal") << "201" << "ToolButton13" << QStringList{guard, "Button21"};
        QTest::newRow("stocktake audit") << "403" << "ToolButton15" << QStringList{guard, "Button31"};
        QTest::newRow("payment preview") << "500" << "ToolButton3" << QStringList{guard, "Button24"};
        QTest::newRow("transfer has no posting") << "402" << "ToolButton19" << QStringList{guard};
        // An empty log: on this report ToolButton6 never reaches even the guard.
        QTest::newRow("report has no add") << "404" << "ToolButton6" << QStringList();
        QTest::newRow("stock report prints") << "404" << "ToolButton4" << QStringList{guard, "Button12"};
        QTest::newRow("purchase report fits widths") << "202" << "ToolButton27" << QStringList{guard, "Button14"};
        QTest::newRow("purchase report restores widths") << "202" << "ToolButton28" << QStringList{guard, "Button15"};
        // Save on a master window logs editNumbers' Save number 4 with no close query before it.
        QTest::newRow("master save is not guarded") << "101" << "ToolButton10" << QStringList{"Button4"};
        QTest::newRow("master has no audit") << "101" << "ToolButton15" << QStringList{guard};
    }
    void childCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, tool);
        QFETCH(QStringList, log);
        MainWindowFixture f;
        // Several items here (200, 201, 202, 402, 403, 404) refuse to open without a size group.
        f.addSizeGroup();
        f.show();
        QVERIFY(f.click(item));
        // Runs after the click, so it overrides whatever state the newly opened window sent.
        setAll(f, true);
        f.trigger(tool);
        QCOMPARE(f.open()->log, log);
    }

    // A record field of the open window does not swallow the main window's shortcuts.
    void shortcutsReachTheCommandFromAField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("command");
        QTest::newRow("Ctrl+A adds") << int(Qt::Key_A) << "ToolButton6" << "Button1";
        QTest::newRow("Ctrl+E modifies") << int(Qt::Key_E) << "ToolButton7" << "Button2";
        QTest::newRow("Ctrl+D deletes") << int(Qt::Key_D) << "ToolButton8" << "Button3";
        QTest::newRow("Ctrl+Z cancels") << int(Qt::Key_Z) << "ToolButton11" << "Button5";
    }
    void shortcutsReachTheCommandFromAField()
    {
        QFETCH(int, key);
        QFETCH(QString, tool);
        QFETCH(QString, command);
        MainWindowFixture f;
        f.addSizeGroup();
        f.show();
        QVERIFY(f.click("100"));
        setAll(f, true);
        auto *field = new QLineEdit(f.open());
        field->show();
        QTest::keyClicks(field, "abc");
        // Activating the main window and waiting until the field really has focus makes the chord
        // arrive at the field as a user's would.
        QApplication::setActiveWindow(f.main.get());
        field->setFocus();
        QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }));
        f.open()->log.clear();
        QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
        // Checks only the last entry, because a guarded command logs closeQuery first.
        QCOMPARE(f.open()->log.value(f.open()->log.size() - 1), command);
        // For Ctrl+Z, a QLineEdit handling the key itself would undo the typing.
        QCOMPARE(field->text(), QStringLiteral("abc"));
        // While the command is off the field keeps its own use of the key.
        f.action(tool)->setEnabled(false);
        f.open()->log.clear();
        QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.open()->log, QStringList{});
    }

    void contextMenuEntryRunsItsCommand()
    {
        MainWindowFixture f;
        f.addSizeGroup();
        f.show();
        f.click("200");
        setAll(f, true);
        // Reached through the window rather than the main window; on row 200, ToolButton19 maps to
        // Post, number 38.
        QMenu *menu = f.open()->mainContextMenu(1);
        for (QAction *entry : menu->actions())
            if (entry->objectName() == u"ToolButton19")
                entry->trigger();
        QCOMPARE(f.open()->log, (QStringList{"closeQuery", "Button38"}));

        // The hidden "查找(&F)" is reached by Ctrl+F and runs "记帐" as well.
        f.open()->log.clear();
        // findChild without a name returns the first QShortcut it finds; the key comparison
        // confirms it is the Ctrl+F one.
        auto *find = f.main->findChild<QShortcut *>();
        QVERIFY(find);
        QCOMPARE(find->key(), QKeySequence(Qt::CTRL | Qt::Key_F));
        // Emitting activated directly skips key handling and checks only what the shortcut is
        // connected to.
        emit find->activated();
        QCOMPARE(f.open()->log, (QStringList{"closeQuery", "Button38"}));
    }

    void windowsReachTheMainWindowThroughTheirShell()
    {
        MainWindowFixture f;
        f.addSizeGroup();
        f.show();
        f.click("200");
        StandInWindow *w = f.open();
        QCOMPARE(w->shell(), static_cast<Shell *>(f.main.get()));
        QCOMPARE(w->mainContextMenu(2), f.main->findChild<QMenu *>(QStringLiteral("PopupMenu2")));

        // MasterEdited from the window leaves only Sc on, matching the Button12 row of the state
        // table.
        setAll(f, false);
        w->sendState(FrameState::MasterEdited);
        QCOMPARE(enabled(f), Sc);
        w->sendState(FrameState::DocumentList);
        QVERIFY(f.action("ToolButton19")->isEnabled());
        // Posting is switched apart from state. Turning it off clears ToolButton19 and
        // ToolButton21 but leaves audit ToolButton15 on, and menu 1's last entry follows the same
        // action.
        w->shell()->setPostingCommandsEnabled(false);
        QVERIFY(!f.action("ToolButton19")->isEnabled() && !f.action("ToolButton21")->isEnabled());
        QVERIFY(f.action("ToolButton15")->isEnabled());
        auto *postEntry = f.main->contextMenu(1)->actions().constLast();
        QCOMPARE(postEntry->objectName(), QStringLiteral("ToolButton21"));
        QVERIFY(!postEntry->isEnabled());
        w->shell()->setPostingCommandsEnabled(true);
        QVERIFY(postEntry->isEnabled());
        // sentStates keeps every state in send order.
        QCOMPARE(w->sentStates(), (QList<int>{FrameState::MasterEdited, FrameState::DocumentList}));

        // A window of its own has no frame: it records its states and borrows no menu.
        StandInWindow alone(QStringLiteral("TForm17"), QStringLiteral("采购收货单"), {});
        setAll(f, false);
        alone.sendState(FrameState::MasterList);
        QCOMPARE(alone.sentStates(), QList<int>{FrameState::MasterList});
        QVERIFY(enabled(f).isEmpty());
        QVERIFY(!alone.mainContextMenu(1));
    }

    // With the guard refusing, Audit logs only closeQuery and stops. Add then logs Button1 with no
    // query of its own.
    void guardRefusalStopsOnlyGuardedCommands()
    {
        MainWindowFixture f;
        f.addSizeGroup();
        f.show();
        f.click("200");
        setAll(f, true);
        StandInWindow *w = f.open();
        w->allowClose = false;
        f.trigger(QStringLiteral("ToolButton15"));
        QCOMPARE(w->log, QStringList{"closeQuery"});
        f.trigger(QStringLiteral("ToolButton6"));
        QCOMPARE(w->log, (QStringList{"closeQuery", "Button1"}));
        // The window stays open either way.
        QCOMPARE(f.open(), w);
    }

    // With no business window, even guarded commands neither prompt nor open anything.
    void guardedCommandWithoutBusinessWindowDoesNothing()
    {
        MainWindowFixture f;
        f.show();
        setAll(f, true);
        f.trigger(QStringLiteral("ToolButton15"));
        f.trigger(QStringLiteral("ToolButton4"));
        QVERIFY(!f.main->businessWindow());
        QVERIFY(f.prompt.entries().isEmpty());
    }

    // ToolButton25 is one action with two faces. Each run through the guard flips its tooltip and
    // sends Freeze (24) or Unfreeze (25) in turn, per row 200's numbers.
    void freezeToggleSwitchesFaces()
    {
        MainWindowFixture f;
        f.addSizeGroup();
        f.show();
        f.click("200");
        setAll(f, true);
        QAction *freeze = f.action("ToolButton25");
        QCOMPARE(freeze->toolTip(), QStringLiteral("冻结字段"));
        f.trigger(QStringLiteral("ToolButton25"));
        QCOMPARE(freeze->toolTip(), QStringLiteral("取消冻结"));
        f.trigger(QStringLiteral("ToolButton25"));
        QCOMPARE(freeze->toolTip(), QStringLiteral("冻结字段"));
        QCOMPARE(f.open()->log, (QStringList{"closeQuery", "Button24", "closeQuery", "Button25"}));

        // A refused guard leaves the face as it was.
        f.open()->allowClose = false;
        f.trigger(QStringLiteral("ToolButton25"));
        QCOMPARE(freeze->toolTip(), QStringLiteral("冻结字段"));

        // Without a window the face switches all the same.
        f.open()->allowClose = true;
        f.open()->close();
        // Enabling the action again lets the trigger run whatever state the close left it in.
        freeze->setEnabled(true);
        f.trigger(QStringLiteral("ToolButton25"));
        QCOMPARE(freeze->toolTip(), QStringLiteral("取消冻结"));
    }
};

QTEST_MAIN(TestCommandRouting)
#include "tst_commandrouting.moc"
