// The grid model over a Dataset: footer sums (whole-number shares) that follow what is typed, input
// rules, and the editor length taken from the schema.
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DatasetModel.h"
#include "platform/settings/Settings.h"
#include "platform/ui/GridRoles.h"
#include "platform/ui/ScriptedPrompt.h"
#include "schema/Schema.h"
#include "tests/support/TestFixture.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using testing::Fixture;

namespace {

// Shared fixture: restores the template account set on the given backend, registers it as the data
// source, connects, opens the 货品材料 dataset ordered by "no" and appends M1 at 60 and M2 at 30, so
// the share footer starts at 90. Any failing step ends the run through qFatal.
struct Materials {
    Fixture fixture;
    ScriptedPrompt prompt;
    DataModule dm;
    // Built before the constructor body runs, but it has no connection until setConnection once
    // connectAccountSet has succeeded.
    Dataset ds{QStringLiteral("materials"), *schema::accountSet().table(QStringLiteral("货品材料"))};
    explicit Materials(const QString &backend) : fixture(backend)
    {
        fixture.server().restore(QStringLiteral("acct"), Fixture::templateFile());
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("acct"), {}, QStringLiteral("sa"), {}, {}});
        const db::Result r = dm.connectAccountSet();
        if (!r)
            qFatal("connect: %s", qPrintable(r.message()));
        ds.setConnection(dm.database());
        ds.setOrder(QStringLiteral("no"));
        if (const db::Result opened = ds.open(); !opened)
            qFatal("open: %s", qPrintable(opened.message()));
        // Each step runs only if the previous one succeeded, so r carries the first failure of
        // append, setValue or post to qFatal.
        for (const auto &[no, share] : {std::pair{"M1", "60"}, std::pair{"M2", "30"}}) {
            db::Result r = ds.append();
            if (r)
                r = ds.setValue(QStringLiteral("goodsid"), QStringLiteral("A1"));
            if (r)
                r = ds.setValue(QStringLiteral("no"), QString::fromLatin1(no));
            if (r)
                r = ds.setValue(QStringLiteral("percentage"), QString::fromLatin1(share));
            if (r)
                r = ds.post();
            if (!r)
                qFatal("append: %s", qPrintable(r.message()));
        }
    }
};

// Only field and title are set; every other GridColumn setting keeps its default.
GridColumn column(const QString &field, const QString &title)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    return c;
}

// Column 0 labels the footer and is editable only while adding, column 1 only while editing, and
// column 2 is totalled with no input rule; the tests address them by these indices.
QList<GridColumn> columns()
{
    GridColumn no = column(QStringLiteral("no"), QStringLiteral("编 号"));
    no.footerText = QStringLiteral("合计");
    no.input = GridColumn::Input::WhileAdding;
    GridColumn material = column(QStringLiteral("material"), QStringLiteral("材料"));
    material.input = GridColumn::Input::WhileEditing;
    GridColumn share = column(QStringLiteral("percentage"), QStringLiteral("百分比"));
    share.total = true;
    return {no, material, share};
}

QString footer(const DatasetModel &m, int column) { return m.headerData(column, Qt::Horizontal, GridRole::Footer).toString(); }

}  // namespace

class TestDatasetModel : public QObject {
    Q_OBJECT
private slots:
    void footerSumsFollowTheTyping_data() { testing::addBackendRows(); }
    void footerSumsFollowTheTyping()
    {
        QFETCH(QString, backend);
        Materials f(backend);
        DatasetModel m(&f.ds, columns());
        // The second argument selects the adding mode, as inputRulesAndLength's rows show.
        m.setEditable(true, true);
        QCOMPARE(footer(m, 0), QStringLiteral("合计"));
        QVERIFY(!m.headerData(1, Qt::Horizontal, GridRole::Footer).isValid());
        QCOMPARE(footer(m, 2), QStringLiteral("90"));

        QSignalSpy footerChanged(&m, &DatasetModel::footerChanged);
        // Typing into a stored row counts what is typed, not what was stored.
        QVERIFY(m.setData(m.index(1, 2), QStringLiteral("40"), Qt::EditRole));
        // setData on a stored row puts the dataset into Edit, and the footer counts the typed 40
        // in place of M2's 30: 60 + 40 = 100. Cancel brings back 90.
        QCOMPARE(f.ds.state(), Dataset::State::Edit);
        QCOMPARE(footer(m, 2), QStringLiteral("100"));
        QVERIFY(!footerChanged.isEmpty());
        f.ds.cancel();
        QCOMPARE(footer(m, 2), QStringLiteral("90"));

        // A row being added counts as soon as its value is set, by the grid or by code.
        QVERIFY(f.ds.append());
        // The appended row shows at once as row 2; 10 typed in the grid gives 100, then 20 set by
        // code replaces it for 110. Posting keeps three rows, and removing the current row M3
        // returns to 90.
        QCOMPARE(m.rowCount(), 3);
        QVERIFY(m.setData(m.index(2, 2), QStringLiteral("10"), Qt::EditRole));
        QCOMPARE(footer(m, 2), QStringLiteral("100"));
        QVERIFY(f.ds.setValue(QStringLiteral("percentage"), QStringLiteral("20")));
        QCOMPARE(footer(m, 2), QStringLiteral("110"));
        QVERIFY(f.ds.setValue(QStringLiteral("goodsid"), QStringLiteral("A1")));
        QVERIFY(f.ds.setValue(QStringLiteral("no"), QStringLiteral("M3")));
        QVERIFY(f.ds.post());
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(footer(m, 2), QStringLiteral("110"));
        QVERIFY(f.ds.remove());
        QCOMPARE(footer(m, 2), QStringLiteral("90"));
    }

