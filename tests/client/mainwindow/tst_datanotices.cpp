// What the data module reports about a failed posting reaches the clerk once,
// in the dataset's own words where it has them.
#include "engine/data/DataModule.h"
#include "client/frame/DataNotices.h"
#include "tests/client/session/SessionFixture.h"

#include <QTest>

// Each row appends the same row twice to one dataset; the second post fails on its repeated key.
class TestDataNotices : public QObject {
    Q_OBJECT
private slots:
    void failedPostingsAreShown_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("declared words") << "wwTable13" << QVariantMap{{"factoryType", "面料"}} << int(Prompt::Kind::Notice)
                                        << "关键字重复，请重新输入！";
        QTest::newRow("database text") << "wwTable99" << QVariantMap{{"clientid", 1}, {"clientname", "甲"}}
                                       << int(Prompt::Kind::Error) << "关键字重复，请重新输入！";
    }
    void failedPostingsAreShown()
    {
        QFETCH(QString, dataset);
        QFETCH(QVariantMap, row);
        QFETCH(int, kind);
        QFETCH(QString, text);
        testing::SessionFixture f;
        f.connect();
        // Attached twice (two windows opened), shown once.
        DataNotices::attach(&f.dm);
        DataNotices::attach(&f.dm);
        Dataset *ds = f.dm.dataset(dataset);
        QVERIFY(ds->open());
        // Attempt 0 must post and attempt 1 must fail, so only that failure can produce a prompt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(ds->append());
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                QVERIFY(ds->setValue(it.key(), it.value()));
            QCOMPARE(ds->post().ok(), attempt == 0);
        }
        // One entry, although DataNotices was attached twice, shows the notice is not repeated.
        QCOMPARE(f.prompt.entries().size(), 1);
        // wwTable13 expects a Notice in the dataset's own words, while wwTable99 expects an Error
        // carrying the database text.
        QCOMPARE(int(f.prompt.entries().first().kind), kind);
        QVERIFY2(f.prompt.lastText().contains(text), qPrintable(f.prompt.lastText()));
    }
};

QTEST_MAIN(TestDataNotices)
#include "tst_datanotices.moc"
