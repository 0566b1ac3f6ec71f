/*
 * Tests GoodsService over a MasterDataSet on each backend. It covers copying a size group into a
 * goods type, adding a type together with its sizes, refusing to delete a type still in use,
 * deleting goods with their colours and materials, and the static modelText that writes material
 * shares. Two tests drop a table the service writes to, so one of its statements fails. They then
 * check that the service's earlier statements left nothing behind.
 */
#include "engine/masterdata/GoodsService.h"
#include "schema/Schema.h"
#include "tests/engine/masterdata/MasterDataSet.h"

#include <QTest>

using masterdata_test::MasterDataSet;

class TestGoodsService : public QObject {
    Q_OBJECT
private slots:
    void copiesTheGroupInPositionOrder_data() { testing::addBackendRows(); }
    // The sizes are stored as 110, 90, 100, 140, 130, 120 at positions 3, 1, 2, 6, 5, 4, so in
    // position order they run 90 to 140. The leftover XXL row must not appear in the copy's
    // result. Copying an empty group still succeeds and adds no rows.
    void copiesTheGroupInPositionOrder()
    {
        QFETCH(QString, backend);
        MasterDataSet c(backend);
        // Stored out of order; positions decide.
        c.sizeGroup(QStringLiteral("01"), QStringLiteral("童装"), {"110", "90", "100", "140", "130", "120"}, {3, 1, 2, 6, 5, 4});
        c.sizeGroup(QStringLiteral("02"), QStringLiteral("空组"), {});
        // Left behind by an earlier type of the same name.
        c.insert(QStringLiteral("GoodTypesize"), {{"goodstype", "童裤"}, {"sizeid", 9}, {"size", "XXL"}});

        GoodsService service(c.db(), *c.dm.session().loggedIn);
        QVERIFY(service.copySizeGroup(QStringLiteral("童裤"), QStringLiteral("童装")));
        QVERIFY(service.copySizeGroup(QStringLiteral("空类型"), QStringLiteral("空组")));

        const QString sizes = QStringLiteral("SELECT \"size\" FROM \"GoodTypesize\" WHERE \"goodstype\" = ? ORDER BY \"seq\"");
        QCOMPARE(c.column(sizes, {QStringLiteral("童裤")}), (QStringList{"90", "100", "110", "120", "130", "140"}));
        // The copied size ids, in seq order, must equal the group's ids in position order.
        QCOMPARE(c.column(QStringLiteral("SELECT \"sizeid\" FROM \"GoodTypesize\" WHERE \"goodstype\" = ? ORDER BY \"seq\""), {QStringLiteral("童裤")}),
                 c.column(QStringLiteral("SELECT \"sizeid\" FROM \"sizegrooupsize\" WHERE \"Sizegroup\" = ? ORDER BY \"no\""), {QStringLiteral("童装")}));
        QCOMPARE(c.count(QStringLiteral("GoodTypesize"), QStringLiteral("\"goodstype\" = ?"), {QStringLiteral("空类型")}), 0);
    }