    // A value longer than its column is refused naming the field as the
    // grid's title does; the row stays as typed.
    void widthRefusalNamesTheTitle()
    {
        Materials f(QStringLiteral("sqlite"));
        DatasetModel m(&f.ds, columns());
        QVERIFY(f.ds.edit());
        // 31 characters against the column's 30; the message uses the grid title 材料, not the field
        // name.
        QVERIFY(f.ds.setValue(QStringLiteral("material"), QString(31, u'棉')));
        const db::Result r = f.ds.post();
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("材料 内容过长，最多 30 个字符！"));
        QCOMPARE(f.ds.state(), Dataset::State::Edit);
        QCOMPARE(f.ds.value(QStringLiteral("material")).toString().size(), 31);
    }

    void inputRulesAndLength_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("open");
        // "open" is the expected editable flag: no is open only while adding, material only while
        // editing, and percentage, with no input rule, in either mode.
        QTest::newRow("number while adding") << true << 0 << true;
        QTest::newRow("number while editing") << false << 0 << false;
        QTest::newRow("material while adding") << true << 1 << false;
        QTest::newRow("material while editing") << false << 1 << true;
        QTest::newRow("share always") << false << 2 << true;
    }
    void inputRulesAndLength()
    {
        QFETCH(bool, adding);
        QFETCH(int, column);
        QFETCH(bool, open);
        Materials f(QStringLiteral("sqlite"));
        DatasetModel m(&f.ds, columns());
        // Until setEditable is called no cell is editable.
        QVERIFY(!(m.flags(m.index(0, column)) & Qt::ItemIsEditable));
        m.setEditable(true, adding);
        QCOMPARE(bool(m.flags(m.index(0, column)) & Qt::ItemIsEditable), open);
        // The editor takes no more than the column holds.
        QCOMPARE(m.index(0, 0).data(GridRole::MaxLength).toInt(), 20);
        QCOMPARE(m.index(0, 1).data(GridRole::MaxLength).toInt(), 30);
        QVERIFY(!m.index(0, 2).data(GridRole::MaxLength).isValid());
    }

    // A long list's grid shows its first page, then grows at the end when the
    // count comes: no reset, so the view keeps its place; the footer fills in.
    void countComesAfterTheFirstPage_data() { testing::addBackendRows(); }
    void countComesAfterTheFirstPage()
    {
        QFETCH(QString, backend);
        Materials f(backend);
        // 35 rows read in pages of 10, so the first open shows 10 and 25 remain.
        const int rows = 35;
        QSqlQuery q(f.dm.database());
        q.prepare(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"direction\", \"amountsum\") VALUES (?, ?, 1, ?)"));
        for (int id = 1; id <= rows; ++id) {
            q.addBindValue(id);
            // Numbers are zero-padded to 8 digits (00000001) and amounts are id plus a half, so
            // each row is distinct and the total is predictable.
            q.addBindValue(QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("%1.50").arg(id));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        Dataset *list = f.dm.dataset(QStringLiteral("wwTable35"));
        list->setPageSize(10);
        GridColumn amount = column(QStringLiteral("amountsum"), QStringLiteral("金额"));
        amount.total = true;
        DatasetModel m(list, {column(QStringLiteral("no"), QStringLiteral("单号")), amount});
        QVERIFY(list->open());
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        // While only the first page is in, the total footer stays empty and canFetchMore reports
        // more rows.
        QCOMPARE(m.rowCount(), 10);
        QVERIFY(footer(m, 1).isEmpty());
        QVERIFY(m.canFetchMore({}));
        // QTRY spins the event loop until the count arrives; the other 25 rows come as one
        // rowsInserted covering 10 to 34 and no reset.
        QTRY_COMPARE(m.rowCount(), rows);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 10);
        QCOMPARE(inserted.at(0).at(2).toInt(), rows - 1);
        QVERIFY(!m.canFetchMore({}));
        // 1 + … + 35 = 630, plus 35 × 0.50 = 17.50, gives 647.50.
        QCOMPARE(footer(m, 1), QStringLiteral("647.50"));  // 1 + ... + 35, and 35 halves
        QCOMPARE(m.index(rows - 1, 0).data().toString(), QStringLiteral("00000035"));
    }
};

QTEST_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
