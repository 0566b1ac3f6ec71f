/*
 * Tests CategoryWindow, the tabbed window built from a CategoryDescription, for each described
 * objectName. The tests cover captions, tab texts, and the shown editor items. They also cover
 * required-item messages and their order, delete questions, and refusal to delete a category still
 * in use. New members taking the selected category, duplicate keys, saving edited rows, and lookup
 * items are covered too. CategoryFixture opens one window over the Connected account set; rows are
 * inserted either before open or followed by a refresh, so the lists see them. Each test then
 * checks the ScriptedPrompt's recorded texts, the frame states the window sent, and the row counts
 * in the database. categoryWindows holds the table names for the six windows with one category and
 * one member table. TForm11 appears only in the per-row data.
 */
#include "engine/data/Dataset.h"
#include "client/masterdata/CategoryDescriptions.h"
#include "client/masterdata/CategoryWindow.h"
#include "client/masterdata/MasterPage.h"
#include "platform/ui/RecordInspector.h"
#include "tests/client/masterdata/MasterDataFixture.h"

#include <QAction>
#include <QTabWidget>

using masterdata_test::answerLookup;
using masterdata_test::Connected;
using masterdata_test::LookupSeen;

namespace {

// Finds the description whose objectName matches. An unknown name stops the whole run with qFatal,
// so the empty return only satisfies the compiler.
CategoryDescription described(const QString &objectName)
{
    for (const CategoryDescription &d : CategoryDescriptions::all())
        if (d.objectName == objectName)
            return d;
    qFatal("no window %s", qPrintable(objectName));
    return {};
}

// The window is owned by the fixture and destroyed with it. Delete-on-close is off because tests
// call close() and then still read the window, such as its sent states.
struct CategoryFixture : Connected {
    std::unique_ptr<CategoryWindow> w;

    void open(const QString &objectName)
    {
        w = std::make_unique<CategoryWindow>(&dm, described(objectName));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1000, 650);
        w->show();
    }
    // page(n) is the nth tab, counting from 0. Its RecordInspector is the editor the tests type
    // into, and its Dataset is the list whose state, values and table name they check.
    RecordInspector *editor(int page) { return w->page(page)->inspector(); }
    Dataset *list(int page) { return w->page(page)->dataset(); }
    // Types the values into the page's editor (item=value pairs).
    void enter(int page, const QStringList &values)
    {
        // section splits at the first "=" only, and section(u'=', 1) keeps everything after it.
        // "suppier=华纺" gives item suppier and value 华纺, and a value holding "=" stays whole. A
        // failed QVERIFY2 returns from enter alone, but the test is already marked failed.
        for (const QString &pair : values) {
            const QString item = pair.section(u'=', 0, 0);
            QVERIFY2(editor(page)->enter(item, pair.section(u'=', 1)), qPrintable(item));
        }
    }
};

// One category window's tables: category and member with their fields.
struct Tables {
    // objectName of the window, as matched by categoryOf and used to pick rows from the other
    // helpers.
    QString window;
    // The category table and the column holding a category's name.
    QString category, categoryField;
    // The member table, the member column shown as its key in delete checks, and the member column
    // that names its category.
    QString member, memberKey, memberLink;
};

// Rebuilt on each call. The data functions and tests address entries by their position, so the
// order here sets the row order of the index-based data tables.
QList<Tables> categoryWindows()
{
    return {
        {"TForm6", "厂商类别", "factoryType", "供应商", "code", "factorytype"},
        {"TForm7", "客户类别", "customertype", "客户", "code", "customertype"},
        {"TForm8", "仓库类别", "warehousetype", "仓库", "code", "warehousetype"},
        {"TForm12", "部门类别", "depatmenttype", "部门", "code", "departmenttype"},
        {"TForm14", "员工类别", "employeeType", "员工", "code", "employeeType"},
        {"TForm13", "品牌", "brand", "系列", "serial", "brand"},
    };
}

