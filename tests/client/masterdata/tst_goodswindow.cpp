/*
 * Exercises the goods master-data window end to end: its type pages, the goods record, colour and
 * material pages, status panels, the frame states it sends, required-item checks, size-group
 * copying, deletes, duplicate keys and keyboard handling. GoodsFixture extends the shared
 * Connected fixture with helpers that seed rows before open() builds and shows the window, and
 * with queries that read results back from the database. Tests drive the window through runCommand
 * and its record editors, queue lookup and prompt answers ahead of the action that shows them, and
 * then check both the stored rows and what the window shows.
 */
#include "engine/data/Dataset.h"
#include "engine/masterdata/GoodsService.h"
#include "client/masterdata/GoodsWindow.h"
#include "platform/ui/RecordInspector.h"
#include "tests/client/masterdata/MasterDataFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

using masterdata_test::answerLookup;
using masterdata_test::Connected;
using masterdata_test::LookupSeen;

namespace {

// Expected order of the six sizes; it also seeds the six-size group where the written order is not
// under test.
const QStringList kSixSizes{"S", "M", "L", "XL", "XXL", "3XL"};

// The goods window over a small account set.
struct GoodsFixture : Connected {
    using Connected::Connected;
    // Sole owner of the window, which stays usable after close() because open() keeps it from
    // deleting itself.
    std::unique_ptr<GoodsWindow> w;

    Dataset *ds(const char *name) { return dm.dataset(QString::fromLatin1(name)); }
    // The four datasets the tests inspect, looked up by name in the fixture's data module each
    // time.
    Dataset *types() { return ds("wwTable2"); }
    Dataset *goods() { return ds("wwTable1"); }
    Dataset *colours() { return ds("wwTable7"); }
    Dataset *materials() { return ds("wwTable9"); }

    // Seeds a goods type straight into the table; with the defaults no size group is tied to it
    // and it is not marked used.
    void type(const QString &code, const QString &name, const QString &group = {}, bool used = false)
    {
        insert(QStringLiteral("GoodsType"), {{"GoodstypeID", code}, {"GoodType", name}, {"SizeGroup", group}, {"usedflag", used}});
    }
    // Seeds one goods row that varies only by id and type; the type column holds the type's name,
    // not its code, which is also what typeSizes filters on.
    void goodsRow(const QString &id, const QString &type)
    {
        insert(QStringLiteral("货品"), {{"goodsid", id}, {"name", "衬衫"}, {"goodstype", type}, {"kind", "自己销"}, {"unit", "件"}});
    }
    // Two materials, M1 and M2, picked in that order by the material tests.
    void sampleMaterials()
    {
        insert(QStringLiteral("材料"), {{"NO", "M1"}, {"material", "棉"}});
        insert(QStringLiteral("材料"), {{"NO", "M2"}, {"material", "麻"}});
    }

    void open()
    {
        w = std::make_unique<GoodsWindow>(&dm);
        // If Qt deleted the window on close, the unique_ptr would delete it a second time when the
        // fixture ends.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1000, 650);
        w->show();
    }
    void showGoodsPage(int page)
    {
        // The goods pages sit under the second left tab, so that tab is selected first; page 0 is
        // the goods record, 1 its colours and 2 its materials.
        w->leftTabs()->setCurrentIndex(1);
        w->goodsPages()->setCurrentIndex(page);
    }
    // Panel 0 holds record counts, panel 1 the per-page text such as the size count.
    QString status(int panel) { return w->statusText(panel); }

    // Adds a material row through the window: picks it, types its share, saves.
    void addMaterial(const QString &no, const QString &share)
    {
        // On failure QVERIFY returns only from this helper; the failure is still recorded but the
        // calling test goes on.
        QVERIFY(w->runCommand(EditCommands::Add));
        QVERIFY(materials()->state() == Dataset::State::Insert);
        // Queued before pickCurrent so the lookup it opens answers with this material number and
        // accepts.
        answerLookup(no, true);
        QVERIFY(w->materialGrid()->pickCurrent(materials()->fieldIndex(QStringLiteral("no"))));
        typeShare(share);
        QVERIFY(w->runCommand(EditCommands::Save));
    }
    void typeShare(const QString &share)
    {
        QAbstractItemModel *m = w->materialGrid()->model();
        // During an insert the new row sits after the stored ones, so its model row is rowCount();
        // with one stored material the new share cell is row 1. Otherwise the share goes on the
        // current row.
        const int row = materials()->state() == Dataset::State::Insert ? materials()->rowCount() : materials()->currentRow();
        QVERIFY(m->setData(m->index(row, materials()->fieldIndex(QStringLiteral("percentage"))), share, Qt::EditRole));
    }
    QString modal(const QString &goodsId)
    {
        // value(0) yields an empty string when the goods id has no row.
        return column(QStringLiteral("SELECT \"modal\" FROM \"货品\" WHERE \"goodsid\" = ?"), {goodsId}).value(0);
    }
    QStringList typeSizes(const QString &type)
    {
        // Ordered by seq, so the result shows the positions the copy assigned, not insertion
        // order.
        return column(QStringLiteral("SELECT \"size\" FROM \"GoodTypesize\" WHERE \"goodstype\" = ? ORDER BY \"seq\""), {type});
    }
};

}  // namespace

class TestGoodsWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheTypePages()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.type(QStringLiteral("02"), QStringLiteral("裤子"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G2"), QStringLiteral("裤子"));
        // A suspended goods still counts among all goods.
        f.insert(QStringLiteral("货品"), {{"goodsid", "G3"}, {"name", "停用"}, {"goodstype", "裤子"}, {"kind", "自己销"},
                                          {"unit", "件"}, {"stopflag", true}});
        f.open();
        QCOMPARE(f.w->objectName(), QStringLiteral("TForm5"));
        QCOMPARE(f.w->windowTitle(), QStringLiteral("货品资料"));
        // sentStates keeps every state sent, in order; opening sends exactly one.
        QCOMPARE(f.w->sentStates(), QList<int>{FrameState::MasterList});
        QVERIFY(f.w->typePages()->isVisible());
        QVERIFY(!f.w->goodsPages()->isVisible());
        QCOMPARE(f.w->navigatorList(), f.types());
        // Counts the two types only.
        QCOMPARE(f.status(0), QStringLiteral("记录数:2"));
        QCOMPARE(f.status(1), QStringLiteral("vivavav"));
        // The type record is read-only until Add or Modify, and its usedflag item is hidden.
        QVERIFY(f.w->typeEditor()->isReadOnly());
        QVERIFY(f.w->typeEditor()->isItemHidden(QStringLiteral("usedflag")));
        QCOMPARE(f.w->typeEditor()->caption(QStringLiteral("SizeGroup")), QStringLiteral("尺码组"));
        for (const char *hidden : {"oldcode", "othername", "salespoint", "discount", "backflag", "discountflag", "topstock",
                                   "bottomstock", "lastpurchaseddate", "backdatelimt"})
            QVERIFY2(f.w->goodsEditor()->isItemHidden(QString::fromLatin1(hidden)), hidden);
        // Thirty items in all, the ten hidden ones included.
        QCOMPARE(f.w->goodsEditor()->itemNames().size(), 30);

        // Tabs: the type's sizes send Button1, its record Button9, the goods tab Button13.
        f.w->typePages()->setCurrentIndex(1);
        // The sizes page reports how many sizes the current type has; no size rows were seeded,
        // hence 0.
        QCOMPARE(f.status(1), QStringLiteral("当前记录:0"));
        f.w->typePages()->setCurrentIndex(0);
        f.w->leftTabs()->setCurrentIndex(1);
        // Going back to page 0 of the types sends MasterList again before the goods tab adds
        // MasterSaved.
        QCOMPARE(f.w->sentStates(), (QList<int>{FrameState::MasterList, FrameState::NoWindow, FrameState::MasterList, FrameState::MasterSaved}));
        // The current type is 01 上衣, first by code: one of its goods out of three in all, the
        // suspended G3 included.
        QCOMPARE(f.status(0), QStringLiteral("记录数:1/3"));
        QCOMPARE(f.w->navigatorList(), f.goods());
        QVERIFY(f.w->goodsPages()->isVisible());

        // Closing closes the datasets and sends Button1.
        QVERIFY(f.w->close());
        QCOMPARE(f.w->sentStates().last(), FrameState::NoWindow);
        // Even the colours dataset, never shown on the type page, is closed.
        QVERIFY(!f.types()->isOpen() && !f.goods()->isOpen() && !f.colours()->isOpen());
    }

    void addingATypeNeedsASizeGroup()
    {
        GoodsFixture f;
        f.open();
        // With no size group defined, Add is refused: a prompt shows, nothing enters edit mode and
        // no further state is sent.
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QCOMPARE(f.prompt.texts(), QStringList{"请先定义尺码组！"});
        QVERIFY(!f.types()->isEditing());
        QCOMPARE(f.w->sentStates(), QList<int>{FrameState::MasterList});
    }

    // One run per database backend, so ordering by position is checked on each.
    void aNewTypeCopiesItsSizeGroupOnce_data() { testing::addBackendRows(); }
    void aNewTypeCopiesItsSizeGroupOnce()
    {
        QFETCH(QString, backend);
        GoodsFixture f(backend);
        // Positions, not the order the rows were written, give the order.
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("六码"), {"M", "S", "L", "XL", "3XL", "XXL"}, {2, 1, 3, 4, 6, 5});
        f.sizeGroup(QStringLiteral("02"), QStringLiteral("三码"), {"S", "M", "L"});
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Add));
        // While inserting, command 1 is disabled and command 4 enabled; after the delete in
        // deletingGoodsKeepsDocuments the opposite holds.
        QVERIFY(!f.w->command(1)->isEnabled() && f.w->command(4)->isEnabled());
        RecordInspector *editor = f.w->typeEditor();
        QVERIFY(editor->enter(QStringLiteral("GoodstypeID"), QStringLiteral("01")));
        QVERIFY(editor->enter(QStringLiteral("GoodType"), QStringLiteral("上衣")));
        // Naming the group is what ties the type to that group's sizes at save.
        QVERIFY(editor->enter(QStringLiteral("SizeGroup"), QStringLiteral("六码")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // Add sends MasterEdited and a successful save MasterSaved.
        QCOMPARE(f.w->sentStates(), (QList<int>{FrameState::MasterList, FrameState::MasterEdited, FrameState::MasterSaved}));
        QVERIFY(!f.types()->isEditing());
        // Positions 2,1,3,4,6,5 for M,S,L,XL,3XL,XXL sort to S,M,L,XL,XXL,3XL, the order of
        // kSixSizes.
        QCOMPARE(f.typeSizes(QStringLiteral("上衣")), kSixSizes);
        // Saving marks the new type used, which later bars changing its group.
        QCOMPARE(f.count(QStringLiteral("GoodsType"), QStringLiteral("\"usedflag\" = ?"), {true}), 1);
        f.w->typePages()->setCurrentIndex(1);
        // The sizes page now counts the six copied sizes.
        QCOMPARE(f.status(1), QStringLiteral("当前记录:6"));

        // Later changes of the group do not reach the type.
        f.exec(QStringLiteral("DELETE FROM \"sizegrooupsize\" WHERE \"size\" = 'M'"));
        f.exec(QStringLiteral("UPDATE \"sizegrooupsize\" SET \"size\" = 'XS' WHERE \"size\" = 'S' AND \"Sizegroup\" = '六码'"));
        f.w->typePages()->setCurrentIndex(0);
        // Modifying and saving the type must not copy again, so its sizes stay as first copied.
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        QVERIFY(f.w->typeEditor()->enter(QStringLiteral("Ename"), QStringLiteral("Tops")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.typeSizes(QStringLiteral("上衣")), kSixSizes);
    }

    void aUsedTypeKeepsItsSizeGroup()
    {
        GoodsFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("六码"), kSixSizes);
        f.sizeGroup(QStringLiteral("02"), QStringLiteral("三码"), {"S", "M", "L"});
        f.type(QStringLiteral("01"), QStringLiteral("上衣"), QStringLiteral("六码"), true);
        // Seeds the type's sizes through the goods service and the session's logged-in user, so
        // the type starts out used with six sizes.
        GoodsService(f.db(), *f.dm.session().loggedIn).copySizeGroup(QStringLiteral("上衣"), QStringLiteral("六码"));
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        // While modifying, the group is a plain edit box.
        QCOMPARE(f.w->typeEditor()->editor(QStringLiteral("SizeGroup")), RecordInspector::Editor::Edit);
        // enter itself succeeds; the window then refuses the change with a prompt and puts the old
        // group back.
        QVERIFY(f.w->typeEditor()->enter(QStringLiteral("SizeGroup"), QStringLiteral("三码")));
        QCOMPARE(f.prompt.texts(), QStringList{"尺码组已经定义，不能修改！"});
        QCOMPARE(f.w->typeEditor()->text(QStringLiteral("SizeGroup")), QStringLiteral("六码"));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // The saved type still holds the first group, and its sizes are untouched.
        QCOMPARE(f.column(QStringLiteral("SELECT \"SizeGroup\" FROM \"GoodsType\"")), QStringList{"六码"});
        QCOMPARE(f.typeSizes(QStringLiteral("上衣")), kSixSizes);
    }

    void typeRequiredItems_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message");
        // Items are checked in the order code, name, group, and only the first missing one is
        // reported, so an empty record gets the code message.
        QTest::newRow("nothing") << "" << "" << "" << "类型编码不能为空！";
        QTest::newRow("no code") << "" << "上衣" << "三码" << "类型编码不能为空！";
        QTest::newRow("no name") << "01" << "" << "三码" << "类型名称不能为空！";
        QTest::newRow("no group") << "01" << "上衣" << "" << "尺码组名称不能为空！";
    }
    void typeRequiredItems()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, message);
        GoodsFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("三码"), {"S", "M", "L"});
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Add));
        RecordInspector *editor = f.w->typeEditor();
        QVERIFY(editor->enter(QStringLiteral("GoodstypeID"), code));
        QVERIFY(editor->enter(QStringLiteral("GoodType"), name));
        // An empty group is not entered at all, leaving the item unset.
        if (!group.isEmpty())
            QVERIFY(editor->enter(QStringLiteral("SizeGroup"), group));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{message});
        // A refused save stays in insert mode and writes nothing to either table.
        QCOMPARE(f.types()->state(), Dataset::State::Insert);
        QCOMPARE(f.count(QStringLiteral("GoodsType")), 0);
        QCOMPARE(f.count(QStringLiteral("GoodTypesize")), 0);
    }

    void goodsRequiredItems_data()
    {
        QTest::addColumn<QStringList>("values");  // goodsid, name, kind, unit
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << QStringList{"", "T恤", "自己销", "件"} << "货品编码不能为空！";
        // Kind and unit are empty too, yet only the name is reported, as it is checked first.
        QTest::newRow("no name") << QStringList{"G1", "", "", ""} << "货品名称不能为空！";
        QTest::newRow("no kind") << QStringList{"G1", "T恤", "", "件"} << "货品销售性质不能为空！";
        QTest::newRow("no unit") << QStringList{"G1", "T恤", "代销", ""} << "货品计量单位不能为空！";
        QTest::newRow("complete") << QStringList{"G1", "T恤", "代销", "件"} << "";
    }
    void goodsRequiredItems()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.open();
        f.showGoodsPage(0);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        RecordInspector *editor = f.w->goodsEditor();
        // kind is chosen from a drop-down list.
        QCOMPARE(editor->editor(QStringLiteral("kind")), RecordInspector::Editor::DropDown);
        const QStringList items{"goodsid", "name", "kind", "unit"};
        // Only non-empty values are entered, so the missing item stays unset.
        for (int i = 0; i < items.size(); ++i)
            if (!values[i].isEmpty())
                QVERIFY(editor->enter(items[i], values[i]));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        if (!message.isEmpty()) {
            QCOMPARE(f.prompt.texts(), QStringList{message});
            QCOMPARE(f.goods()->state(), Dataset::State::Insert);
            QCOMPARE(f.count(QStringLiteral("货品")), 0);
            return;
        }
        QCOMPARE(f.prompt.texts(), QStringList{});
        // The new goods belongs to the selected type and names its creator.
        QCOMPARE(f.column(QStringLiteral("SELECT \"goodstype\" FROM \"货品\"")), QStringList{"上衣"});
        QCOMPARE(f.column(QStringLiteral("SELECT \"creator\" FROM \"货品\"")), QStringList{"张三"});
        // Inserting also sets the purchase date.
        QCOMPARE(f.count(QStringLiteral("货品"), QStringLiteral("\"purchasedate\" IS NOT NULL")), 1);
        // One goods of the current type out of one in all.
        QCOMPARE(f.status(0), QStringLiteral("记录数:1/1"));

        // Modifying stamps the editor.
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        QVERIFY(editor->enter(QStringLiteral("memo"), QStringLiteral("新款")));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // The editor column gets the same name as the creator, and the modify-date column, spelled
        // as it stands, is set.
        QCOMPARE(f.column(QStringLiteral("SELECT \"editor\" FROM \"货品\"")), QStringList{"张三"});
        QCOMPARE(f.count(QStringLiteral("货品"), QStringLiteral("\"modifydae\" IS NOT NULL")), 1);
    }

    void lookupsOfTheGoodsRecord()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.insert(QStringLiteral("品牌"), {{"No", "B1"}, {"brand", "云杉"}});
        f.insert(QStringLiteral("品牌"), {{"No", "B2"}, {"brand", "青禾"}});
        f.insert(QStringLiteral("系列"), {{"serial", "商务"}, {"brand", "云杉"}});
        f.insert(QStringLiteral("系列"), {{"serial", "童趣"}, {"brand", "青禾"}});
        f.insert(QStringLiteral("供应商"), {{"code", "S1"}, {"suppier", "华纺"}, {"factorytype", "成衣"}});
        f.open();
        f.showGoodsPage(0);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        RecordInspector *editor = f.w->goodsEditor();
        // No brand yet: no series to offer.
        QVERIFY(!editor->enter(QStringLiteral("serial"), QStringLiteral("商务")));
        // The lookup is answered with 青 and accepted, which selects brand 青禾.
        answerLookup(QStringLiteral("青"), true);
        QVERIFY(editor->pick(QStringLiteral("brand")));
        QCOMPARE(editor->text(QStringLiteral("brand")), QStringLiteral("青禾"));
        // The series offered are the picked brand's.
        QVERIFY(!editor->enter(QStringLiteral("serial"), QStringLiteral("商务")));
        // Only 童趣 belongs to 青禾, so only it is accepted.
        QVERIFY(editor->enter(QStringLiteral("serial"), QStringLiteral("童趣")));
        // Every supplier is offered, whatever its category.
        answerLookup(QStringLiteral("华"), true);
        QVERIFY(editor->pick(QStringLiteral("supplier")));
        QCOMPARE(f.goods()->value(QStringLiteral("supplier")).toString(), QStringLiteral("华纺"));
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        // Once cancelled the record is no longer editable, so picking a brand fails.
        QVERIFY(!editor->pick(QStringLiteral("brand")));
    }

    void aTypeWithGoodsCannotBeDeleted()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.type(QStringLiteral("02"), QStringLiteral("裤子"));
        // 裤子 has a size row but no goods, so it can be deleted, and its size row goes with it.
        f.insert(QStringLiteral("GoodTypesize"), {{"goodstype", "裤子"}, {"sizeid", 1}, {"size", "M"}});
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.open();
        QVERIFY(f.types()->locate(QStringLiteral("GoodType"), QStringLiteral("上衣")));
        // The confirm prompt names the type code; the delete is then refused because goods G1 is
        // of type 上衣.
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), (QStringList{"是否删除货品类型记录01？", "数据已被引用，不能删除！"}));
        QCOMPARE(f.count(QStringLiteral("GoodsType")), 2);

        f.prompt.clear();
        QVERIFY(f.types()->locate(QStringLiteral("GoodType"), QStringLiteral("裤子")));
        // The Cancel answer covers the next prompt only: the first Delete is withdrawn, the second
        // goes ahead.
        f.prompt.answer(Prompt::Answer::Cancel);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.count(QStringLiteral("GoodsType")), 2);
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), (QStringList{"是否删除货品类型记录02？", "是否删除货品类型记录02？"}));
        QCOMPARE(f.column(QStringLiteral("SELECT \"GoodType\" FROM \"GoodsType\"")), QStringList{"上衣"});
        // Deleting the type removed its size rows too.
        QCOMPARE(f.count(QStringLiteral("GoodTypesize")), 0);
        QCOMPARE(f.status(0), QStringLiteral("记录数:1"));
    }

    void materialShares_data()
    {
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("model");
        // Model text is the material name alone for one material, else share%name joined with +. A
        // sum other than 100 is refused, yet the text is already written from the stored shares.
        QTest::newRow("one material") << QStringList{"100"} << QStringList{} << "棉";
        QTest::newRow("70 + 30") << QStringList{"70", "30"} << QStringList{} << "70%棉+30%麻";
        QTest::newRow("60 + 30") << QStringList{"60", "30"} << QStringList{"百分比之和必须等于100"} << "60%棉+30%麻";
    }
    void materialShares()
    {
        QFETCH(QStringList, shares);
        QFETCH(QStringList, prompts);
        QFETCH(QString, model);
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.sampleMaterials();
        f.open();
        f.showGoodsPage(2);
        const QStringList nos{"M1", "M2"};
        // Each material is added and saved in turn; in the 60 + 30 row the second save is the
        // refused one.
        for (int i = 0; i < shares.size(); ++i)
            f.addMaterial(nos[i], shares[i]);
        QCOMPARE(f.prompt.texts(), prompts);
        QCOMPARE(f.modal(QStringLiteral("G1")), model);
        // The first shares.size() materials are stored, in number order, even when the sum is
        // refused.
        QCOMPARE(f.column(QStringLiteral("SELECT \"material\" FROM \"货品材料\" ORDER BY \"no\"")), QStringList(QStringList{"棉", "麻"}.mid(0, shares.size())));
        QCOMPARE(f.w->materialGrid()->footerText(f.materials()->fieldIndex(QStringLiteral("percentage"))),
                 QString::number(shares.size() == 1 ? 100 : shares[0].toInt() + shares[1].toInt()));
        if (prompts.isEmpty()) {
            QVERIFY(!f.w->isEditing());
            QCOMPARE(f.w->sentStates().last(), FrameState::MasterSaved);
            return;
        }
        // Refused: back in modify mode on the row just stored.
        QCOMPARE(f.materials()->state(), Dataset::State::Edit);
        QCOMPARE(f.materials()->value(QStringLiteral("no")).toString(), QStringLiteral("M2"));
        QVERIFY(f.w->materialGrid()->isEditable());
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterEdited);
        // Raising M2 to 40 brings the sum to 100; the save adds no prompt and the text becomes
        // 60%棉+40%麻.
        f.typeShare(QStringLiteral("40"));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), prompts);
        QVERIFY(!f.w->isEditing());
        QCOMPARE(f.modal(QStringLiteral("G1")), QStringLiteral("60%棉+40%麻"));

        // Deleting a material rebuilds the model text too.
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // The confirm names the current material, M2; with only M1 left the text is just 棉.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("是否删除货品材料记录M2？"));
        QCOMPARE(f.modal(QStringLiteral("G1")), QStringLiteral("棉"));
    }

    // F4 on the code picks the material and moves on to its whole-number share.
    void aPickedMaterialMovesToItsShare()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.sampleMaterials();
        f.open();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.showGoodsPage(2);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        // Queued before F4 so the pick opened by the key answers with M2.
        masterdata_test::answerLookup(QStringLiteral("M2"), true);
        // Sent to whatever has focus after Add; the pick it opens moves the current cell to the
        // share column.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        const int share = f.materials()->fieldIndex(QStringLiteral("percentage"));
        QCOMPARE(f.w->materialGrid()->currentIndex().column(), share);
        // The pick dialog took activation, so the window must be active again before its cell
        // editor can hold focus.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("6.0"));
        // The dot is refused, so 6.0 becomes 60: the share takes whole numbers only.
        QCOMPARE(edit->text(), QStringLiteral("60"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{});
        QCOMPARE(f.column(QStringLiteral("SELECT \"no\" || ':' || \"percentage\" FROM \"货品材料\"")), QStringList{"M2:60"});
        const QAbstractItemModel *m = f.w->materialGrid()->model();
        QCOMPARE(m->index(0, share).data().toString(), QStringLiteral("60"));
        // The footer total equals the single share.
        QCOMPARE(f.w->materialGrid()->footerText(share), QStringLiteral("60"));
    }

    void aMaterialNeedsItsPick()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.sampleMaterials();
        f.open();
        f.showGoodsPage(2);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        // A share without a picked material.
        f.typeShare(QStringLiteral("100"));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{"货品材料不能为空！"});
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QVERIFY(!f.w->isEditing());
        // After Cancel nothing is stored.
        QCOMPARE(f.count(QStringLiteral("货品材料")), 0);
    }

    void deletingGoodsKeepsDocuments()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G2"), QStringLiteral("上衣"));
        // Both goods get a colour and a material row, so the delete can be seen to reach only
        // G1's.
        for (const char *id : {"G1", "G2"}) {
            f.insert(QStringLiteral("货品颜色"), {{"goodsid", id}, {"colorNo", "01"}, {"color", "红"}});
            f.insert(QStringLiteral("货品材料"), {{"goodsid", id}, {"no", "M1"}, {"material", "棉"}, {"percentage", 100}});
        }
        // A purchase document line refers to G1.
        f.insert(QStringLiteral("purchase"), {{"purchaseid", 1}, {"no", "00000001"}});
        f.insert(QStringLiteral("purchasedetail"), {{"purchaseid", 1}, {"goodsid", "G1"}, {"colorno", "01"}});
        f.open();
        f.showGoodsPage(0);
        QVERIFY(f.goods()->locate(QStringLiteral("goodsid"), QStringLiteral("G1")));
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        QCOMPARE(f.prompt.texts(), QStringList{"是否删除货品记录G1？"});
        // G1 is gone from the goods table and from its colour and material tables.
        for (const char *table : {"货品", "货品颜色", "货品材料"})
            QCOMPARE(f.column(QStringLiteral("SELECT \"goodsid\" FROM \"%1\"").arg(QString::fromUtf8(table))), QStringList{"G2"});
        // The purchase line stays: deleting goods leaves documents alone.
        QCOMPARE(f.count(QStringLiteral("purchasedetail")), 1);
        QCOMPARE(f.status(0), QStringLiteral("记录数:1/1"));
        QVERIFY(f.w->command(1)->isEnabled() && !f.w->command(4)->isEnabled());
    }

    void duplicateKeysGiveTheDataModulesTexts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("page");  // -1: types
        QTest::addColumn<QString>("message");
        for (const QString &b : testing::backends()) {
            // Row names are the backend, a space and the page, giving four rows per backend.
            const QByteArray p = b.toLatin1() + ' ';
            // The type page uses full-width punctuation and an exclamation mark; the three goods
            // pages share a half-width text.
            QTest::newRow(p + "type") << b << -1 << "关键字重复，请重新输入！";
            QTest::newRow(p + "goods") << b << 0 << "关键字重复,请重新输入";
            QTest::newRow(p + "colour") << b << 1 << "关键字重复,请重新输入";
            QTest::newRow(p + "material") << b << 2 << "关键字重复,请重新输入";
        }
    }
    void duplicateKeysGiveTheDataModulesTexts()
    {
        QFETCH(QString, backend);
        QFETCH(int, page);
        QFETCH(QString, message);
        GoodsFixture f(backend);
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("三码"), {"S", "M", "L"});
        f.type(QStringLiteral("01"), QStringLiteral("上衣"), QStringLiteral("三码"), true);
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.insert(QStringLiteral("colour"), {{"No", "1"}, {"color", "红"}, {"colorNO", "01"}});
        f.insert(QStringLiteral("货品颜色"), {{"goodsid", "G1"}, {"colorNo", "01"}, {"color", "红"}});
        f.sampleMaterials();
        f.insert(QStringLiteral("货品材料"), {{"goodsid", "G1"}, {"no", "M1"}, {"material", "棉"}, {"percentage", 100}});
        f.open();
        // Defaults to the types, the dataset of the -1 case.
        Dataset *target = f.types();
        switch (page) {
        case -1:
            QVERIFY(f.w->runCommand(EditCommands::Add));
            // A new code, but the name 上衣 is already taken, so the name is what repeats.
            QVERIFY(f.w->typeEditor()->enter(QStringLiteral("GoodstypeID"), QStringLiteral("09")));
            QVERIFY(f.w->typeEditor()->enter(QStringLiteral("GoodType"), QStringLiteral("上衣")));
            QVERIFY(f.w->typeEditor()->enter(QStringLiteral("SizeGroup"), QStringLiteral("三码")));
            break;
        case 0:
            f.showGoodsPage(0);
            target = f.goods();
            // G1 already exists.
            QVERIFY(f.w->runCommand(EditCommands::Add));
            // Structured bindings over pairs of narrow literals; fromUtf8 keeps the Chinese values
            // intact.
            for (auto [item, value] : {std::pair{"goodsid", "G1"}, {"name", "T恤"}, {"kind", "代销"}, {"unit", "件"}})
                QVERIFY(f.w->goodsEditor()->enter(QString::fromUtf8(item), QString::fromUtf8(value)));
            break;
        case 1:
            f.showGoodsPage(1);
            target = f.colours();
            // Queued before Add because Add on the colour page opens the pick at once; colour 01
            // is already on G1.
            answerLookup(QStringLiteral("01"), true);
            QVERIFY(f.w->runCommand(EditCommands::Add));
            break;
        case 2:
            f.showGoodsPage(2);
            target = f.materials();
            QVERIFY(f.w->runCommand(EditCommands::Add));
            // Here Add comes first and the pick is made on the cell, choosing M1, which G1 already
            // has.
            answerLookup(QStringLiteral("M1"), true);
            QVERIFY(f.w->materialGrid()->pickCurrent(f.materials()->fieldIndex(QStringLiteral("no"))));
            break;
        }
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{message});
        // A refused duplicate leaves the dataset in insert mode.
        QCOMPARE(target->state(), Dataset::State::Insert);
        // Cancel discards the row.
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        QVERIFY(!f.w->isEditing());
        // Seeded counts are one type, one goods, one colour and one material; 4 means nothing was
        // added or lost.
        QCOMPARE(f.count(QStringLiteral("GoodsType")) + f.count(QStringLiteral("货品")) + f.count(QStringLiteral("货品颜色"))
                     + f.count(QStringLiteral("货品材料")),
                 4);
    }

    void aColourIsPickedFromTheColourTable()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.insert(QStringLiteral("colour"), {{"No", "1"}, {"color", "红"}, {"colorNO", "01"}});
        f.insert(QStringLiteral("colour"), {{"No", "2"}, {"color", "蓝"}, {"colorNO", "02"}});
        f.open();
        f.showGoodsPage(1);

        // Cancelling the pick leaves the new row without a colour.
        answerLookup(QString(), false);
        // Add opens the colour pick at once; answered with a cancel, the row has no colour.
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{"货品颜色不能为空！"});
        QVERIFY(f.w->runCommand(EditCommands::Cancel));

        LookupSeen seen;
        // seen records how the lookup dialog was shown.
        answerLookup(QStringLiteral("02"), true, &seen);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("查询"));
        // Shown at 550,150 with a 12-pixel 宋体 font and the caption 查询.
        QCOMPARE(seen.position, QPoint(550, 150));
        QCOMPARE(seen.fontFamily, QStringLiteral("宋体"));
        QCOMPARE(seen.fontPixels, 12);
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.column(QStringLiteral("SELECT \"color\" FROM \"货品颜色\" WHERE \"goodsid\" = 'G1' AND \"colorNo\" = '02'")), QStringList{"蓝"});
        // One colour for G1.
        QCOMPARE(f.status(1), QStringLiteral("当前记录:1"));

        // Modifying opens the pick on the row's colour.
        LookupSeen again;
        answerLookup(QStringLiteral("01"), true, &again);
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        // The row's colour 02 is colour No 2 in the colour table, so the pick starts there.
        QCOMPARE(again.startRowText, QStringLiteral("2"));
        QVERIFY(f.w->runCommand(EditCommands::Save));
        // The modify replaced 02 with 01.
        QCOMPARE(f.column(QStringLiteral("SELECT \"colorNo\" FROM \"货品颜色\"")), QStringList{"01"});

        // Cleared so lastText below is the delete confirm.
        f.prompt.clear();
        QVERIFY(f.w->runCommand(EditCommands::Delete));
        // Only the start of the confirm text is checked.
        QVERIFY(f.prompt.lastText().startsWith(QStringLiteral("是否删除货品颜色记录")));
        QCOMPARE(f.count(QStringLiteral("货品颜色")), 0);
    }

    void tabsStayWhileEditing()
    {
        GoodsFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("三码"), {"S", "M", "L"});
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Add));
        f.w->leftTabs()->setCurrentIndex(1);
        f.w->typePages()->setCurrentIndex(1);
        // Both switches are refused during the insert, each with its own prompt, and both tabs
        // return to index 0.
        QCOMPARE(f.prompt.texts(), (QStringList{"数据资料不完整！", "数据资料不完整！"}));
        QCOMPARE(f.w->leftTabs()->currentIndex(), 0);
        QCOMPARE(f.w->typePages()->currentIndex(), 0);
        // No navigator list is set while the type insert runs.
        QCOMPARE(f.w->navigatorList(), nullptr);
    }

    void closingWhileEditing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("types");
        QTest::addColumn<bool>("editing");
        // Yes saves the type but leaves the window open; No discards it and closes; Cancel keeps
        // both the window and the edit.
        QTest::newRow("yes saves and stays") << int(Prompt::Answer::Yes) << false << 1 << false;
        QTest::newRow("no cancels and closes") << int(Prompt::Answer::No) << true << 0 << false;
        QTest::newRow("cancel keeps editing") << int(Prompt::Answer::Cancel) << false << 0 << true;
    }
    void closingWhileEditing()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, types);
        QFETCH(bool, editing);
        GoodsFixture f;
        f.sizeGroup(QStringLiteral("01"), QStringLiteral("三码"), {"S", "M", "L"});
        f.open();
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QVERIFY(f.w->typeEditor()->enter(QStringLiteral("GoodstypeID"), QStringLiteral("01")));
        QVERIFY(f.w->typeEditor()->enter(QStringLiteral("GoodType"), QStringLiteral("上衣")));
        QVERIFY(f.w->typeEditor()->enter(QStringLiteral("SizeGroup"), QStringLiteral("三码")));
        // Answered before close so the save question gets this reply.
        f.prompt.answer(Prompt::Answer(answer));
        QCOMPARE(f.w->close(), closed);
        QCOMPARE(f.prompt.texts(), QStringList{"数据已修改,是否保存？"});
        // The question offers Yes, No and Cancel.
        QCOMPARE(f.prompt.entries().first().kind, Prompt::Kind::YesNoCancel);
        QCOMPARE(f.count(QStringLiteral("GoodsType")), types);
        QCOMPARE(f.w->isEditing(), editing);
    }

    void keyboardMovesThroughTheEditor()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.open();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.showGoodsPage(0);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QWidget *code = f.w->goodsEditor()->editorWidget(QStringLiteral("goodsid"));
        // Add puts focus on the code editor.
        QCOMPARE(QApplication::focusWidget(), code);
        QTest::keyClicks(code, QStringLiteral("G7"));
        // Return writes the code to the dataset and moves on.
        QTest::keyClick(code, Qt::Key_Return);
        // Hidden items are skipped.
        QCOMPARE(QApplication::focusWidget(), f.w->goodsEditor()->editorWidget(QStringLiteral("name")));
        QCOMPARE(f.goods()->value(QStringLiteral("goodsid")).toString(), QStringLiteral("G7"));
        // Escape cancels the insert: nothing is stored and MasterSaved is sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!f.w->isEditing());
        QCOMPARE(f.count(QStringLiteral("货品")), 0);
        QCOMPARE(f.w->sentStates().last(), FrameState::MasterSaved);
        // Cancelled, the cursor is back in the list, not in a record field.
        QCOMPARE(QApplication::focusWidget(), f.w->goodsList());
        // The code takes no more than its column holds.
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QTest::keyClicks(code, QString(25, u'9'));
        // 25 nines typed, 20 kept: the editor caps input at 20 characters.
        QCOMPARE(qobject_cast<QLineEdit *>(code)->text(), QString(20, u'9'));
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
    }

    // Types are listed by their codes, as clerks know them; cancelling a new
    // one puts the cursor back on the row it was on.
    void typesInCodeOrderAndCancelGoesBack()
    {
        GoodsFixture f;
        // Seeded out of code order: 09, 01, 08, 07.
        f.type(QStringLiteral("09"), QStringLiteral("甲"));
        f.type(QStringLiteral("01"), QStringLiteral("乙"));
        f.type(QStringLiteral("08"), QStringLiteral("丙"));
        f.type(QStringLiteral("07"), QStringLiteral("丁"));
        f.open();
        QStringList codes;
        const QAbstractItemModel *list = f.w->typeList()->model();
        for (int r = 0; r < list->rowCount(); ++r)
            codes << list->index(r, f.types()->fieldIndex(QStringLiteral("GoodstypeID"))).data().toString();
        QCOMPARE(codes, (QStringList{"01", "07", "08", "09"}));
        f.w->typeList()->setCurrentSourceRow(1);
        // Source row 1 of the list is row 1 of the dataset, so the dataset is in code order too.
        QCOMPARE(f.types()->currentRow(), 1);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QVERIFY(f.w->runCommand(EditCommands::Cancel));
        // Cancelling the new type returns to row 1, code 07.
        QCOMPARE(f.types()->currentRow(), 1);
        QCOMPARE(f.w->typeList()->currentSourceRow(), 1);
        QCOMPARE(f.types()->value(QStringLiteral("GoodstypeID")).toString(), QStringLiteral("07"));
    }

    // Esc on an open drop-down list closes the list and keeps the record being entered.
    void escapeClosesAnOpenList()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.open();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.showGoodsPage(0);
        QVERIFY(f.w->runCommand(EditCommands::Add));
        QVERIFY(f.w->goodsEditor()->enter(QStringLiteral("goodsid"), QStringLiteral("G8")));
        auto *kind = qobject_cast<QComboBox *>(f.w->goodsEditor()->editorWidget(QStringLiteral("kind")));
        QVERIFY(kind);
        kind->setFocus();
        // Opens the kind list so Escape reaches the popup, not the record.
        kind->showPopup();
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // Escape goes to the popup's focus widget when it has one, else to the popup itself.
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
        // QTRY_VERIFY polls until the popup is gone, since it may close after the key event
        // returns.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(f.w->isEditing());
        QCOMPARE(f.goods()->value(QStringLiteral("goodsid")).toString(), QStringLiteral("G8"));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // Esc with no list open still cancels the record.
        QTest::keyClick(kind, Qt::Key_Escape);
        QVERIFY(!f.w->isEditing());
    }

    // In modify mode Tab goes from the material past its name to its share,
    // and the digits typed there are the share.
    void modifyTabsToTheShare()
    {
        GoodsFixture f;
        f.type(QStringLiteral("01"), QStringLiteral("上衣"));
        f.goodsRow(QStringLiteral("G1"), QStringLiteral("上衣"));
        f.sampleMaterials();
        f.open();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.showGoodsPage(2);
        // One material, M1 at 100, is stored first so Modify has a row to edit.
        f.addMaterial(QStringLiteral("M1"), QStringLiteral("100"));
        f.w->activateWindow();  // back from the pick dialog
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        QVERIFY(f.w->runCommand(EditCommands::Modify));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int share = f.materials()->fieldIndex(QStringLiteral("percentage"));
        // Tab passes over the material name straight to the share column.
        QCOMPARE(f.w->materialGrid()->currentIndex().column(), share);
        // Each key goes where the focus is: the first opens the cell, the next goes into it.
        for (const QChar digit : QStringLiteral("80"))
            QTest::keyClicks(QApplication::focusWidget(), QString(digit));
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        // Both digits landed in the cell editor.
        QCOMPARE(edit->text(), QStringLiteral("80"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(f.w->runCommand(EditCommands::Save));
        QCOMPARE(f.prompt.texts(), QStringList{});
        // Saved with no prompt and stored as 80.
        QCOMPARE(f.column(QStringLiteral("SELECT \"percentage\" FROM \"货品材料\"")), QStringList{"80"});
    }
};

// QTest runs the private slots in declaration order, feeding each test from its _data slot.
QTEST_MAIN(TestGoodsWindow)
#include "tst_goodswindow.moc"
