/*
 * Drives SizeWindow through its edit commands against a seeded database and checks the prompts it
 * shows and the rows it writes. Each test builds a SizeFixture, seeds size groups and sizes, opens
 * the window, switches tabs or group pages to choose what the commands act on, and then checks
 * results through SQL queries on the tables, the fixture's recorded prompt texts, and scripted
 * answers to the size pick dialog. The pick dialog must be answered with answerLookup before the
 * action that opens it, because the answer is queued in advance rather than given while the dialog
 * is showing.
 */
#include "engine/data/Dataset.h"
#include "client/masterdata/SizeWindow.h"
#include "platform/ui/RecordInspector.h"
#include "tests/client/masterdata/MasterDataFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using masterdata_test::answerLookup;
using masterdata_test::Connected;
using masterdata_test::LookupSeen;

namespace {

// Eight size names; the first test seeds the first seven and adds the eighth through the window,
// to reach the group limit.
const QStringList kEight{"XS", "S", "M", "L", "XL", "XXL", "3XL", "4XL"};

struct SizeFixture : Connected {
    // Owned here; open() turns off delete-on-close so that Qt never frees the window while this
    // pointer still holds it.
    std::unique_ptr<SizeWindow> w;

    Dataset *groups() { return dm.dataset(QStringLiteral("wwTable3")); }
    Dataset *sizes() { return dm.dataset(QStringLiteral("wwTable25")); }
    Dataset *groupSizes() { return dm.dataset(QStringLiteral("wwTable26")); }

    void open()
    {
        // Each call replaces any earlier window, so a test that calls open() twice gets a fresh
        // window over the same database.
        w = std::make_unique<SizeWindow>(&dm);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1000, 650);
        w->show();
    }
    // Adds a size to the selected group through the window, picking it by name.
    void addGroupSize(const QString &size, LookupSeen *seen = nullptr)
    {
        // QVERIFY on failure returns only from this helper, so the calling test goes on and fails
        // at its own later checks.
        QVERIFY(w->runCommand(EditCommands::Add));
        // When Add is refused, for example because the group is full, no row is open and nothing
        // is picked or saved.
        if (!groupSizes()->isEditing())
            return;
        // The pick dialog searches the sizes by name.
        answerLookup(size, true, seen);
        // The queued answer is used here, when the pick runs on the size column of the new row.
        QVERIFY(w->groupSizeGrid()->pickCurrent(groupSizes()->fieldIndex(QStringLiteral("size"))));
        QVERIFY(w->runCommand(EditCommands::Save));
    }
    QStringList positions(const QString &group)
    {
        // Yields "no:size" entries for one group, ordered by position and then by name, so two
        // rows at the same position still come out in a fixed order.
        return column(QStringLiteral("SELECT \"no\" || ':' || \"size\" FROM \"sizegrooupsize\" WHERE \"Sizegroup\" = ? ORDER BY \"no\", \"size\""),
                      {group});
    }
};

}  // namespace

