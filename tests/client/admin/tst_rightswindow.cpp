/*
 * Exercises the operator-rights window end to end against a seeded database. A fixture derived
 * from SessionFixture writes operators and rights rows, connects, logs in, sets the session's
 * operator, and then opens a window it owns. Each test drives the window through runCommand, tab
 * switches and editor entries. It reads back what the window showed through its accessors and
 * queued prompts, and checks the stored rows with COUNT queries. Save, Delete and close are
 * checked both for what they refuse and for what they write, including the hashed password and one
 * rights row per menu entry for a new operator.
 */
#include "client/admin/RightsModel.h"
#include "client/admin/RightsWindow.h"
#include "engine/session/LoginService.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordInspector.h"
#include "tests/client/session/SessionFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using testing::SessionFixture;

namespace {

// With withOperators set, it seeds two operators: operator 1 with superflag set, and operator 2
// with three rights rows for menus 100 to 102, none allowed. So the list shows two records and
// operator 2's rights grid shows three rows.
struct RightsFixture : SessionFixture {
    std::unique_ptr<RightsWindow> w;

    explicit RightsFixture(bool withOperators = true, const QString &backend = QStringLiteral("sqlite")) : SessionFixture(backend)
    {
        if (withOperators) {
            const auto &dialect = db::SqlDialect::of(db());
            addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
            // The flag goes through the dialect's toDb so each backend receives true in its own
            // column form.
            exec(QStringLiteral("UPDATE \"clientright\" SET \"superflag\" = ? WHERE \"clientid\" = 1"),
                 {dialect.toDb(true, schema::ColumnType::Bool)});
            addOperator(2, QStringLiteral("李四"), QStringLiteral("old1"));
            for (const char *id : {"100", "101", "102"})
                addRight(2, QLatin1String(id), false);
        }
        connect();
        if (withOperators)
            logIn(QStringLiteral("Admin"), QStringLiteral("secret1"));
        // This is set whether or not a login happened, so a fixture built without operators still
        // acts as operator 1 until the test logs in itself.
        dm.session().operatorId = 1;
        dm.session().operatorName = QStringLiteral("Admin");
    }
    void open()
    {
        w = std::make_unique<RightsWindow>(&dm);
        // The window is owned by w, so it must not delete itself on close;
        // rightsPageIsRefusedWhileEditing closes it and then still reads sentStates through w.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1000, 650);
        w->show();
        // Waiting for exposure lets tab switches, key clicks and grab act on a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Returns the first column of the first row; a failed exec or an empty result stops the whole
    // run with qFatal instead of yielding a number a test could take for a real count.
    int count(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        if (!q.exec() || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0).toInt();
    }
    // Counts every rights row of the user, allowed or not, so it measures how many rows exist
    // rather than how many are ticked.
    int rights(int userId) { return count(QStringLiteral("SELECT COUNT(*) FROM \"menu1right\" WHERE \"userid\" = ?"), {userId}); }
    int menuRows() { return count(QStringLiteral("SELECT COUNT(*) FROM \"menu\"")); }
    void select(const QString &name)
    {
        // Operators are looked up in the window's master dataset; locating a row makes it current,
        // and the editor and rights grid then show that operator.
        Dataset *ops = dm.dataset(QStringLiteral("wwTable99"));
        QVERIFY(ops->locate(QStringLiteral("clientname"), name));
    }
    void shoot(const QString &file)
    {
        // Screenshots are written only when the variable names a folder; otherwise the tests save
        // nothing.
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + u'/' + file);
    }
};

}  // namespace

