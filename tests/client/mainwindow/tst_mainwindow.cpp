#include "client/session/LoginWindow.h"
#include "tests/client/mainwindow/MainWindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

using testing::MainWindowFixture;
using testing::StandInWindow;

namespace {

// Dereferences the label found, so the name must match a status label of the main window.
QString panel(MainWindowFixture &f, const char *name)
{
    return f.main->findChild<QLabel *>(QLatin1String(name))->text();
}

// Registered items of the stand-ins, and one item without a window.
const QStringList kRegistered = {"100", "101", "103", "108", "200", "201", "202", "402", "403", "404", "500", "600", "601"};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void firstShowing()
    {
        MainWindowFixture f;
        f.show();
        QCOMPARE(f.main->objectName(), QStringLiteral("TForm4"));
        QCOMPARE(f.main->windowTitle(), QStringLiteral("durora"));
        QCOMPARE(f.main->activeChild()->objectName(), QStringLiteral("TForm9"));
        QCOMPARE(panel(f, "statusOperator"), QStringLiteral("操作人员:Admin"));
        QCOMPARE(panel(f, "statusAccountName"), QStringLiteral("帐套名称:示例公司"));
        QCOMPARE(panel(f, "statusAccountDate"), QStringLiteral("帐套创建日期:2024/3/1"));
        // No business window: only the system commands.
        QVERIFY(!f.action("ToolButton6")->isEnabled());
        QVERIFY(!f.action("ToolButton4")->isEnabled());
        QVERIFY(f.action("actionChangePassword")->isEnabled());
        QVERIFY(!f.action("navigatorFirst")->isEnabled());
        // Items whose window is not built are disabled, not faked.
        QVERIFY(f.itemEnabled("101"));
        QVERIFY(!f.itemEnabled("102"));
        QVERIFY(f.itemEnabled("600"));
        QVERIFY(f.prompt.entries().isEmpty());
    }