class TestSizeWindow : public QObject {
    Q_OBJECT
private slots:
    void aGroupHoldsEightSizes()
    {
        SizeFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), kEight.mid(0, 7));
        f.insert(QStringLiteral("sizeID"), {{"No", 8}, {"sizeID", 8}, {"size", "4XL"}});
        f.open();
        // Page 1 of the group pages switches the window's context to group sizes, so the following
        // commands act on that grid and not on the groups.
        f.w->groupPages()->setCurrentIndex(1);
        QCOMPARE(f.w->context(), SizeWindow::Context::GroupSizes);

        f.addGroupSize(QStringLiteral("4XL"));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // Seven seeded rows plus this one puts the new row at position 8.
        QCOMPARE(f.positions(QStringLiteral("成人码")).last(), QStringLiteral("8:4XL"));
        // The sizeid stored for the group size is the picked size's number, 8.
        QCOMPARE(f.column(QStringLiteral("SELECT \"sizeid\" FROM \"sizegrooupsize\" WHERE \"size\" = '4XL'")), QStringList{"8"});

        // A ninth is refused.
        QVERIFY(f.w->runCommand(EditCommands::Add));
        // The ninth Add is stopped before any row opens, so the table still holds eight rows.
        QCOMPARE(f.prompt.texts(), QStringList{"尺码组数量不能超过8！"});
        QVERIFY(!f.w->isEditing());
        QCOMPARE(f.count(QStringLiteral("sizegrooupsize")), 8);

        // After a delete, the next size takes the row count plus one: 8.
        QVERIFY(f.groupSizes()->locate(QStringLiteral("size"), QStringLiteral("M")));
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // The confirmation names M by its position in the group, 3.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("是否删除尺码组尺码3？"));
        f.prompt.clear();
        f.insert(QStringLiteral("sizeID"), {{"No", 9}, {"sizeID", 9}, {"size", "5XL"}});
        // The sizes dataset is reloaded so the pick dialog can offer 5XL, which was inserted
        // directly into the database.
        f.sizes()->refresh();
        f.addGroupSize(QStringLiteral("5XL"));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // Seven rows remain after the delete, so 5XL gets 7 + 1 = 8, the same position that 4XL
        // already holds, and the gap at 3 stays.
        QCOMPARE(f.positions(QStringLiteral("成人码")),
                 (QStringList{"1:XS", "2:S", "4:L", "5:XL", "6:XXL", "7:3XL", "8:4XL", "8:5XL"}));
    }

    void aPickStartsOnTheRowsSize()
    {
        SizeFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), {"S", "M", "L"});
        f.open();
        f.w->groupPages()->setCurrentIndex(1);
        QVERIFY(f.groupSizes()->locate(QStringLiteral("size"), QStringLiteral("M")));
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        LookupSeen seen;
        answerLookup(QStringLiteral("L"), true, &seen);
        QVERIFY(f.w->groupSizeGrid()->pickCurrent(f.groupSizes()->fieldIndex(QStringLiteral("size"))));
        QCOMPARE(seen.caption, QStringLiteral("查询"));
        // M is the second row of the size list, so the pick opens at row 2.
        QCOMPARE(seen.startRowText, QStringLiteral("2"));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // L is already in the group, so the save is refused. Cancel then restores M, and the three
        // positions stay unchanged.
        QCOMPARE(f.prompt.texts(), QStringList{"关键字重复,请重新输入"});
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QCOMPARE(f.positions(QStringLiteral("成人码")), (QStringList{"1:S", "2:M", "3:L"}));
    }

    // The size picked with "…" or F4 shows in the open cell before it is left.
    void aPickedSizeShowsAtOnce_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("button") << false;
        QTest::newRow("F4") << true;
    }
    void aPickedSizeShowsAtOnce()
    {
        QFETCH(bool, byKey);
        SizeFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), {"S", "M"});
        f.insert(QStringLiteral("sizeID"), {{"No", 3}, {"sizeID", 3}, {"size", "L"}});
        f.open();
        f.w->groupPages()->setCurrentIndex(1);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        // Add opens a cell editor on the grid, which shows the "…" button next to the cell's line
        // edit.
        auto *button = f.w->groupSizeGrid()->findChild<QToolButton *>(QStringLiteral("ellipsis"));
        QVERIFY(button && button->isVisible());
        auto *cell = button->parentWidget()->findChild<QLineEdit *>();
        QVERIFY(cell);
        answerLookup(QStringLiteral("L"), true);
        if (byKey)
            QTest::keyClick(cell, Qt::Key_F4);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        // The picked text shows while the cell is still being edited, before any save or cell
        // change.
        QCOMPARE(cell->text(), QStringLiteral("L"));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.positions(QStringLiteral("成人码")), (QStringList{"1:S", "2:M", "3:L"}));
    }

    void aGroupWithSizesCannotBeDeleted()
    {
        SizeFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), {"S", "M"});
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // The group is asked about first and only then refused, because it still has sizes.
        QCOMPARE(f.prompt.texts(), (QStringList{"是否删除尺码组01？", "数据已被引用，不能删除！"}));
        QCOMPARE(f.count(QStringLiteral("Sizegroup")), 1);
        f.w->groupPages()->setCurrentIndex(1);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // Two deletes remove both group sizes, and the third finds none left.
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("无记录可删除！"));
        f.w->groupPages()->setCurrentIndex(0);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.count(QStringLiteral("Sizegroup")), 0);
        // Deleting never asks whether goods types use the sizes.
        QCOMPARE(f.count(QStringLiteral("sizeID")), 2);
    }

    void aNewSizeIsNumberedByTheCount()
    {
        SizeFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), {"S", "M"});
        f.open();
        f.w->leftTabs()->setCurrentIndex(1);
        // The status line counts the two sizes seeded with the group.
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：2"));
        QVERIFY(f.w->runCommand(EditCommands::Add));
        // The proposed number is the record count plus one: 2 + 1 = 3.
        QCOMPARE(f.w->sizeEditor()->text(QStringLiteral("No")), QStringLiteral("3"));
        QVERIFY(f.w->sizeEditor()->isItemHidden(QStringLiteral("sizeID")));
        QVERIFY(f.w->sizeEditor()->enter(QStringLiteral("size"), QStringLiteral("L")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // The hidden sizeID column takes the same value as the number.
        QCOMPARE(f.column(QStringLiteral("SELECT \"sizeID\" FROM \"sizeID\" WHERE \"size\" = 'L'")), QStringList{"3"});
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：3"));
        // The window reports the list, then the edit, then the save, in that order.
        QCOMPARE(f.w->sentStates(), (QList<int>{FrameState::MasterList, FrameState::MasterEdited, FrameState::MasterSaved}));

        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // The confirmation names the current size by its number, 3.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("是否删除3？"));
        QCOMPARE(f.count(QStringLiteral("sizeID")), 2);
    }

    // Sizes are listed and picked by their codes; a new size's proposed code
    // is typed over, not typed into.
    void sizesInCodeOrder()
    {
        SizeFixture f;
        f.insert(QStringLiteral("sizeID"), {{"No", 1}, {"sizeID", 1}, {"size", "S"}});
        f.insert(QStringLiteral("sizeID"), {{"No", 2}, {"sizeID", 2}, {"size", "M"}});
        f.insert(QStringLiteral("sizeID"), {{"No", 3}, {"sizeID", 3}, {"size", "L"}});
        // Code 10 sorts after 3 by number but before the letters as text, so the order shown tells
        // the two sortings apart.
        f.insert(QStringLiteral("sizeID"), {{"No", 10}, {"sizeID", 10}, {"size", "28"}});
        f.insert(QStringLiteral("Sizegroup"), {{"No", "01"}, {"SizeGroup", "成人码"}});
        f.open();
        f.w->activateWindow();
        // The window must be active for the focus check further down to see the editor.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        auto shown = [](const DataGrid *grid, int column) {
            QStringList out;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                out << grid->model()->index(r, column).data().toString();
            return out;
        };
        const int size = f.sizes()->fieldIndex(QStringLiteral("size"));
        QCOMPARE(shown(f.w->sizeList(), size), (QStringList{"S", "M", "L", "28"}));
        // The pick of a group's size offers them in that order too.
        f.w->groupPages()->setCurrentIndex(1);
        LookupSeen seen;
        f.addGroupSize(QStringLiteral("L"), &seen);
        // A new row has no size yet, so the pick opens at row 1.
        QCOMPARE(seen.startRowText, QStringLiteral("1"));
        QCOMPARE(f.positions(QStringLiteral("成人码")), QStringList{"1:L"});

        f.w->groupPages()->setCurrentIndex(0);
        f.w->leftTabs()->setCurrentIndex(1);
        f.w->activateWindow();  // back from the pick dialog
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QWidget *code = f.w->sizeEditor()->editorWidget(QStringLiteral("No"));
        // Add puts the focus on the number editor.
        QCOMPARE(QApplication::focusWidget(), code);
        QTest::keyClicks(code, QStringLiteral("38"));
        // With four sizes the proposed number is 5. Typing 38 replaces it instead of giving 538.
        QCOMPARE(qobject_cast<QLineEdit *>(code)->text(), QStringLiteral("38"));
        QVERIFY(f.w->sizeEditor()->enter(QStringLiteral("size"), QStringLiteral("38")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // 38 sorts after 10, so it is listed last.
        QCOMPARE(shown(f.w->sizeList(), size), (QStringList{"S", "M", "L", "28", "38"}));
    }

    void requiredItems_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("group without anything") << 0 << QStringList{} << "尺码组编号不能为空！";
        QTest::newRow("group without name") << 0 << QStringList{"No=03"} << "尺码组名称不能为空！";
        // An empty "No=" clears the proposed number, which leaves only the number missing.
        QTest::newRow("size without number") << 1 << QStringList{"No=", "size=L"} << "尺码编号不能为空！";
        QTest::newRow("size without size") << 1 << QStringList{} << "尺码不能为空！";
        // Tab 2 stands for the group sizes page. The pick is cancelled, so the new row has no
        // size.
        QTest::newRow("group size without size") << 2 << QStringList{} << "尺码组尺码不能为空！";
    }
    void requiredItems()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        SizeFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), {"S"});
        f.open();
        // The group sizes page lies under the groups tab, so it is reached through the group pages
        // and not through the left tabs.
        if (tab == 2)
            f.w->groupPages()->setCurrentIndex(1);
        else
            f.w->leftTabs()->setCurrentIndex(tab);
        if (tab == 2)
            answerLookup(QString(), false);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        RecordInspector *editor = tab == 0 ? f.w->groupEditor() : f.w->sizeEditor();
        for (const QString &pair : values)
            QVERIFY(editor->enter(pair.section(u'=', 0, 0), pair.section(u'=', 1)));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QVERIFY(f.w->isEditing());
        // Leaving the tab is refused while editing.
        f.w->leftTabs()->setCurrentIndex(tab == 1 ? 0 : 1);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据资料不完整！"));
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QVERIFY(!f.w->isEditing());
        // Only the seeded group, its one size and its one group size remain, which shows that none
        // of the refused rows was saved.
        QCOMPARE(f.count(QStringLiteral("Sizegroup")) + f.count(QStringLiteral("sizeID")) + f.count(QStringLiteral("sizegrooupsize")), 3);
    }
};

QTEST_MAIN(TestSizeWindow)
#include "tst_sizewindow.moc"