// Same lookup as described but over the table list; TForm11 or any other name missing here stops
// the run.
Tables categoryOf(const QString &window)
{
    for (const Tables &t : categoryWindows())
        if (t.window == window)
            return t;
    qFatal("no category window %s", qPrintable(window));
    return {};
}

// A category row named `name` (a brand also needs its number).
QVariantMap categoryRow(const QString &window, const QString &name)
{
    // For TForm13 the brand number is set to the name too, so "甲类" gives {brand: 甲类, No: 甲类};
    // other windows only fill the category field.
    QVariantMap row{{categoryOf(window).categoryField, name}};
    if (window == u"TForm13")
        row.insert(QStringLiteral("No"), name);
    return row;
}

// The member's required items, filled so that only the named ones are missing.
QVariantMap memberValues(const QString &window)
{
    // Each case fills the member's key and name, the two items the required-item rows check after
    // the category. The caller adds memberLink itself, so these maps never name a category. Any
    // window not listed, here TForm13, gets a series row.
    if (window == u"TForm6")
        return {{"code", "S01"}, {"suppier", "华纺"}};
    if (window == u"TForm7")
        return {{"code", "C01"}, {"customer", "东方商厦"}};
    if (window == u"TForm8")
        return {{"code", "W01"}, {"warehousename", "总仓"}};
    if (window == u"TForm12")
        return {{"code", "D01"}, {"department", "批发部"}};
    if (window == u"TForm14")
        return {{"code", "E01"}, {"employee", "陈静"}};
    return {{"serial", "商务"}};
}

}  // namespace