    // Each row is "key=value": 1 grants, 0 withholds, and an empty value stores a null, which also
    // withholds. Keys in unusable are ones the main window cannot place, and all of them must be
    // named in one prompt.
    void rightsAtStartUp_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("withheld");
        QTest::addColumn<QStringList>("unusable");
        QTest::newRow("no rows") << QStringList() << QStringList() << QStringList();
        QTest::newRow("all true") << QStringList{"100=1", "101=1", "200=1"} << QStringList() << QStringList();
        QTest::newRow("false") << QStringList{"101=0", "200=1"} << QStringList{"101"} << QStringList();
        QTest::newRow("null") << QStringList{"101=", "200=1"} << QStringList{"101"} << QStringList();
        QTest::newRow("malformed") << QStringList{"1a0=0", "10=0", "709=0", "101=0", "200=0"} << QStringList{"101", "200"}
                                   << QStringList{"10", "1a0", "709"};
    }
    void rightsAtStartUp()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, withheld);
        QFETCH(QStringList, unusable);
        // Operator 2, so rights apply; item 600 is then off whatever the rows say.
        MainWindowFixture f(2);
        for (const QString &row : rows) {
            const QString value = row.section(u'=', 1);
            // section(u'=', 1) is the text after '='. Empty becomes an invalid QVariant so a null
            // is stored; otherwise the value is stored as a bool, true only for "1". So "101="
            // stores null and "101=0" stores false.
            f.addRight(2, row.section(u'=', 0, 0), value.isEmpty() ? QVariant() : QVariant(value == u"1"));
        }
        f.show();
        for (const QString &id : kRegistered) {
            // "人员权限" belongs to the first operator only.
            const bool expected = !withheld.contains(id) && id != u"600";
            QVERIFY2(f.itemEnabled(id) == expected, qPrintable(id));
        }
        // No right can enable an item without a window.
        QVERIFY(!f.itemEnabled("102"));
        if (unusable.isEmpty()) {
            QVERIFY(f.prompt.entries().isEmpty());
        } else {
            // Exactly one prompt, with each unusable key quoted in “” marks inside it.
            QCOMPARE(f.prompt.entries().size(), 1);
            for (const QString &key : unusable)
                QVERIFY2(f.prompt.lastText().contains(QStringLiteral("“%1”").arg(key)), qPrintable(f.prompt.lastText()));
        }
    }

    // Item 600 ignores rights: it is on for operator 1 even when withheld, and off for operator 2
    // even when granted.
    void rightsItemBelongsToTheFirstOperator_data()
    {
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<QVariant>("right");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("first operator withheld") << 1 << QVariant(false) << true;
        QTest::newRow("first operator without rows") << 1 << QVariant() << true;
        QTest::newRow("other operator granted") << 2 << QVariant(true) << false;
    }
    void rightsItemBelongsToTheFirstOperator()
    {
        QFETCH(int, operatorId);
        QFETCH(QVariant, right);
        QFETCH(bool, enabled);
        MainWindowFixture f(operatorId);
        if (right.isValid())
            f.addRight(operatorId, QStringLiteral("600"), right);
        f.show();
        QCOMPARE(f.itemEnabled("600"), enabled);
    }

    void operatorChangeReloadsRights()
    {
        MainWindowFixture f(2);
        f.addRight(2, QStringLiteral("101"), false);
        f.addRight(2, QStringLiteral("103"), false);
        f.addRight(3, QStringLiteral("101"), true);
        f.addRight(3, QStringLiteral("200"), false);
        f.show();
        QVERIFY(!f.itemEnabled("101") && !f.itemEnabled("103") && f.itemEnabled("200"));

        // The login window is filled and confirmed from a zero-delay timer queued before trigger,
        // so the timer runs once trigger starts processing events. Name and password are copied
        // into the inner lambda.
        auto changeTo = [&](const QString &name, const QString &password) {
            QTimer::singleShot(0, f.main.get(), [&f, name, password] {
                auto *w = f.main->findChild<LoginWindow *>(QStringLiteral("TForm42"));
                QVERIFY(w);
                w->findChild<QComboBox *>(QStringLiteral("userBox"))->setEditText(name);
                w->findChild<QLineEdit *>(QStringLiteral("passwordBox"))->setText(password);
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            });
            f.trigger(QStringLiteral("actionChangeOperator"));
        };
        changeTo(QStringLiteral("王五"), QStringLiteral("pw3"));
        // The change first shows the close-window prompt, even though no business window is open.
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("请关闭当前窗口再进行操作！")});
        QCOMPARE(f.dm.session().switchedOperatorId, 3);
        QVERIFY(f.itemEnabled("101"));   // granted now
        QVERIFY(!f.itemEnabled("103"));  // no row: stays as it was
        QVERIFY(!f.itemEnabled("200"));
        QVERIFY(!f.itemEnabled("600"));
        QCOMPARE(panel(f, "statusOperator"), QStringLiteral("操作人员：王五"));

        // Typed in lower case, the name still logs in as Admin, and item 600 comes back.
        changeTo(QStringLiteral("admin"), QStringLiteral("secret1"));
        QVERIFY(f.itemEnabled("600"));
        // Operator 1 has no row for 103, so the earlier withheld state stays.
        QVERIFY(!f.itemEnabled("103"));
        QCOMPARE(panel(f, "statusOperator"), QStringLiteral("操作人员：Admin"));
    }

    // The navigation bar is not the only way in: a toolbar or menu command
    // left enabled by an earlier state, or a direct open, must not open a
    // withheld item's window either.
    void withheldItemsStayShutOnEveryPath()
    {
        // ToolButton34 opens the withheld 404 report, while ToolButton24 opens the granted 202
        // report, TForm44. Forced on, ToolButton34 opens nothing and shows no prompt.
        MainWindowFixture f(2);
        f.addSizeGroup();
        f.addRight(2, QStringLiteral("404"), false);
        f.addRight(2, QStringLiteral("101"), false);
        f.addRight(2, QStringLiteral("202"), true);
        f.show();
        f.action(QStringLiteral("ToolButton34"))->setEnabled(true);
        f.trigger(QStringLiteral("ToolButton34"));
        QVERIFY(!f.main->businessWindow());
        QVERIFY(f.prompt.entries().isEmpty());
        // openItem skips the navigation bar and is still refused, both for the withheld 101 and
        // for operator 1's 600.
        f.main->openItem(QStringLiteral("101"));
        f.main->openItem(QStringLiteral("600"));  // the administrator's item
        QVERIFY(!f.main->businessWindow());

        f.action(QStringLiteral("ToolButton24"))->setEnabled(true);
        f.trigger(QStringLiteral("ToolButton24"));
        QVERIFY(f.main->businessWindow());
        QCOMPARE(f.open()->objectName(), QStringLiteral("TForm44"));
    }

    // Clicking the open item again runs no close query, so the log stays empty.
    void openingTheOpenItemAgainKeepsIt()
    {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.click("101"));
        StandInWindow *w = f.open();
        QCOMPARE(w->objectName(), QStringLiteral("TForm6"));
        QVERIFY(f.click("101"));
        QCOMPARE(f.open(), w);
        QVERIFY(w->log.isEmpty());
    }

    void emptySizeGroupsCloseTheActiveWindowThenRefuse()
    {
        MainWindowFixture f;
        f.show();
        f.click("101");
        QPointer<StandInWindow> suppliers = f.open();
        f.click("200");
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("请先定义好尺码组尺码！")});
        QCOMPARE(f.prompt.entries().first().caption, QStringLiteral("提示信息"));
        QVERIFY(!f.main->businessWindow());
        QCOMPARE(f.main->activeChild()->objectName(), QStringLiteral("TForm9"));
        flushDeletes();
        QVERIFY(!suppliers);

        f.addSizeGroup();
        f.click("200");
        QCOMPARE(f.open()->objectName(), QStringLiteral("TForm17"));
    }

    // A refused close query keeps the old window and does not open 103; the log shows the single
    // query.
    void refusedCloseQueryKeepsTheWindow()
    {
        MainWindowFixture f;
        f.show();
        f.click("101");
        StandInWindow *w = f.open();
        w->allowClose = false;
        f.click("103");
        QCOMPARE(f.open(), w);
        QCOMPARE(w->log, QStringList{QStringLiteral("closeQuery")});
    }

    void departmentsOpenMaximised()
    {
        MainWindowFixture f;
        f.show();
        f.click("103");
        auto *sub = qobject_cast<QMdiSubWindow *>(f.open()->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
    }

    // Button2 is triggered as a state to turn ToolButton34 on while 101 is open. Size groups are
    // checked first and refuse without asking to close. Then a Cancel to the close question keeps
    // TForm6, the next trigger opens TForm35, and a further trigger on the already open report
    // asks nothing.
    void reportOpeningRule()
    {
        MainWindowFixture f;
        f.show();
        f.click("101");
        f.trigger(QStringLiteral("Button2"));  // as a document window would: summary commands by item
        f.trigger(QStringLiteral("ToolButton34"));
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("请先定义好尺码组尺码！")});
        QCOMPARE(f.open()->objectName(), QStringLiteral("TForm6"));

        f.addSizeGroup();
        f.prompt.clear();
        f.prompt.answer(Prompt::Answer::Cancel);
        f.trigger(QStringLiteral("ToolButton34"));
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("请关闭当前窗口再进行操作！")});
        QCOMPARE(f.open()->objectName(), QStringLiteral("TForm6"));

        f.prompt.clear();
        f.trigger(QStringLiteral("ToolButton34"));
        QCOMPARE(f.open()->objectName(), QStringLiteral("TForm35"));
        f.prompt.clear();
        f.trigger(QStringLiteral("ToolButton34"));  // already open: nothing asked
        QVERIFY(f.prompt.entries().isEmpty());
    }

    void backupOpensAsADialogAfterTwoQuestions()
    {
        MainWindowFixture f;
        f.show();
        f.click("101");
        // Ok answers the close question and Cancel the second question, so 101 is closed but the
        // backup window is not built.
        f.prompt.answer({Prompt::Answer::Ok, Prompt::Answer::Cancel});
        f.click("601");
        QCOMPARE(f.prompt.texts(), (QStringList{QStringLiteral("请关闭当前窗口再进行操作！"),
                                                 QStringLiteral("请确定没有其他操作人员正在使用本系统再进行操作！")}));
        QVERIFY(!f.main->businessWindow());
        QVERIFY(!f.main->findChild<StandInWindow *>(QStringLiteral("TForm29")));

        f.click("601");
        auto *backup = f.main->findChild<StandInWindow *>(QStringLiteral("TForm29"));
        QVERIFY(backup);
        // Shown top-level rather than as the business window.
        QVERIFY(backup->isWindow());
        QVERIFY(backup->isVisible());
        QVERIFY(!f.main->businessWindow());
        backup->close();
    }

    // TForm15 has no navigation item and is opened by ToolButton32. With a window open, it asks to
    // close first and builds nothing. Button2 is sent as a state to turn ToolButton32 on.
    void colourChartRuns()
    {
        MainWindowFixture f;
        f.show();
        f.click("108");
        f.trigger(QStringLiteral("Button2"));
        f.trigger(QStringLiteral("ToolButton32"));
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("请关闭当前窗口再进行操作！")});
        QVERIFY(!f.main->findChild<StandInWindow *>(QStringLiteral("TForm15")));

        f.open()->close();
        f.trigger(QStringLiteral("Button2"));
        bool ranModally = false;
        // The chart's state is read and the chart closed from a timer queued before the trigger,
        // so the check runs while the chart is running modally.
        QTimer::singleShot(0, f.main.get(), [&] {
            auto *chart = f.main->findChild<StandInWindow *>(QStringLiteral("TForm15"));
            ranModally = chart && chart->isVisible() && chart->isModal();
            if (chart)
                chart->close();
        });
        f.trigger(QStringLiteral("ToolButton32"));
        QVERIFY(ranModally);
    }

    // The question names the open window. A refusing window ends the exit before any question is
    // asked.
    void exitQuestion_data()
    {
        QTest::addColumn<bool>("windowAllows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("texts");
        const QStringList question{QStringLiteral("厂商资料尚未关闭，是否确定退出？")};
        QTest::newRow("ok") << true << int(Prompt::Answer::Ok) << true << question;
        QTest::newRow("cancel") << true << int(Prompt::Answer::Cancel) << false << question;
        QTest::newRow("window refuses") << false << int(Prompt::Answer::Ok) << false << QStringList();
    }
    void exitQuestion()
    {
        QFETCH(bool, windowAllows);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QStringList, texts);
        MainWindowFixture f;
        f.show();
        f.click("101");
        f.open()->allowClose = windowAllows;
        f.prompt.answer(Prompt::Answer(answer));
        QCOMPARE(f.main->close(), closes);
        QCOMPARE(f.prompt.texts(), texts);
        // The data module stays connected exactly when the main window stays open.
        QCOMPARE(f.dm.isConnected(), !closes);
    }

    void exitWithoutBusinessWindowAsksNothing()
    {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.main->close());
        QVERIFY(f.prompt.entries().isEmpty());
        QVERIFY(!f.dm.isConnected());
    }

    void navigatorMovesThroughTheAttachedList()
    {
        MainWindowFixture f;
        // Three size groups give rows 0 to 2. On row 0, First and Prior are off and Next is on.
        for (const char *g : {"A", "B", "C"})
            f.exec(QStringLiteral("INSERT INTO \"Sizegroup\" (\"No\", \"SizeGroup\") VALUES (?, ?)"), {QLatin1String(g), QLatin1String(g)});
        f.show();
        f.click("101");
        Dataset *groups = f.dm.dataset(QStringLiteral("wwTable3"));
        QVERIFY(groups->open());
        f.open()->attachNavigator(groups);
        QVERIFY(!f.action("navigatorFirst")->isEnabled());
        QVERIFY(!f.action("navigatorPrior")->isEnabled());
        QVERIFY(f.action("navigatorNext")->isEnabled());
        f.trigger(QStringLiteral("navigatorNext"));
        QCOMPARE(groups->currentRow(), 1);
        QVERIFY(f.action("navigatorPrior")->isEnabled());
        f.trigger(QStringLiteral("navigatorLast"));
        QCOMPARE(groups->currentRow(), 2);
        QVERIFY(!f.action("navigatorNext")->isEnabled() && !f.action("navigatorLast")->isEnabled());
        f.trigger(QStringLiteral("navigatorFirst"));
        QCOMPARE(groups->currentRow(), 0);

        // Detaching with null turns all four navigator actions off; closing the window after
        // reattaching does the same.
        f.open()->attachNavigator(nullptr);
        for (const char *a : {"navigatorFirst", "navigatorPrior", "navigatorNext", "navigatorLast"})
            QVERIFY(!f.action(a)->isEnabled());
        f.open()->attachNavigator(groups);
        f.open()->close();
        QVERIFY(!f.action("navigatorLast")->isEnabled());
    }

    // A window whose list is no dataset (a report's result) hands over its grid.
    void navigatorMovesThroughAViewsRows()
    {
        // With a QTableView attached, the navigator moves the view's current index. Removing every
        // row turns all four actions off.
        MainWindowFixture f;
        f.show();
        f.click("101");
        QStandardItemModel rows(3, 1);
        auto *view = new QTableView(f.open());
        view->setModel(&rows);
        f.open()->attachNavigatorView(view);
        QVERIFY(f.action("navigatorNext")->isEnabled());
        f.trigger(QStringLiteral("navigatorLast"));
        QCOMPARE(view->currentIndex().row(), 2);
        QVERIFY(!f.action("navigatorNext")->isEnabled() && f.action("navigatorPrior")->isEnabled());
        f.trigger(QStringLiteral("navigatorPrior"));
        QCOMPARE(view->currentIndex().row(), 1);
        rows.removeRows(0, 3);
        for (const char *a : {"navigatorFirst", "navigatorPrior", "navigatorNext", "navigatorLast"})
            QVERIFY(!f.action(a)->isEnabled());
        f.open()->close();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