class TestRightsWindow : public QObject {
    Q_OBJECT
private slots:
    void showsOperatorsWithoutTheirPasswords()
    {
        RightsFixture f;
        f.open();
        QCOMPARE(f.w->objectName(), QStringLiteral("TForm33"));
        QCOMPARE(f.w->windowTitle(), QStringLiteral("人员权限"));
        // Two records: the two operators the fixture seeded.
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：2"));
        // Opening sends only the master-list state; later entries in this list record the tab
        // changes.
        QCOMPARE(f.w->sentStates(), QList<int>{FrameState::MasterList});
        QStringList shown;
        // Only items the editor does not hide are collected, so hidden columns stay out of the
        // comparison.
        for (const QString &name : f.w->editor()->itemNames())
            if (!f.w->editor()->isItemHidden(name))
                shown << f.w->editor()->caption(name);
        QCOMPARE(shown, (QStringList{"用户编码", "用户名称", "密码", "取消审核标志", "超库存出库"}));
        QCOMPARE(f.w->leftPages()->tabText(0), QStringLiteral("用户"));
        QCOMPARE(f.w->rightPages()->tabText(0), QStringLiteral("用户资料"));
        QCOMPARE(f.w->rightPages()->tabText(1), QStringLiteral("菜单权限"));

        for (const QString &name : {QStringLiteral("Admin"), QStringLiteral("李四")}) {
            f.select(name);
            QCOMPARE(f.w->editor()->text(QStringLiteral("clientname")), name);
            // The password row is empty for both operators although each has a stored password, so
            // neither the hash nor the text reaches the editor.
            QCOMPARE(f.w->editor()->text(QStringLiteral("password")), QString());
        }
        // The grid follows the last selected operator, operator 2, and shows its three seeded
        // rights rows.
        QCOMPARE(f.w->rightsModel()->rowCount(), 3);
        f.shoot(QStringLiteral("TForm33.png"));
        // Moving to the rights tab sends ModifyOnly, and going back to the first tab sends
        // MasterSaved.
        f.w->rightPages()->setCurrentIndex(1);
        QCOMPARE(f.w->sentStates().last(), FrameState::ModifyOnly);
        f.shoot(QStringLiteral("TForm33-rights.png"));
        f.w->rightPages()->setCurrentIndex(0);
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterSaved);
    }

    // One data row per backend from addBackendRows, so the add-and-save path runs once on each.
    void secondOperatorOfANewSet_data() { testing::addBackendRows(); }
    void secondOperatorOfANewSet()
    {
        QFETCH(QString, backend);
        // A new set holds its administrator only, who adds the next operator.
        RightsFixture f(false, backend);
        // With withOperators false the fixture neither seeds nor logs in, so the test seeds the
        // sole administrator and logs in itself after connect.
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        f.logIn(QStringLiteral("Admin"), QStringLiteral("secret1"));
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterEdited);
        // The proposed code is 2, one past the only existing operator.
        QCOMPARE(f.w->editor()->text(QStringLiteral("no")), QStringLiteral("2"));
        QVERIFY(f.w->editor()->enter(QStringLiteral("clientname"), QStringLiteral("张三")));
        // A new operator needs a password.
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{"密码不能为空！"});
        QVERIFY(f.w->isEditing());
        // The quote in the password must survive the save, since the login check below uses the
        // same text.
        QVERIFY(f.w->editor()->enter(QStringLiteral("password"), QStringLiteral("pw'1")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // The prompt list still holds only the first refusal, so the second save raised no prompt.
        QCOMPARE(f.prompt.texts(), QStringList{"密码不能为空！"});
        QVERIFY(!f.w->isEditing());
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterSaved);
        // The new operator joins the one administrator, giving two rows.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM \"clientright\"")), 2);
        // A new operator gets one rights row per menu entry, and the grid shows the same number of
        // rows.
        QCOMPARE(f.rights(2), f.menuRows());
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：2"));
        QCOMPARE(f.w->rightsModel()->rowCount(), f.menuRows());
        QCOMPARE(f.w->editor()->text(QStringLiteral("password")), QString());
        // The password is stored as an Argon2id encoded hash, and LoginService::check accepts the
        // typed text against it.
        QVERIFY(f.storedPassword(QStringLiteral("张三")).startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("张三"), QStringLiteral("pw'1")).loggedIn());

        // Edited and saved again: no second set of rights rows, the password kept.
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        // Renamed with the password row left empty: the save adds no rights rows, and the old
        // password still logs in under the new name.
        QVERIFY(f.w->editor()->enter(QStringLiteral("clientname"), QStringLiteral("张三丰")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.rights(2), f.menuRows());
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("张三丰"), QStringLiteral("pw'1")).loggedIn());
    }

    void requiredItems_data()
    {
        // Each data row leaves one required item empty; the message is the single prompt expected
        // for it.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << "" << "王五" << "用户编码不能为空！";
        QTest::newRow("name") << "3" << "" << "用户名称不能为空！";
    }
    void requiredItems()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        RightsFixture f;
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QVERIFY(f.w->editor()->enter(QStringLiteral("no"), code));
        QVERIFY(f.w->editor()->enter(QStringLiteral("clientname"), name));
        QVERIFY(f.w->editor()->enter(QStringLiteral("password"), QStringLiteral("abc")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QVERIFY(f.w->isEditing());
        // Still two operators, because the refused save wrote nothing.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM \"clientright\"")), 2);
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QVERIFY(!f.w->isEditing());
    }

    void deleteAsksThenRefusesTheAdministrator()
    {
        RightsFixture f;
        f.open();
        f.select(QStringLiteral("Admin"));
        // The queued Ok confirms the question. The administrator is refused only after that, so
        // both texts appear in that order and no row is removed.
        f.prompt.answer(Prompt::Answer::Ok);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), (QStringList{"是否删除用户Admin？", "系统管理员不能删除！"}));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM \"clientright\"")), 2);

        f.prompt.clear();
        f.select(QStringLiteral("李四"));
        // Cancel at the question leaves the operator and all three of its rights rows.
        f.prompt.answer(Prompt::Answer::Cancel);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), QStringList{"是否删除用户李四？"});
        QCOMPARE(f.rights(2), 3);

        f.prompt.clear();
        f.prompt.answer(Prompt::Answer::Ok);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), QStringList{"是否删除用户李四？"});
        // Deleting an operator also removes its rights rows, and the record count drops from 2 to
        // 1.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM \"clientright\"")), 1);
        QCOMPARE(f.rights(2), 0);
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：1"));
    }

    void rightsPageIsRefusedWhileEditing()
    {
        RightsFixture f;
        f.open();
        f.select(QStringLiteral("李四"));
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        // While the master record is being edited, the rights tab is refused: the index snaps back
        // to 0 and a prompt appears.
        f.w->rightPages()->setCurrentIndex(1);
        QCOMPARE(f.w->rightPages()->currentIndex(), 0);
        QCOMPARE(f.prompt.texts(), QStringList{"数据资料不完整！"});
        // Typed into the password row: a new password; closing asks first.
        QVERIFY(f.w->editor()->enter(QStringLiteral("password"), QStringLiteral("new 2")));
        // Yes to the save question saves the new password, yet this close returns false and the
        // window stays open. The second close, with nothing pending, succeeds and sends NoWindow.
        f.prompt.answer(Prompt::Answer::Yes);
        QVERIFY(!f.w->close());
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据已修改,是否保存？"));
        QVERIFY(!f.w->isEditing());
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("李四"), QStringLiteral("new 2")).loggedIn());
        QVERIFY(f.w->close());
        QCOMPARE(f.w->sentStates().last(), FrameState::NoWindow);
    }

    void ticksAreSavedTogether()
    {
        RightsFixture f;
        f.open();
        f.select(QStringLiteral("李四"));
        f.w->rightPages()->setCurrentIndex(1);
        QAbstractItemModel *m = f.w->rightsModel();
        // Not editable before "修改".
        QVERIFY(!m->setData(m->index(0, RightsModel::Right), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        // Modify with the rights tab current edits the rights, not the master record.
        QCOMPARE(f.w->editing(), RightsWindow::Editing::Rights);
        QVERIFY(m->setData(m->index(0, RightsModel::Right), Qt::Checked, Qt::CheckStateRole));
        // Ticked in the grid as a clerk would.
        f.w->rightsGrid()->setCurrentCell(2, RightsModel::Right);
        QTest::keyClick(f.w->rightsGrid(), Qt::Key_Space);
        QCOMPARE(m->index(2, RightsModel::Right).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // After saving rights the window returns to ModifyOnly, the rights-tab state, not
        // MasterSaved.
        QCOMPARE(f.w->sentStates().last(), FrameState::ModifyOnly);
        QStringList allowed;
        for (const RightRow &row : RightsService::load(f.dm.database(), 2).rows)
            if (row.allowed)
                allowed << row.menuId;
        // The ticks on rows 0 and 2 come back as menus 100 and 102, and 101 stays off.
        QCOMPARE(allowed, (QStringList{"100", "102"}));

        // Cancelled ticks are dropped.
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        QVERIFY(m->setData(m->index(1, RightsModel::Right), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        // Cancel reverts row 1's tick in the model, and no allowed row for menu 101 reaches the
        // table; true is bound through the dialect as in the fixture.
        QCOMPARE(m->index(1, RightsModel::Right).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM \"menu1right\" WHERE \"userid\" = 2 AND \"menuid\" = '101' AND \"right\" = ?"),
                         {db::SqlDialect::of(f.db()).toDb(true, schema::ColumnType::Bool)}),
                 0);
    }
};

QTEST_MAIN(TestRightsWindow)
#include "tst_rightswindow.moc"
