// Size ratios: which goods a ratio fits, what packs of it fill, and what the
// master window may store.
#include "engine/masterdata/SizeRatios.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QTest>

namespace {

// Builds a ratio with the fixed code R and name 配. The parts are padded with zeros to eight
// entries, and a longer list is kept as given.
SizeRatio ratio(const QString &group, const QList<int> &parts)
{
    SizeRatio r;
    r.code = QStringLiteral("R");
    r.name = QStringLiteral("配");
    r.sizeGroup = group;
    r.parts = parts;
    while (r.parts.size() < 8)
        r.parts << 0;
    return r;
}

}  // namespace

class TestSizeRatios : public QObject {
    Q_OBJECT
private slots:
    void ratioFitsItsOwnGroup_data() { testing::addBackendRows(); }
    // R4 belongs to group 童装, which is also B002's group, so it fits B002. Two packs multiply each
    // share by 2, giving 2, 4, 4, 2. Sizes with a zero share come back as null, not 0. Zero packs
    // is refused with packsText. A001's group is 上衣, so R4 is refused for it. An unknown code R9
    // gets its own message, and group 上衣 has no ratios.
    void ratioFitsItsOwnGroup()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        f.insert(QStringLiteral("sizeratio"), {{"code", "R4"}, {"name", "箱配"}, {"sizegroup", "童装"}, {"x_1", 1}, {"x_2", 2}, {"x_3", 2}, {"x_4", 1}});
        SizeRatio r;
        QVERIFY(SizeRatios::forGoods(f.db, QStringLiteral("R4"), QStringLiteral("B002"), &r).ok());
        QCOMPARE(r.shares(), QStringLiteral("1-2-2-1"));
        QVariantList sizes;
        QVERIFY(SizeRatios::fill(r, 2, &sizes).ok());
        QCOMPARE(sizes, (QVariantList{2, 4, 4, 2, QVariant(), QVariant(), QVariant(), QVariant()}));
        QCOMPARE(SizeRatios::fill(r, 0, &sizes).message(), SizeRatios::packsText());

        db::Result refused = SizeRatios::forGoods(f.db, QStringLiteral("R4"), QStringLiteral("A001"), &r);
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.message(), QStringLiteral("尺码配比R4（箱配）属于尺码组童装，货品A001的尺码组是上衣，不能使用！"));
        refused = SizeRatios::forGoods(f.db, QStringLiteral("R9"), QStringLiteral("A001"), &r);
        QCOMPARE(refused.message(), QStringLiteral("没有编码为R9的尺码配比！"));
        QList<SizeRatio> list;
        QVERIFY(SizeRatios::ofGroup(f.db, QStringLiteral("上衣"), &list).ok());
        QVERIFY(list.isEmpty());
    }

    void storedRatiosFollowTheirGroup_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<QString>("refusal");
        for (const QString &b : testing::backends()) {
            // Returns the new row's data as a pointer so the case lines can keep chaining << after
            // dereferencing it.
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + u' ' + QLatin1String(name))) << b); };
            *row("fits") << "上衣" << QList<int>{1, 2, 1} << QString();
            *row("past the group's sizes") << "上衣" << QList<int>{1, 2, 1, 1} << "尺码组上衣只有3个尺码，第4码不能有配比！";
            *row("negative") << "童装" << QList<int>{1, -1} << "尺码配比不能为负数！";
            *row("nothing") << "童装" << QList<int>{} << "尺码配比至少要有一个尺码大于0！";
            *row("no such group") << "裙装" << QList<int>{1} << "尺码组裙装不存在或没有尺码！";
        }
    }
    // An empty expected refusal means check accepts the ratio. Group 上衣 has three sizes, so a
    // share on the fourth is refused. All-zero parts, including the padded empty list, are
    // refused, and so is any negative part or a group with no sizes.
    void storedRatiosFollowTheirGroup()
    {
        QFETCH(QString, backend);
        QFETCH(QString, group);
        QFETCH(QList<int>, parts);
        QFETCH(QString, refusal);
        DocumentFixture f(backend);
        const db::Result r = SizeRatios::check(f.db, ratio(group, parts));
        QCOMPARE(r.message(), refusal);
        QCOMPARE(r.isRefused(), !refusal.isEmpty());
    }
};

QTEST_MAIN(TestSizeRatios)
#include "tst_sizeratios.moc"
