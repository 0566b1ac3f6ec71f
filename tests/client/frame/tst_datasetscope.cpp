// A window's dataset scope closes what it opened and leaves alone what others
// had open; a dataset that cannot be opened is reported and not kept.
#include "client/frame/DatasetScope.h"
#include "tests/client/session/SessionFixture.h"

#include <QTest>
#include <QWidget>

class TestDatasetScope : public QObject {
    Q_OBJECT
private slots:
    void closesOnlyWhatItOpened()
    {
        testing::SessionFixture f;
        f.connect();
        Dataset *before = f.dm.dataset(QStringLiteral("wwTable3"));   // open before the window
        Dataset *types = f.dm.dataset(QStringLiteral("wwTable2"));
        Dataset *goods = f.dm.dataset(QStringLiteral("wwTable1"));
        QVERIFY(before->open());
        QWidget window;
        {
            DatasetScope scope;
            for (Dataset *ds : {before, types, goods, before})
                QVERIFY(scope.open(ds, &window));
            QVERIFY(types->isOpen() && goods->isOpen());
            QVERIFY(!scope.opened(before) && scope.opened(types) && scope.opened(goods));
            QVERIFY(types->append());
            scope.close();
            QVERIFY(!types->isOpen() && !goods->isOpen());
            QVERIFY(before->isOpen());

            // Opened again, closed when the scope goes.
            QVERIFY(scope.open(&f.dm, QStringLiteral("wwTable2"), &window));
        }
        QVERIFY(!types->isOpen());
        QVERIFY(before->isOpen());
        QVERIFY(f.prompt.entries().isEmpty());
    }

    void aFailedOpenIsShownAndNotKept()
    {
        testing::SessionFixture f;
        f.connect();
        f.exec(QStringLiteral("DROP TABLE \"GoodsType\""));
        QWidget window;
        DatasetScope scope;
        Dataset *types = f.dm.dataset(QStringLiteral("wwTable2"));
        QVERIFY(!scope.open(types, &window));
        QVERIFY(!scope.open(&f.dm, QStringLiteral("noSuchDataset"), &window));
        QVERIFY(!scope.opened(types));
        QCOMPARE(f.prompt.entries().size(), 1);
        QCOMPARE(f.prompt.entries().first().kind, Prompt::Kind::Error);
    }
};

QTEST_MAIN(TestDatasetScope)
#include "tst_datasetscope.moc"