class TestCategoryWindow : public QObject {
    Q_OBJECT
private slots:
    // The customer window's first tab text starts with a space; the comparison is exact, so that
    // space is part of what is checked. TForm11 has five tabs, and its last, 尺码配比, shows code,
    // name, sizegroup and x_1 to x_8.
    void describedWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("shownItems");  // of the last page
        QTest::newRow("suppliers") << "TForm6" << "厂商资料" << QStringList{"厂商类别", "厂商"}
                                   << QStringList{"code", "suppier", "factorytype", "district", "cantact", "address", "zip", "tel",
                                                  "fax", "mobiletel", "email", "bankname", "accountNo", "taxno", "memo", "stopflag"};
        QTest::newRow("customers") << "TForm7" << "客户资料" << QStringList{" 客户类别", "客户"}
                                   << QStringList{"code", "customer", "customertype", "district", "contact", "address", "zip", "tel",
                                                  "fax", "mobiletel", "web", "email", "bankname", "account", "taxno", "ardays",
                                                  "memo", "stopflag"};
        QTest::newRow("warehouses") << "TForm8" << "仓库资料" << QStringList{"仓库类别", "仓库"}
                                    << QStringList{"code", "warehousename", "warehousetype", "department", "memo", "stopflag"};
        QTest::newRow("departments") << "TForm12" << "部门资料" << QStringList{"部门类别", "部门"}
                                     << QStringList{"code", "department", "departmenttype", "distrinct", "addr", "memo", "stopflag"};
        QTest::newRow("employees") << "TForm14" << "员工资料" << QStringList{"员工类别", "员工"}
                                   << QStringList{"code", "employee", "department", "employeeType", "memo", "stopflag"};
        QTest::newRow("brands") << "TForm13" << "品牌资料" << QStringList{"品牌", "品牌系列"} << QStringList{"serial", "brand", "age"};
        QTest::newRow("other data") << "TForm11" << "其他资料" << QStringList{"颜色", "地区", "材料", "结算方式", "尺码配比"}
                                    << QStringList{"code", "name", "sizegroup", "x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8"};
    }
    // The fixture holds no rows, so the status reads a count of 0. Opening sends MasterList and
    // nothing else, and the navigator works on the first page's list. Closing must succeed, send
    // NoWindow last and leave the first list closed.
    void describedWindows()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, shownItems);
        CategoryFixture f;
        f.open(window);
        QCOMPARE(f.w->objectName(), window);
        QCOMPARE(f.w->windowTitle(), caption);
        QStringList shownTabs;
        for (int i = 0; i < f.w->listTabs()->count(); ++i)
            shownTabs << f.w->listTabs()->tabText(i);
        QCOMPARE(shownTabs, tabs);
        // The last page is tabs.size() - 1, for example page 4 of TForm11's five tabs, and only
        // its editor's visible items are compared, in their order.
        RecordInspector *last = f.editor(tabs.size() - 1);
        QStringList shown;
        for (const QString &item : last->itemNames())
            if (!last->isItemHidden(item))
                shown << item;
        QCOMPARE(shown, shownItems);
        QVERIFY(last->isReadOnly());
        QCOMPARE(f.w->sentStates(), QList<int>{FrameState::MasterList});
        QCOMPARE(f.w->navigatorList(), f.list(0));
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：0"));
        QVERIFY(f.w->close());
        QCOMPARE(f.w->sentStates().last(), FrameState::NoWindow);
        QVERIFY(!f.list(0)->isOpen());
    }

    // Each row enters some items and expects exactly one message. This shows the first missing
    // item in the window's own order wins. For example, a supplier with nothing entered is refused
    // for its code, not its name.
    void requiredItemsInTheirOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier category") << "TForm6" << 0 << QStringList{} << "厂商类型不能为空！";
        QTest::newRow("supplier without code") << "TForm6" << 1 << QStringList{"suppier=华纺"} << "厂商编码不能为空！";
        QTest::newRow("supplier without anything") << "TForm6" << 1 << QStringList{} << "厂商编码不能为空！";
        QTest::newRow("supplier without name") << "TForm6" << 1 << QStringList{"code=S01"} << "厂商名称不能为空！";
        QTest::newRow("customer category") << "TForm7" << 0 << QStringList{} << "客户类型不能为空！";
        QTest::newRow("customer without code") << "TForm7" << 1 << QStringList{"customer=东方"} << "客户编码不能为空！";
        QTest::newRow("customer without name") << "TForm7" << 1 << QStringList{"code=C01"} << "客户名称不能为空！";
        QTest::newRow("warehouse category") << "TForm8" << 0 << QStringList{} << "仓库类型不能为空！";
        QTest::newRow("warehouse without code") << "TForm8" << 1 << QStringList{} << "仓库编码不能为空！";
        QTest::newRow("warehouse without name") << "TForm8" << 1 << QStringList{"code=W01"} << "仓库名称不能为空！";
        QTest::newRow("department category") << "TForm12" << 0 << QStringList{} << "部门类型不能为空！";
        QTest::newRow("department without code") << "TForm12" << 1 << QStringList{} << "部门编码不能为空！";
        QTest::newRow("department without name") << "TForm12" << 1 << QStringList{"code=D01"} << "部门名称不能为空！";
        QTest::newRow("employee category") << "TForm14" << 0 << QStringList{} << "员工类型不能为空！";
        QTest::newRow("employee without code") << "TForm14" << 1 << QStringList{} << "员工编码不能为空！";
        QTest::newRow("employee without name") << "TForm14" << 1 << QStringList{"code=E01"} << "员工名称不能为空！";
        QTest::newRow("brand without anything") << "TForm13" << 0 << QStringList{} << "品牌名称不能为空！";
        QTest::newRow("brand without number") << "TForm13" << 0 << QStringList{"brand=云杉"} << "品牌编号不能为空！";
        QTest::newRow("series") << "TForm13" << 1 << QStringList{"age=2004"} << "品牌系列不能为空！";
        QTest::newRow("colour without anything") << "TForm11" << 0 << QStringList{} << "颜色编号不能为空！";
        QTest::newRow("colour without name") << "TForm11" << 0 << QStringList{"No=1"} << "颜色名称不能为空！";
        QTest::newRow("colour without number") << "TForm11" << 0 << QStringList{"No=1", "color=红"} << "颜色色号不能为空！";
        QTest::newRow("region") << "TForm11" << 1 << QStringList{"ename=Guangzhou"} << "地区名称不能为空！";
        QTest::newRow("material without number") << "TForm11" << 2 << QStringList{"material=棉"} << "材料编号不能为空！";
        QTest::newRow("material without name") << "TForm11" << 2 << QStringList{"NO=M1"} << "材料名称不能为空！";
        QTest::newRow("settlement without code") << "TForm11" << 3 << QStringList{"type=收款"} << "结算方式编号不能为空！";
        QTest::newRow("settlement without type") << "TForm11" << 3 << QStringList{"paymentID=01"} << "结算方式名称不能为空！";
        QTest::newRow("size ratio without code") << "TForm11" << 4 << QStringList{"name=箱配"} << "配比编码不能为空！";
        QTest::newRow("size ratio without group") << "TForm11" << 4 << QStringList{"code=R1", "name=箱配"} << "尺码组不能为空！";
    }
    void requiredItemsInTheirOrder()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        CategoryFixture f;
        f.open(window);
        // A member page whose list has a master needs a category row first. Refreshing the first
        // list makes that row current before the member list is used.
        if (page == 1 && f.list(1)->master()) {
            f.insert(categoryOf(window).category, categoryRow(window, QStringLiteral("甲类")));
            f.list(0)->refresh();
        }
        f.w->listTabs()->setCurrentIndex(page);
        // Add must send MasterEdited before anything is typed. After the failed Save the list
        // stays in Insert, and Cancel then sends MasterSaved and leaves the table empty.
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterEdited);
        f.enter(page, values);
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(f.list(page)->state(), Dataset::State::Insert);
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterSaved);
        QCOMPARE(f.count(f.list(page)->tableName()), 0);
    }

    void aCategoryWithMembersCannotBeDeleted_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < categoryWindows().size(); ++i)
            QTest::newRow(qPrintable(categoryWindows()[i].window)) << i;
    }
    // The category gets a member linked to it before the window opens, so the window's first list
    // shows a category that is referenced.
    void aCategoryWithMembersCannotBeDeleted()
    {
        QFETCH(int, index);
        const Tables t = categoryWindows()[index];
        CategoryFixture f;
        f.insert(t.category, categoryRow(t.window, QStringLiteral("甲类")));
        QVariantMap member = memberValues(t.window);
        member.insert(t.memberLink, QStringLiteral("甲类"));
        f.insert(t.member, member);
        f.open(t.window);

        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // Two prompts come in order: the question, which the scripted prompt lets through, then
        // the refusal. The category row is still there afterwards.
        QCOMPARE(f.prompt.texts().size(), 2);
        QVERIFY(f.prompt.texts()[0].startsWith(QStringLiteral("是否删除")));
        QVERIFY(f.prompt.texts()[0].endsWith(QStringLiteral("？")));
        QCOMPARE(f.prompt.texts()[1], QStringLiteral("数据已被引用，不能删除！"));
        QCOMPARE(f.count(t.category), 1);

        // Members are deleted without any test; then the category can go.
        f.w->listTabs()->setCurrentIndex(1);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.count(t.member), 0);
        // Status slot 0 follows the list of the shown page; here the member list is shown and now
        // empty.
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：0"));
        f.w->listTabs()->setCurrentIndex(0);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.count(t.category), 0);
        // Deleting again on the empty category list still returns true and only tells the clerk
        // there is nothing to delete.
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("无记录可删除！"));
    }

    // The question text differs by table. Some name the row's key after "记录", and some name only
    // the value. The supplier code S'1 carries a quote, so both the question and the deletion must
    // handle an apostrophe in the key.
    void deletePrompts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("question");
        QTest::newRow("supplier category") << "TForm6" << 0 << "厂商类别" << QVariantMap{{"factoryType", "面料"}} << "是否删除面料？";
        QTest::newRow("supplier") << "TForm6" << 1 << "供应商" << QVariantMap{{"code", "S'1"}, {"suppier", "华纺"}, {"factorytype", "面料"}}
                                  << "是否删除厂商记录S'1？";
        QTest::newRow("customer") << "TForm7" << 1 << "客户" << QVariantMap{{"code", "C1"}, {"customer", "东方"}, {"customertype", "面料"}}
                                  << "是否删除客户记录C1？";
        QTest::newRow("warehouse") << "TForm8" << 1 << "仓库" << QVariantMap{{"code", "W1"}, {"warehousename", "总仓"}, {"warehousetype", "面料"}}
                                   << "是否删除仓库记录W1？";
        QTest::newRow("department") << "TForm12" << 1 << "部门" << QVariantMap{{"code", "D1"}, {"department", "批发"}, {"departmenttype", "面料"}}
                                    << "是否删除部门D1？";
        QTest::newRow("employee") << "TForm14" << 1 << "员工" << QVariantMap{{"code", "E1"}, {"employee", "陈静"}, {"employeeType", "面料"}}
                                  << "是否删除员工E1？";
        QTest::newRow("brand") << "TForm13" << 0 << "品牌" << QVariantMap{{"No", "B1"}, {"brand", "云杉"}} << "是否删除品牌B1？";
        QTest::newRow("series") << "TForm13" << 1 << "系列" << QVariantMap{{"serial", "商务"}, {"brand", "面料"}} << "是否删除商务？";
        QTest::newRow("colour") << "TForm11" << 0 << "colour" << QVariantMap{{"No", "7"}, {"color", "红"}, {"colorNO", "01"}} << "是否删除颜色7？";
        QTest::newRow("region") << "TForm11" << 1 << "地区" << QVariantMap{{"district", "广州"}} << "是否删除广州？";
        QTest::newRow("material") << "TForm11" << 2 << "材料" << QVariantMap{{"NO", "M1"}, {"material", "棉"}} << "是否删除材料M1？";
        QTest::newRow("settlement") << "TForm11" << 3 << "payment" << QVariantMap{{"paymentID", "01"}, {"type", "收款"}} << "是否删除结算方式01？";
    }
    // The scripted Cancel answers the first Delete's OkCancel question, so the row stays. The
    // second Delete gets no such answer and removes it.
    void deletePrompts()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QString, table);
        QFETCH(QVariantMap, row);
        QFETCH(QString, question);
        CategoryFixture f;
        f.open(window);
        // Members need their category ("面料") to be listed.
        if (f.list(page)->master()) {
            f.insert(categoryOf(window).category, categoryRow(window, QStringLiteral("面料")));
            f.list(0)->refresh();
        }
        f.insert(table, row);
        f.list(page)->refresh();
        f.w->listTabs()->setCurrentIndex(page);
        f.prompt.answer(Prompt::Answer::Cancel);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), QStringList{question});
        QCOMPARE(f.prompt.entries().first().kind, Prompt::Kind::OkCancel);
        QCOMPARE(f.count(table), 1);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.count(table), 0);
    }

    void aNewMemberTakesTheSelectedCategory_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < categoryWindows().size(); ++i)
            QTest::newRow(qPrintable(categoryWindows()[i].window)) << i;
    }
    // Two categories exist and 乙类 is located, so the test can tell whether the new member takes
    // the selected category rather than the first one.
    void aNewMemberTakesTheSelectedCategory()
    {
        QFETCH(int, index);
        const Tables t = categoryWindows()[index];
        CategoryFixture f;
        f.insert(t.category, categoryRow(t.window, QStringLiteral("甲类")));
        f.insert(t.category, categoryRow(t.window, QStringLiteral("乙类")));
        f.open(t.window);
        QVERIFY(f.list(0)->locate(t.categoryField, QStringLiteral("乙类")));
        // A double-click on the category opens its members.
        DataGrid *categories = f.w->page(0)->list();
        // The cell is the current index, which locate moved to 乙类. The single click comes before
        // the double-click, as a real mouse gives it, and the double-click must switch to the
        // member tab.
        const QRect cell = categories->visualRect(categories->currentIndex());
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(categories->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.w->listTabs()->currentIndex(), 1);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        const QVariantMap values = memberValues(t.window);
        // memberValues fills only key and name; the link column is left to the window, and the
        // query below checks it holds 乙类.
        for (auto it = values.begin(); it != values.end(); ++it)
            QVERIFY(f.editor(1)->enter(it.key(), it.value().toString()));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // Table and column names are quoted through the dialect so the Chinese and mixed-case
        // names are matched as stored.
        QCOMPARE(f.column(QStringLiteral("SELECT %1 FROM %2").arg(db::SqlDialect::quote(t.memberLink), db::SqlDialect::quote(t.member))),
                 QStringList{"乙类"});
        QCOMPARE(f.w->statusText(0), QStringLiteral("记录数：1"));
        QCOMPARE(f.w->navigatorList(), f.list(1));
        // The full list of sent states shows that the click, the double-click and the tab switch
        // sent none of their own.
        QCOMPARE(f.w->sentStates(), (QList<int>{FrameState::MasterList, FrameState::MasterEdited, FrameState::MasterSaved}));
    }

    // The customer window opens with no categories at all, so Add on the member page must refuse
    // with a message and leave the window out of editing.
    void aMemberNeedsACategory()
    {
        CategoryFixture f;
        f.open(QStringLiteral("TForm7"));
        f.w->listTabs()->setCurrentIndex(1);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QCOMPARE(f.prompt.texts(), QStringList{"请先选择客户类别！"});
        QVERIFY(!f.w->isEditing());
    }

    void duplicateKeysGiveTheDataModulesTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier category") << "TForm6" << 0 << QStringList{"factoryType=面料"} << "关键字重复，请重新输入！";
        QTest::newRow("supplier") << "TForm6" << 1 << QStringList{"code=S1", "suppier=新厂"} << "关键字重复,请重新输入";
        QTest::newRow("employee category") << "TForm14" << 0 << QStringList{"employeeType=面料"} << "关键字重复，请重新输入！";
        QTest::newRow("region") << "TForm11" << 1 << QStringList{"district=广州"} << "关键字重复,请重新输入";
    }
    // The rows seeded before open collide with the entered keys. The two message texts differ in
    // punctuation between category pages and the member and region pages, and are compared
    // exactly. before is counted first so the table is shown to be unchanged after Cancel.
    void duplicateKeysGiveTheDataModulesTexts()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        CategoryFixture f;
        f.insert(QStringLiteral("厂商类别"), {{"factoryType", "面料"}});
        f.insert(QStringLiteral("员工类别"), {{"employeeType", "面料"}});
        f.insert(QStringLiteral("供应商"), {{"code", "S1"}, {"suppier", "华纺"}, {"factorytype", "面料"}});
        f.insert(QStringLiteral("地区"), {{"district", "广州"}});
        f.open(window);
        f.w->listTabs()->setCurrentIndex(page);
        const int before = f.count(f.list(page)->tableName());
        QVERIFY(f.w->runCommand(EditCommands::Add));
        f.enter(page, values);
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(f.list(page)->state(), Dataset::State::Insert);
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QCOMPARE(f.count(f.list(page)->tableName()), before);
    }

    // An empty prompt column means no message from the window itself is expected.
    void editedRowsAreStoredWithoutTests_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("prompt");
        // The supplier window alone tests an edited category.
        QTest::newRow("supplier category") << "TForm6" << "厂商类型不能为空！";
        QTest::newRow("customer category") << "TForm7" << "";
    }
    void editedRowsAreStoredWithoutTests()
    {
        QFETCH(QString, window);
        QFETCH(QString, prompt);
        CategoryFixture f;
        f.insert(QStringLiteral("厂商类别"), {{"factoryType", "面料"}});
        f.insert(QStringLiteral("客户类别"), {{"customertype", "面料"}});
        f.open(window);
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterEdited);
        // The first column of the first list's table is blanked; for 厂商类别 that is factoryType, the
        // only column the seed row fills.
        QVERIFY(f.editor(0)->enter(f.list(0)->table().columns[0].name, QString()));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        if (!prompt.isEmpty()) {
            QCOMPARE(f.prompt.texts(), QStringList{prompt});
            return;
        }
        // Stored as it is: the database refuses the empty key with its own text.
        QCOMPARE(f.prompt.texts().size(), 1);
        // With no check of its own, the save reaches the database, and its refusal shows as a
        // single Error prompt.
        QCOMPARE(f.prompt.entries().first().kind, Prompt::Kind::Error);
    }

    // search is typed into the dialog, and picked is the value the item and the list must then
    // hold.
    void lookupsFillTheirItem_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("picked");
        QTest::newRow("warehouse department") << "TForm8" << "department" << "门" << "门市部";
        QTest::newRow("employee department") << "TForm14" << "department" << "批" << "批发部";
        QTest::newRow("supplier region") << "TForm6" << "district" << "杭" << "杭州";
        QTest::newRow("brand supplier") << "TForm13" << "Supplier" << "江" << "江南制衣";
    }
    void lookupsFillTheirItem()
    {
        QFETCH(QString, window);
        QFETCH(QString, item);
        QFETCH(QString, search);
        QFETCH(QString, picked);
        CategoryFixture f;
        // Departments and suppliers of other categories are offered too.
        f.insert(QStringLiteral("部门"), {{"code", "D1"}, {"department", "批发部"}, {"departmenttype", "营业"}});
        f.insert(QStringLiteral("部门"), {{"code", "D2"}, {"department", "门市部"}, {"departmenttype", "零售"}});
        f.insert(QStringLiteral("地区"), {{"district", "广州"}});
        f.insert(QStringLiteral("地区"), {{"district", "杭州"}});
        f.insert(QStringLiteral("供应商"), {{"code", "S1"}, {"suppier", "华纺"}, {"factorytype", "成衣"}});
        f.insert(QStringLiteral("供应商"), {{"code", "S2"}, {"suppier", "江南制衣"}, {"factorytype", "面料"}});
        // Each of the three category tables gets one 甲类 row in its first column, so the member
        // pages that need a master have a current category after the refresh.
        for (const char *table : {"仓库类别", "员工类别", "厂商类别"})
            f.insert(QString::fromUtf8(table), {{schema::accountSet().table(QString::fromUtf8(table))->columns[0].name, "甲类"}});
        f.open(window);
        // The brand window's Supplier item sits on its first page; every other lookup here is on
        // the member page.
        const int page = window == u"TForm13" ? 0 : 1;
        f.list(0)->refresh();
        f.w->listTabs()->setCurrentIndex(page);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QCOMPARE(f.editor(page)->editor(item), RecordInspector::Editor::Lookup);
        // The search line takes what the clerk types; the dialog moves as it is typed.
        QTimer::singleShot(0, qApp, [search] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<LookupDialog *>(w); d && d->isVisible()) {
                    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, search);
                    QApplication::sendEvent(d->searchLine(), &typed);
                    d->okButton()->click();
                }
        });
        // pick returns true once a row is taken; the text shown and the list's value must both be
        // the picked name, for example 门市部 for the search 门.
        QVERIFY(f.editor(page)->pick(item));
        QCOMPARE(f.editor(page)->text(item), picked);
        QCOMPARE(f.list(page)->value(item).toString(), picked);
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        // Outside editing the item has no lookup button.
        QVERIFY(!f.editor(page)->pick(item));
    }
};

QTEST_MAIN(TestCategoryWindow)
#include "tst_categorywindow.moc"