    void addsATypeWithItsSizesOrNothing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("type");
        // markedUsed sets the new row's usedflag. breakSizes drops sizegrooupsize so the size copy
        // fails. stored says whether the type row should be written.
        QTest::addColumn<bool>("markedUsed");
        QTest::addColumn<bool>("breakSizes");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("sizes");  // the type's sizes afterwards
        for (const QString &b : testing::backends()) {
            const QByteArray p = b.toLatin1() + ' ';
            // The group lists 100 at position 2 and 90 at position 1, so the new type gets 90 then
            // 100, and the leftover XXL is gone.
            QTest::newRow(p + "new type copies its group") << b << "童裤" << false << false << true << QStringList{"90", "100"};
            // A type already marked used gets no sizes copied, so only the leftover XXL remains.
            QTest::newRow(p + "type marked used copies nothing") << b << "童裤" << true << false << true << QStringList{"XXL"};
            // 上衣 already exists under id 01, so adding it again under 02 is a key violation and
            // its M size stays.
            QTest::newRow(p + "duplicate type keeps the old sizes") << b << "上衣" << false << false << false << QStringList{"M"};
            // When the copy fails, the type row is not stored either and the leftover XXL remains.
            QTest::newRow(p + "failed copy stores no type") << b << "童裤" << false << true << false << QStringList{"XXL"};
        }
    }
    void addsATypeWithItsSizesOrNothing()
    {
        QFETCH(QString, backend);
        QFETCH(QString, type);
        QFETCH(bool, markedUsed);
        QFETCH(bool, breakSizes);
        QFETCH(bool, stored);
        QFETCH(QStringList, sizes);
        MasterDataSet c(backend);
        c.sizeGroup(QStringLiteral("01"), QStringLiteral("童装"), {"100", "90"}, {2, 1});
        c.insert(QStringLiteral("GoodsType"), {{"GoodstypeID", "01"}, {"GoodType", "上衣"}, {"SizeGroup", "童装"}, {"usedflag", true}});
        c.insert(QStringLiteral("GoodTypesize"), {{"goodstype", "上衣"}, {"sizeid", 1}, {"size", "M"}});
        // Left behind by an earlier type of the same name.
        c.insert(QStringLiteral("GoodTypesize"), {{"goodstype", "童裤"}, {"sizeid", 9}, {"size", "XXL"}});
        if (breakSizes)
            c.exec(QStringLiteral("DROP TABLE \"sizegrooupsize\""));

        const schema::Table &table = *schema::accountSet().table(QStringLiteral("GoodsType"));
        // The row has one entry per schema column. Columns not set below stay null.
        QVariantList row(table.columns.size());
        row[table.columnIndex(QStringLiteral("GoodstypeID"))] = QStringLiteral("02");
        row[table.columnIndex(QStringLiteral("GoodType"))] = type;
        row[table.columnIndex(QStringLiteral("SizeGroup"))] = QStringLiteral("童装");
        row[table.columnIndex(QStringLiteral("usedflag"))] = markedUsed;
        const db::Result r = GoodsService(c.db(), *c.dm.session().loggedIn).addGoodsType(row);
        QCOMPARE(bool(r), stored);
        if (type == u"上衣")
            QCOMPARE(r.kind(), db::ErrorKind::KeyViolation);
        if (stored)
            QCOMPARE(row.at(table.columnIndex(QStringLiteral("usedflag"))).toBool(), true);
        QCOMPARE(c.count(QStringLiteral("GoodsType"), QStringLiteral("\"GoodstypeID\" = ?"), {QStringLiteral("02")}), stored ? 1 : 0);
        const QString typeSizes = QStringLiteral("SELECT \"size\" FROM \"GoodTypesize\" WHERE \"goodstype\" = ? ORDER BY \"seq\"");
        QCOMPARE(c.column(typeSizes, {type}), sizes);
    }

    void deletesAnEmptyTypeWithItsSizes_data() { testing::addBackendRows(); }
    // 上衣 is used by goods G1, so deleting it is refused with a fixed message and both types keep
    // their size rows. 裤子 is unused, so it goes together with its size row.
    void deletesAnEmptyTypeWithItsSizes()
    {
        QFETCH(QString, backend);
        MasterDataSet c(backend);
        for (const char *type : {"上衣", "裤子"}) {
            c.insert(QStringLiteral("GoodsType"), {{"GoodstypeID", QString::fromUtf8(type)}, {"GoodType", QString::fromUtf8(type)}});
            c.insert(QStringLiteral("GoodTypesize"), {{"goodstype", QString::fromUtf8(type)}, {"sizeid", 1}, {"size", "M"}});
        }
        c.insert(QStringLiteral("货品"), {{"goodsid", "G1"}, {"name", "T恤"}, {"goodstype", "上衣"}, {"kind", "自己销"}, {"unit", "件"}});

        GoodsService service(c.db(), *c.dm.session().loggedIn);
        const db::Result refused = service.deleteGoodsType(QStringLiteral("上衣"));
        QVERIFY(!refused);
        QCOMPARE(refused.message(), QStringLiteral("数据已被引用，不能删除！"));
        QCOMPARE(c.count(QStringLiteral("GoodsType")), 2);
        QCOMPARE(c.count(QStringLiteral("GoodTypesize")), 2);

        QVERIFY(service.deleteGoodsType(QStringLiteral("裤子")));
        QCOMPARE(c.column(QStringLiteral("SELECT \"GoodType\" FROM \"GoodsType\"")), QStringList{"上衣"});
        QCOMPARE(c.column(QStringLiteral("SELECT \"goodstype\" FROM \"GoodTypesize\"")), QStringList{"上衣"});
    }

    void deletesGoodsWithColoursAndMaterialsOnly_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("failLastStatement");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + QStringLiteral(" all statements succeed"))) << b << false;
            QTest::newRow(qPrintable(b + QStringLiteral(" the last statement fails"))) << b << true;
        }
    }
    // G'1 has a quote in its code, which checks how the code is passed into the SQL. A purchase
    // line refers to G'1, yet the delete still succeeds and the line stays. When the materials
    // table is dropped, the whole delete fails and G'1 keeps its goods and colour rows.
    void deletesGoodsWithColoursAndMaterialsOnly()
    {
        QFETCH(QString, backend);
        QFETCH(bool, failLastStatement);
        MasterDataSet c(backend);
        for (const char *id : {"G'1", "G2"}) {
            const QString goods = QString::fromUtf8(id);
            c.insert(QStringLiteral("货品"), {{"goodsid", goods}, {"name", "衬衫"}, {"kind", "代销"}, {"unit", "件"}});
            c.insert(QStringLiteral("货品颜色"), {{"goodsid", goods}, {"colorNo", "01"}, {"color", "红"}});
            c.insert(QStringLiteral("货品材料"), {{"goodsid", goods}, {"no", "M1"}, {"material", "棉"}, {"percentage", 100}});
        }
        c.insert(QStringLiteral("purchase"), {{"purchaseid", 1}, {"no", "00000001"}});
        c.insert(QStringLiteral("purchasedetail"), {{"purchaseid", 1}, {"goodsid", "G'1"}, {"colorno", "01"}});
        if (failLastStatement)
            c.exec(QStringLiteral("DROP TABLE \"货品材料\""));

        const db::Result r = GoodsService(c.db(), *c.dm.session().loggedIn).deleteGoods(QStringLiteral("G'1"));
        QCOMPARE(bool(r), !failLastStatement);
        const QStringList left = failLastStatement ? QStringList{"G'1", "G2"} : QStringList{"G2"};
        const QString ids = QStringLiteral("SELECT \"goodsid\" FROM %1 ORDER BY \"goodsid\"");
        QCOMPARE(c.column(ids.arg(QStringLiteral("\"货品\""))), left);
        QCOMPARE(c.column(ids.arg(QStringLiteral("\"货品颜色\""))), left);
        // With the materials table dropped there is nothing to query.
        if (!failLastStatement)
            QCOMPARE(c.column(ids.arg(QStringLiteral("\"货品材料\""))), left);
        QCOMPARE(c.count(QStringLiteral("purchasedetail")), 1);
    }

    void modelText_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("expected");
        // With no materials the text is empty. A single material is shown by name alone. With
        // several, each is shown as share%name, joined by + in list order.
        QTest::newRow("no material") << QStringList{} << QStringList{} << QString();
        QTest::newRow("one material") << QStringList{"全棉"} << QStringList{"100"} << QStringLiteral("全棉");
        QTest::newRow("two in row order") << QStringList{"棉", "麻"} << QStringList{"70", "30"} << QStringLiteral("70%棉+30%麻");
        // Shares appear as whole percents: 33.34 and 33.33 both show as 33.
        QTest::newRow("whole shares") << QStringList{"棉", "涤纶", "氨纶"} << QStringList{"33.34", "33.33", "33.33"}
                                      << QStringLiteral("33%棉+33%涤纶+33%氨纶");
    }
    void modelText()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, shares);
        QFETCH(QString, expected);
        QList<GoodsService::Material> materials;
        for (int i = 0; i < names.size(); ++i)
            materials.append({names[i], *Money::parse(shares[i])});
        QCOMPARE(GoodsService::modelText(materials), expected);
    }
};

QTEST_MAIN(TestGoodsService)
#include "tst_goodsservice.moc"
