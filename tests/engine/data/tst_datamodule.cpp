/*
 * Tests of DataModule and its datasets over a freshly restored account set, mostly run on each
 * backend. Connected restores the template, registers the data source and connects; the helpers
 * write rows either straight to the table in one transaction or through a dataset with append,
 * setValue and post. The cases cover master and detail following each other, refusals and their
 * texts, list criteria applied in SQL and checked against the filter row by row, paged lists with
 * totals counted in the background, index repair on connect, error texts and signals on failed
 * posts, reconnecting after a lost session, and signals for document lines and material shares.
 */
#include "engine/data/CriteriaValues.h"
#include "engine/data/DataModule.h"
#include "engine/data/DatasetCatalog.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StorageTexts.h"
#include "platform/db/TransactionGuard.h"
#include "platform/log/ErrorLog.h"
#include "platform/settings/Settings.h"
#include "tests/support/TestFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <functional>

using testing::Fixture;

namespace {

// A fixture with the data module connected to a fresh account set.
struct Connected {
    // Declared before dm, so the fixture is built first and destroyed last.
    Fixture fixture;
    DataModule dm;
    explicit Connected(const QString &backend) : fixture(backend)
    {
        // Every Connected starts from the template file restored into the set named acct.
        fixture.server().restore(QStringLiteral("acct"), Fixture::templateFile());
        // The module's data source must name acct before connectAccountSet runs, which reads it.
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("acct"), {}, QStringLiteral("sa"), {}, {}});
        const db::Result r = dm.connectAccountSet();
        // A failed connection ends the test run at once, since nothing below could work.
        if (!r) qFatal("connect: %s", qPrintable(r.message()));
    }
    // Raw SQL on the module's own connection, bypassing datasets; any error ends the run.
    void exec(const QString &sql)
    {
        QSqlQuery q(dm.database());
        if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
};

// Writes purchase headers as given, in one transaction.
void addHeaders(Connected &c, const QList<QVariantMap> &rows)
{
    // Rows go through RowGateway, not a dataset, so the list under test does not see them until it
    // reads again; all rows share one transaction.
    const schema::Table &t = *schema::accountSet().table(QStringLiteral("purchase"));
    db::TransactionGuard guard(c.dm.database());
    db::RowGateway g(c.dm.database(), t);
    for (const QVariantMap &values : rows) {
        // Values are placed by column name into a row as wide as the table; unnamed columns stay
        // null.
        QVariantList row(t.columns.size());
        for (auto it = values.begin(); it != values.end(); ++it)
            row[t.columnIndex(it.key())] = it.value();
        const db::Result r = g.insert(row);
        if (!r) qFatal("insert: %s", qPrintable(r.message()));
    }
    // The guard is committed only once every insert has succeeded.
    if (!guard.commit()) qFatal("commit");
}

// Text of one field for each row, in the dataset's row order.
QStringList column(Dataset *ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds->rowCount(); ++r)
        out << Dataset::valueText(ds->valueAt(r, ds->fieldIndex(field)));
    return out;
}

// The text must parse: the optional is taken without a check.
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

// Returns the first failing step, so a refused setValue leaves the row unposted in Insert state.
db::Result appendRow(Dataset *ds, const QVariantMap &values)
{
    if (db::Result r = ds->append(); !r) return r;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (db::Result r = ds->setValue(it.key(), it.value()); !r) return r;
    // The post is what stores the row, and where key and presence checks refuse it.
    return ds->post();
}

}  // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void connectsAndReadsTheWorkingDate_data() { testing::addBackendRows(); }
    void connectsAndReadsTheWorkingDate()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        // The module always uses this fixed connection name.
        QCOMPARE(c.dm.database().connectionName(), QStringLiteral("vhqguesw7"));
        QCOMPARE(c.dm.session().workDate, QDate::currentDate());
        QCOMPARE(c.dm.session().workDateText, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Every declared dataset can be made over an existing table.
        for (const DatasetDeclaration &d : DatasetCatalog::datasets())
            QVERIFY2(c.dm.dataset(d.name), qPrintable(d.name));
        for (const QString &q : DatasetCatalog::queryNames())
            QVERIFY2(c.dm.queryValue(q).isNull(), qPrintable(q));  // max() of an empty table
        c.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\") VALUES (41)"));
        // The query named here answers the largest purchaseid.
        QCOMPARE(c.dm.queryValue(QStringLiteral("wwQuery4")).toInt(), 41);
    }

    void detailFollowsMaster_data() { testing::addBackendRows(); }
    void detailFollowsMaster()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        c.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"direction\") VALUES (1, '00000001', 1), (2, '00000002', 1)"));
        c.exec(QStringLiteral("INSERT INTO \"purchasedetail\" (\"purchaseid\", \"goodsid\", \"colorno\", \"quantity\") VALUES (1, 'A', '01', 3), (1, 'B', '01', 4), (2, 'A', '02', 5)"));
        Dataset *list = c.dm.dataset(QStringLiteral("wwTable35"));
        Dataset *lines = c.dm.dataset(QStringLiteral("wwTable36"));
        // The header list starts on its first row, header 1, whose two lines the detail shows.
        QVERIFY(list->open());
        QVERIFY(lines->open());
        QCOMPARE(lines->rowCount(), 2);
        // Moving the header reloads the lines for header 2: one line, quantity 5.
        QVERIFY(list->next());
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lines->value(QStringLiteral("quantity")).toInt(), 5);
        // A new line takes the header's id.
        QVERIFY(appendRow(lines, {{"goodsid", "C"}, {"colorno", "03"}, {"x_1", 2}}));
        // The detail fills the link field from the current header, so header 2 gets the new line.
        QCOMPARE(lines->value(QStringLiteral("purchaseid")).toInt(), 2);
        QVERIFY(list->first());
        QCOMPARE(lines->rowCount(), 2);
        QVERIFY(list->last());
        // Header 2 now has its old line and the one appended.
        QCOMPARE(lines->rowCount(), 2);
        // Edits and deletes reach the database.
        QVERIFY(lines->locate(QStringLiteral("goodsid"), QStringLiteral("A")));
        QVERIFY(lines->edit());
        QVERIFY(lines->setValue(QStringLiteral("unitprice"), QVariant::fromValue(*Money::parse("10.50"))));
        // The edit is posted to the table, and the refresh below reads it back.
        QVERIFY(lines->post());
        QVERIFY(lines->locate(QStringLiteral("goodsid"), QStringLiteral("C")));
        QVERIFY(lines->remove());
        QVERIFY(lines->refresh());
        QCOMPARE(lines->rowCount(), 1);
        // Money comes back with four decimal places: 10.50 reads as 10.5000.
        QCOMPARE(Money::fromVariant(lines->value(QStringLiteral("unitprice"))).toDecimalString(), QStringLiteral("10.5000"));
    }

    // Whatever a dataset declines, it answers why: moving or appending off a
    // row that cannot be stored answers with the store's own failure.
    void declinesWithItsReason_data() { testing::addBackendRows(); }
    void declinesWithItsReason()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        Dataset *types = c.dm.dataset(QStringLiteral("wwTable2"));
        QVERIFY(types->open());
        QVERIFY(appendRow(types, {{"GoodstypeID", "01"}, {"GoodType", "上衣"}}));
        QVERIFY(appendRow(types, {{"GoodstypeID", "02"}, {"GoodType", "裤子"}}));
        // The first row typed with the second one's type.
        auto duplicate = [](Dataset *ds) {
            // Setting the first row's type to the second row's value breaks a uniqueness the table
            // keeps, so the row cannot be posted.
            ds->first();
            ds->edit();
            ds->setValue(QStringLiteral("GoodType"), QStringLiteral("裤子"));
        };
        using Status = db::Result::Status;
        using State = Dataset::State;
        const QString noRow = QStringLiteral("没有这条记录！");
        // The unknown-field message starts with the dataset's table name.
        const QString unknownField = types->tableName() + QStringLiteral(" has no field nosuch");
        const struct {
            const char *name;
            std::function<db::Result(Dataset *)> act;
            Status status;
            QString message;
            State after;
        } cases[] = {
            {"past the last row", [](Dataset *ds) { ds->last(); return ds->next(); }, Status::Refused, noRow, State::Browse},
            {"before the first row", [](Dataset *ds) { ds->first(); return ds->prior(); }, Status::Refused, noRow, State::Browse},
            {"locating a value no row has", [](Dataset *ds) { return ds->locate(QStringLiteral("GoodType"), QStringLiteral("帽子")); },
             Status::Refused, noRow, State::Browse},
            {"locating by an unknown field", [](Dataset *ds) { return ds->locate(QStringLiteral("nosuch"), 1); }, Status::Failed,
             unknownField, State::Browse},
            {"a value while browsing", [](Dataset *ds) { return ds->setValue(QStringLiteral("GoodType"), QStringLiteral("帽子")); },
             Status::Failed, QStringLiteral("wwTable2 is not being edited"), State::Browse},
            {"a value of an unknown field", [](Dataset *ds) { ds->edit(); return ds->setValue(QStringLiteral("nosuch"), 1); },
             Status::Failed, unknownField, State::Edit},
            {"leaving a row that cannot be stored", [&](Dataset *ds) { duplicate(ds); return ds->next(); }, Status::Failed,
             db::texts::keyViolation(), State::Edit},
            {"appending after a row that cannot be stored", [&](Dataset *ds) { duplicate(ds); return ds->append(); },
             Status::Failed, db::texts::keyViolation(), State::Edit},
            {"appending to a closed dataset", [](Dataset *ds) { ds->close(); return ds->append(); }, Status::Failed,
             QStringLiteral("数据没有打开！"), State::Inactive},
        };
        // Each case starts from the state the previous one left; the cancel, open and refresh
        // below put it back to two rows in Browse.
        for (const auto &t : cases) {
            const db::Result r = t.act(types);
            QVERIFY2(r.status() == t.status && r.message() == t.message, qPrintable(QStringLiteral("%1: %2").arg(t.name, r.message())));
            QCOMPARE(types->state(), t.after);
            // Undoes whatever edit the case left before reopening.
            types->cancel();
            QVERIFY(types->open());
            // Nothing declined was stored.
            QVERIFY(types->refresh());
            // Both original rows are unchanged after every declined act.
            QCOMPARE(column(types, QStringLiteral("GoodType")), (QStringList{QStringLiteral("上衣"), QStringLiteral("裤子")}));
        }
        // Empties the table so there is no current row.
        while (!types->isEmpty())
            QVERIFY(types->remove());
        const db::Result none = types->edit();
        QCOMPARE(none.status(), Status::Failed);
        // Editing an empty dataset fails with a no-current-record text.
        QCOMPARE(none.message(), QStringLiteral("没有当前记录！"));
    }

    void listFilterReadsTheWindowCriteria_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"00000001", "00000002", "00000003"};
        for (const QString &b : testing::backends()) {
            const QByteArray p = b.toLatin1() + ' ';
            QTest::newRow(p + "no criteria") << b << QDate() << QDate() << QString() << all;
            // A single bound is ignored: only the from date, or only the to date, still lists all
            // three receipts.
            QTest::newRow(p + "only from") << b << QDate(2004, 2, 1) << QDate() << QString() << all;
            QTest::newRow(p + "only to") << b << QDate() << QDate(2004, 1, 1) << QString() << all;
            // The to date covers its whole day: from and to on the same day also list the receipt
            // stamped 23:59:59.
            QTest::newRow(p + "one day, any time") << b << QDate(2004, 2, 1) << QDate(2004, 2, 1) << QString()
                                                  << QStringList{"00000001", "00000002"};
            // The supplier is compared exactly, including the quote in its name.
            QTest::newRow(p + "supplier exact") << b << QDate() << QDate() << QStringLiteral("厂'甲") << QStringList{"00000001", "00000003"};
            // ABC is not matched by abc: the comparison keeps case.
            QTest::newRow(p + "supplier is case-sensitive") << b << QDate() << QDate() << QStringLiteral("abc") << QStringList{};
            // Both criteria must hold: receipt 3 has the supplier but falls in March.
            QTest::newRow(p + "both") << b << QDate(2004, 2, 1) << QDate(2004, 2, 29) << QStringLiteral("厂'甲") << QStringList{"00000001"};
        }
    }
    void listFilterReadsTheWindowCriteria()
    {
        QFETCH(QString, backend);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, supplier);
        QFETCH(QStringList, expected);
        Connected c(backend);
        Dataset *receipts = c.dm.dataset(QStringLiteral("wwTable35"));
        QVERIFY(receipts->open());
        const QList<QVariantMap> rows = {
            {{"purchaseid", 1}, {"no", "00000001"}, {"direction", 1}, {"supplier", "厂'甲"}, {"date", QDateTime(QDate(2004, 2, 1), QTime(0, 0))}},
            {{"purchaseid", 2}, {"no", "00000002"}, {"direction", 1}, {"supplier", "ABC"}, {"date", QDateTime(QDate(2004, 2, 1), QTime(23, 59, 59))}},
            {{"purchaseid", 3}, {"no", "00000003"}, {"direction", 1}, {"supplier", "厂'甲"}, {"date", QDateTime(QDate(2004, 3, 1), QTime(8, 0))}},
            // A return never shows among the receipts.
            {{"purchaseid", 4}, {"no", "00000004"}, {"direction", -1}, {"supplier", "厂'甲"}, {"date", QDateTime(QDate(2004, 2, 1), QTime(9, 0))}},
        };
        // Appended through the list dataset, which is open before the criteria are set.
        for (const QVariantMap &r : rows)
            QVERIFY(appendRow(receipts, r));
        CriteriaValues criteria;
        // Criteria are keyed by the names of the window's controls: the two date pickers and the
        // supplier combo.
        criteria.dates.insert(QStringLiteral("wwDBDateTimePicker2"), from);
        criteria.dates.insert(QStringLiteral("wwDBDateTimePicker3"), to);
        criteria.texts.insert(QStringLiteral("wwDBLookupCombo2"), supplier);
        // TForm17 is the window whose criteria the receipt list wwTable35 reads; they take effect
        // on the refresh.
        c.dm.setListCriteria(QStringLiteral("TForm17"), criteria);
        QVERIFY(receipts->refresh());
        QStringList got;
        for (int r = 0; r < receipts->rowCount(); ++r)
            got << receipts->valueAt(r, receipts->fieldIndex(QStringLiteral("no"))).toString();
        QCOMPARE(got, expected);
        // Leaves TForm17 with empty criteria.
        c.dm.setListCriteria(QStringLiteral("TForm17"), {});
    }

    // The receipt list's conditions run in the database; each case also
    // checks the list against the declared conditions tested row by row.
    void receiptListConditions_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QVariantMap>("texts");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        const QString supplier = QStringLiteral("wwDBLookupCombo2"), department = QStringLiteral("wwDBLookupCombo1"),
                      type = QStringLiteral("wwDBComboBox3");
        for (const QString &b : testing::backends()) {
            const QByteArray p = b.toLatin1() + ' ';
            // With no criteria the return 4, the draft -3 and row 8 with no direction are left
            // out.
            QTest::newRow(p + "no criteria") << b << QVariantMap{} << QDate() << QDate() << QStringList{"1", "2", "3", "6", "7"};
            QTest::newRow(p + "supplier with a quote") << b << QVariantMap{{supplier, "厂'甲"}} << QDate() << QDate() << QStringList{"1", "3"};
            QTest::newRow(p + "supplier case") << b << QVariantMap{{supplier, "abc"}} << QDate() << QDate() << QStringList{"6"};
            // Trailing blanks are kept: "厂'甲 " matches receipt 7 only, and the name without the
            // blank does not match 7.
            QTest::newRow(p + "supplier trailing space") << b << QVariantMap{{supplier, "厂'甲 "}} << QDate() << QDate() << QStringList{"7"};
            // Receipt 2 at 23:59:59.500 still falls within its day.
            QTest::newRow(p + "one day") << b << QVariantMap{} << QDate(2004, 2, 1) << QDate(2004, 2, 1) << QStringList{"1", "2"};
            // February 2004 ends on the 29th; receipt 7 at 23:59 that day is inside the month.
            QTest::newRow(p + "a month to its last minute") << b << QVariantMap{} << QDate(2004, 2, 1) << QDate(2004, 2, 29) << QStringList{"1", "2", "7"};
            // A from date after the to date gives an empty list rather than swapped bounds.
            QTest::newRow(p + "reversed range") << b << QVariantMap{} << QDate(2004, 3, 1) << QDate(2004, 2, 1) << QStringList{};
            QTest::newRow(p + "type") << b << QVariantMap{{type, "赠品"}} << QDate() << QDate() << QStringList{"3"};
            // Only receipt 1 matches: the return 4 and the draft -3 from the same department stay
            // out.
            QTest::newRow(p + "department and month") << b << QVariantMap{{department, "一部"}} << QDate(2004, 2, 1) << QDate(2004, 2, 29) << QStringList{"1"};
            // Receipt 2 is ABC's but belongs to another department, so no row meets both.
            QTest::newRow(p + "nothing matches") << b << QVariantMap{{department, "一部"}, {supplier, "ABC"}} << QDate() << QDate() << QStringList{};
        }
    }
    void receiptListConditions()
    {
        QFETCH(QString, backend);
        QFETCH(QVariantMap, texts);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        Connected c(backend);
        const QDateTime feb1(QDate(2004, 2, 1), QTime(0, 0));
        addHeaders(c, {
            {{"purchaseid", 1}, {"direction", 1}, {"type", "采购"}, {"supplier", "厂'甲"}, {"department", "一部"}, {"date", feb1}},
            {{"purchaseid", 2}, {"direction", 1}, {"type", "采购"}, {"supplier", "ABC"}, {"department", "二部"}, {"date", QDateTime(QDate(2004, 2, 1), QTime(23, 59, 59, 500))}},
            {{"purchaseid", 3}, {"direction", 1}, {"type", "赠品"}, {"supplier", "厂'甲"}, {"date", QDateTime(QDate(2004, 3, 1), QTime(8, 0))}},
            // A return and a draft never show among the receipts.
            {{"purchaseid", 4}, {"direction", -1}, {"type", "采购"}, {"supplier", "厂'甲"}, {"department", "一部"}, {"date", feb1}},
            {{"purchaseid", -3}, {"direction", 1}, {"type", "采购"}, {"supplier", "厂'甲"}, {"department", "一部"}, {"date", feb1}},
            {{"purchaseid", 6}, {"direction", 1}, {"supplier", "abc"}},
            {{"purchaseid", 7}, {"direction", 1}, {"supplier", "厂'甲 "}, {"date", QDateTime(QDate(2004, 2, 29), QTime(23, 59))}},
            {{"purchaseid", 8}, {"supplier", "厂'甲"}, {"date", feb1}},
        });
        CriteriaValues criteria;
        for (auto it = texts.begin(); it != texts.end(); ++it)
            criteria.texts.insert(it.key(), it.value().toString());
        criteria.dates.insert(QStringLiteral("wwDBDateTimePicker2"), from);
        criteria.dates.insert(QStringLiteral("wwDBDateTimePicker3"), to);
        c.dm.setListCriteria(QStringLiteral("TForm17"), criteria);
        Dataset *receipts = c.dm.dataset(QStringLiteral("wwTable35"));
        QVERIFY(receipts->open());
        QCOMPARE(column(receipts, QStringLiteral("purchaseid")), expected);
        // The same rows as the conditions tested one row at a time.
        QList<QVariantList> all;
        QVERIFY(db::RowGateway(c.dm.database(), receipts->table()).select(&all).ok());
        QStringList tested;
        const ListFilter &filter = DatasetCatalog::find(QStringLiteral("wwTable35"))->filter;
        // Every row of the table, drafts and returns included, is put to the catalog's filter; the
        // rows it accepts must match what the database returned, in the same order.
        for (const QVariantList &row : std::as_const(all))
            if (filter.accepts(*receipts, row, criteria))
                tested << Dataset::valueText(row.at(receipts->fieldIndex(QStringLiteral("purchaseid"))));
        QCOMPARE(tested, expected);
        c.dm.setListCriteria(QStringLiteral("TForm17"), {});
    }

    // A list longer than a page: count and totals come whole, rows are there
    // wherever the cursor goes, and single rows are read again after writes.
    void longListsReadByPage_data() { testing::addBackendRows(); }
    void longListsReadByPage()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        // 450 rows, enough that the list reads them in pages.
        const int n = 450;
        QList<QVariantMap> rows;
        Money amount;
        qint64 quantity = 0;
        for (int id = 1; id <= n; ++id) {
            // Amount is id times 12345 units, 1.2345 per step, so the amount total gathers
            // fractions over many rows.
            const Money a = Money::fromUnits(qint64(id) * 12345);  // 1.2345 each step
            rows << QVariantMap{{"purchaseid", id}, {"no", QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'))},
                                {"direction", 1}, {"quantitysum", id % 7}, {"amountsum", QVariant::fromValue(a)}};
            amount += a;
            quantity += id % 7;
        }
        // A draft with a negative id and a return are written too; their 1000s must stay out of
        // the count and the quantity total.
        rows << QVariantMap{{"purchaseid", -1}, {"direction", 1}, {"quantitysum", 1000}} << QVariantMap{{"purchaseid", 9999}, {"direction", -1}, {"quantitysum", 1000}};
        addHeaders(c, rows);
        Dataset *list = c.dm.dataset(QStringLiteral("wwTable35"));
        const int amountAt = list->fieldIndex(QStringLiteral("amountsum")), quantityAt = list->fieldIndex(QStringLiteral("quantitysum"));
        const int noAt = list->fieldIndex(QStringLiteral("no"));
        list->addTotal(amountAt);
        QVERIFY(list->open());
        QVERIFY(list->isPaged());
        // Blocks until the background count is in, so row count and totals are whole.
        list->waitForCount();
        QCOMPARE(list->rowCount(), n);
        QCOMPARE(list->total(amountAt).value<Money>(), amount);
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity);
        // Rows are read out of order and backwards, so pages are fetched wherever the cursor
        // lands.
        for (int r : {0, 199, 200, 260, 449, 448, 1}) {
            QCOMPARE(list->valueAt(r, noAt).toString(), QStringLiteral("%1").arg(r + 1, 8, 10, QLatin1Char('0')));
            QCOMPARE(list->valueAt(r, amountAt).value<Money>(), Money::fromUnits(qint64(r + 1) * 12345));
        }
        QVERIFY(list->last());
        QCOMPARE(list->value(QStringLiteral("purchaseid")).toInt(), n);
        QVERIFY(list->locate(QStringLiteral("no"), QStringLiteral("00000321")));
        QCOMPARE(list->currentRow(), 320);
        // A failed locate leaves the cursor where it was.
        QVERIFY(!list->locate(QStringLiteral("no"), QStringLiteral("nothing")));
        QCOMPARE(list->currentRow(), 320);

        // Another hand changes the current document; reading it again keeps the place.
        c.exec(QStringLiteral("UPDATE \"purchase\" SET \"amountsum\" = 1, \"quantitysum\" = 100 WHERE \"purchaseid\" = 321"));
        // Receipt 321 drops from 321 * 12345 units to 1, and its quantity from 321 % 7 = 6 to 100.
        amount = amount - Money::fromUnits(321 * 12345) + Money::fromInteger(1);
        quantity += 100 - 321 % 7;
        // Only the current row is read again, and the totals take in its difference.
        QVERIFY(list->refreshRow(list->currentKey()));
        QCOMPARE(list->currentRow(), 320);
        QCOMPARE(list->value(QStringLiteral("quantitysum")).toInt(), 100);
        QCOMPARE(list->total(amountAt).value<Money>(), amount);
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity);

        // A document saved for the first time joins the list at its place.
        addHeaders(c, {{{"purchaseid", 1000}, {"no", "00001000"}, {"direction", 1}, {"quantitysum", 5}, {"amountsum", QVariant::fromValue(money("2.5"))}}});
        // The true flag has the list add the saved row; id 1000 sorts after 450 and lands at row
        // 450, where the cursor goes.
        QVERIFY(list->refreshRow({1000}, true));
        list->waitForCount();
        QCOMPARE(list->rowCount(), n + 1);
        QCOMPARE(list->currentRow(), n);
        QCOMPARE(list->total(amountAt).value<Money>(), amount + money("2.5"));
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity + 5);
        // One deleted before it: the cursor stays on the same document.
        c.exec(QStringLiteral("DELETE FROM \"purchase\" WHERE \"purchaseid\" = 5"));
        // Row 5 is gone from the table; reading its key again takes it off the list and its 5 % 7
        // = 5 off the quantity.
        QVERIFY(list->refreshRow({5}));
        list->waitForCount();
        QCOMPARE(list->rowCount(), n);
        QCOMPARE(list->value(QStringLiteral("purchaseid")).toInt(), 1000);
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity + 5 - 5 % 7);
        // Everything after the deleted row moves up one: row 4 now holds receipt 6.
        QCOMPARE(list->valueAt(4, noAt).toString(), QStringLiteral("00000006"));
        QVERIFY(list->locate(QStringLiteral("purchaseid"), 250));
        QVERIFY(list->refresh());
        // After the deletion receipt 250 sits at row 248, and a full refresh keeps the cursor on
        // it.
        QCOMPARE(list->currentRow(), 248);
        QCOMPARE(list->value(QStringLiteral("purchaseid")).toInt(), 250);

        // Rows written through the list take their place in its order.
        QVERIFY(appendRow(list, {{"purchaseid", 5}, {"direction", 1}, {"quantitysum", 7}}));
        QCOMPARE(list->currentRow(), 4);
        QCOMPARE(list->valueAt(5, noAt).toString(), QStringLiteral("00000006"));
        list->waitForCount();
        // The added row's quantity 7 joins the total.
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity + 5 - 5 % 7 + 7);
        QVERIFY(list->remove());
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity + 5 - 5 % 7);
        QCOMPARE(list->rowCount(), n);
        // A row being edited counts as typed.
        const qint64 before = list->total(quantityAt).toLongLong();
        const qint64 stored = list->value(QStringLiteral("quantitysum")).toLongLong();
        QVERIFY(list->edit());
        QVERIFY(list->setValue(QStringLiteral("quantitysum"), 1000));
        // The total already counts the value typed into the row being edited, before any post.
        QCOMPARE(list->total(quantityAt).toLongLong(), before - stored + 1000);
        list->cancel();
        // Cancelling puts the stored value back into the total.
        QCOMPARE(list->total(quantityAt).toLongLong(), before);
    }

    // A paged list shows its first page at once; its count and totals come
    // afterwards from the counter's own connection. However far the cursor
    // goes, the list holds a bounded number of pages, not a row per row.
    void pagedListHoldsItsPagesOnly_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("rows");
        for (const QString &b : testing::backends())
            for (int n : {0, 1, 10, 11, 25, 1000})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 rows").arg(b).arg(n))) << b << n;
    }
    void pagedListHoldsItsPagesOnly()
    {
        QFETCH(QString, backend);
        QFETCH(int, rows);
        // A small page size so every row count above crosses page edges.
        const int page = 10;
        Connected c(backend);
        QList<QVariantMap> headers;
        Money amount;
        qint64 quantity = 0;
        for (int id = 1; id <= rows; ++id) {
            const Money a = Money::fromUnits(qint64(id) * 12345);
            headers << QVariantMap{{"purchaseid", id}, {"no", QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'))},
                                   {"direction", 1}, {"quantitysum", id % 7}, {"amountsum", QVariant::fromValue(a)}};
            amount += a;
            quantity += id % 7;
        }
        // Neither a draft nor a return is listed, nor counted.
        headers << QVariantMap{{"purchaseid", -1}, {"direction", 1}, {"quantitysum", 1000}}
                << QVariantMap{{"purchaseid", 99999}, {"direction", -1}, {"quantitysum", 1000}};
        addHeaders(c, headers);
        Dataset *list = c.dm.dataset(QStringLiteral("wwTable35"));
        list->setPageSize(page);
        const int amountAt = list->fieldIndex(QStringLiteral("amountsum")), quantityAt = list->fieldIndex(QStringLiteral("quantitysum"));
        const int noAt = list->fieldIndex(QStringLiteral("no"));
        list->addTotal(amountAt);
        list->addTotal(quantityAt);
        QSignalSpy counted(list, &Dataset::countChanged);
        QVERIFY(list->open());
        // Opening reads the first page only, and none when the list is empty.
        QCOMPARE(list->pagesHeld(), rows > 0 ? 1 : 0);
        const auto no = [](int row) { return QStringLiteral("%1").arg(row + 1, 8, 10, QLatin1Char('0')); };
        if (rows > page) {
            // The first page is there; the count is still being worked out.
            QVERIFY(!list->isCounted());
            QCOMPARE(list->rowCount(), page);
            // The total stays invalid until the count is in, rather than showing a part sum.
            QVERIFY(!list->total(amountAt).isValid());
            QCOMPARE(list->valueAt(page - 1, noAt).toString(), no(page - 1));
            QVERIFY(!list->atLast());
            // Scrolling on before it comes reads the next page.
            list->fetchMore();
            // fetchMore adds one page at most: 11 rows give 11, 25 or 1000 give 20.
            QCOMPARE(list->rowCount(), std::min(2 * page, rows));
            // The count comes in later from the event loop, so the test waits on it.
            QTRY_VERIFY(list->isCounted());
            QVERIFY(counted.count() >= 1);
        } else {
            // A first page that holds every row leaves nothing to count.
            QVERIFY(list->isCounted());
        }
        QCOMPARE(list->rowCount(), rows);
        QCOMPARE(list->total(amountAt).value<Money>(), amount);
        QCOMPARE(list->total(quantityAt).toLongLong(), quantity);

        int most = list->pagesHeld();
        for (int r = 0; r < rows; ++r) {
            QCOMPARE(list->valueAt(r, noAt).toString(), no(r));
            most = std::max(most, list->pagesHeld());
        }
        // Scanning every row never holds more pages than the list has, nor more than kMaxPages: 25
        // rows hold at most 3, 1000 rows hold kMaxPages.
        QCOMPARE(most, std::min((rows + page - 1) / page, Dataset::kMaxPages));
        // Back to the top and to the end: pages let go are read again.
        if (rows > 0) {
            // Row 0 was let go while scanning on and is read again.
            QCOMPARE(list->valueAt(0, noAt).toString(), no(0));
            QVERIFY(list->last());
            QCOMPARE(list->currentRow(), rows - 1);
            QCOMPARE(list->value(QStringLiteral("no")).toString(), no(rows - 1));
        }
        QVERIFY(list->pagesHeld() <= Dataset::kMaxPages);
    }

    // A list a view shows is counted once the view has asked for its rows,
    // so the page is painted before the database works; a hidden view's list
    // is counted after a while, and one waited for is counted at once.
    void countFollowsTheShownRows_data() { testing::addBackendRows(); }
    void countFollowsTheShownRows()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        QList<QVariantMap> headers;
        for (int id = 1; id <= 25; ++id)
            headers << QVariantMap{{"purchaseid", id}, {"direction", 1}, {"quantitysum", id}};
        addHeaders(c, headers);
        Dataset *list = c.dm.dataset(QStringLiteral("wwTable35"));
        list->setPageSize(10);
        const int quantityAt = list->fieldIndex(QStringLiteral("quantitysum"));
        list->addTotal(quantityAt);
        // 25 receipts with quantities 1 to 25 sum to 325.
        const auto counted = [&] { return list->isCounted() && list->rowCount() == 25 && list->total(quantityAt).toLongLong() == 325; };

        // The count waits for the view to ask for rows, or for 60 seconds.
        list->setCountWhenShown(true, 60000);
        QVERIFY(list->open());
        QTest::qWait(300);
        // 300 ms after opening, no view has asked yet, so nothing is counted.
        QVERIFY(!list->isCounted());
        // The view has now asked for its rows, which starts the count.
        list->rowsShown();
        QTRY_VERIFY(counted());

        list->close();
        // A 1 ms wait counts a list even though no view ever asks for its rows.
        list->setCountWhenShown(true, 1);
        QVERIFY(list->open());
        QVERIFY(!list->isCounted());
        QTRY_VERIFY(counted());

        list->close();
        list->setCountWhenShown(true, 60000);
        QVERIFY(list->open());
        QVERIFY(!list->isCounted());
        QSignalSpy changed(list, &Dataset::countChanged);
        // Waiting counts at once despite the 60-second delay, and countChanged is sent exactly
        // once.
        list->waitForCount();
        QVERIFY(counted());
        QCOMPARE(changed.count(), 1);
    }

    // A set made before the lists' date indexes were added gets them when it
    // is next opened; its schema version stays.
    void missingIndexesAreAddedOnConnect_data() { testing::addBackendRows(); }
    void missingIndexesAreAddedOnConnect()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        const db::SqlDialect &dialect = db::SqlDialect::of(c.dm.database());
        const int version = dialect.schemaVersion(c.dm.database());
        for (const char *index : {"purchase_date", "receival_date"})
            c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(QLatin1String(index)));
        QVERIFY(!dialect.liveIndexes(c.dm.database()).contains(QStringLiteral("purchase_date")));
        c.dm.disconnectAccountSet();
        // Connecting again is what adds missing indexes.
        QVERIFY(c.dm.connectAccountSet().ok());
        const QStringList live = dialect.liveIndexes(c.dm.database());
        for (const schema::Table &t : schema::accountSet().tables)
            for (const schema::Index &ix : t.indexes)
                QVERIFY2(live.contains(ix.name.toLower()), qPrintable(ix.name));
        // Adding indexes does not change the recorded schema version.
        QCOMPARE(dialect.schemaVersion(c.dm.database()), version);
    }

    void postingErrorsSpeakTheDatasetsWords_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("second");
        QTest::addColumn<QString>("text");
        for (const QString &b : testing::backends()) {
            const QByteArray p = b.toLatin1() + ' ';
            const QVariantMap type{{"GoodstypeID", "01"}, {"GoodType", "上衣"}};
            // Each dataset gives its own refusal text: the same duplicate key reads differently in
            // the types, colour and receipt line datasets.
            QTest::newRow(p + "goods type duplicate") << b << "wwTable2" << type << QVariantMap{{"GoodstypeID", "02"}, {"GoodType", "上衣"}} << "关键字重复，请重新输入！";
            QTest::newRow(p + "goods type missing") << b << "wwTable2" << type << QVariantMap{{"GoodstypeID", "03"}} << "货品类型不能为空！";
            QTest::newRow(p + "colour duplicate") << b << "wwTable8" << QVariantMap{{"colorNO", "01"}, {"color", "红"}} << QVariantMap{{"colorNO", "01"}, {"color", "蓝"}} << "关键字重复,请重新输入";
            QTest::newRow(p + "supplier category duplicate") << b << "wwTable13" << QVariantMap{{"factoryType", "面料"}} << QVariantMap{{"factoryType", "面料"}} << "关键字重复，请重新输入！";
            QTest::newRow(p + "supplier category missing") << b << "wwTable13" << QVariantMap{{"factoryType", "面料"}} << QVariantMap{} << "厂商类型不能为空！";
            const QVariantMap line{{"purchaseid", 1}, {"goodsid", "A1"}, {"colorno", "01"}};
            QTest::newRow(p + "receipt line duplicate") << b << "wwTable36" << line << line << "同一货品色号不能重复，请重新输入！";
            // A line with no colour is refused with the line dataset's own text for missing
            // fields.
            QTest::newRow(p + "receipt line without colour") << b << "wwTable36" << line << QVariantMap{{"purchaseid", 1}, {"goodsid", "A2"}} << "货品编码和货品颜色不能为空！";
            QTest::newRow(p + "sales return duplicate") << b << "wwTable48" << QVariantMap{{"salesid", 5}, {"direction", -1}} << QVariantMap{{"salesid", 5}, {"direction", -1}} << "关键字不能重复，请重新输入！";
        }
    }
    void postingErrorsSpeakTheDatasetsWords()
    {
        QFETCH(QString, backend);
        QFETCH(QString, dataset);
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        QFETCH(QString, text);
        Connected c(backend);
        QSignalSpy failed(&c.dm, &DataModule::postFailed);
        // Header 1 exists for rows naming purchaseid 1.
        c.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\") VALUES (1)"));
        Dataset *ds = c.dm.dataset(dataset);
        // Detached from its header, the dataset keeps the purchaseid the row gives instead of
        // taking the current header's.
        ds->setMaster(nullptr, {}, {});  // the rows name their own header
        QVERIFY(ds->open());
        QVERIFY(appendRow(ds, first));
        QVERIFY(failed.isEmpty());
        QVERIFY(!appendRow(ds, second));
        QCOMPARE(failed.size(), 1);
        // postFailed carries the dataset name, the dataset's own text, and true because the text
        // is the dataset's own.
        QCOMPARE(failed.first(), (QVariantList{dataset, text, true}));
        // The row stays as typed, still being inserted.
        QCOMPARE(ds->state(), Dataset::State::Insert);
        // A refused row keeps every value as typed, read back as text.
        for (auto it = second.begin(); it != second.end(); ++it)
            QCOMPARE(Dataset::valueText(ds->value(it.key())), it.value().toString());
        ds->cancel();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QVERIFY(ds->refresh());
        // Only the first row reached the table, and the cancel sent no further failure.
        QCOMPARE(ds->rowCount(), 1);
        QCOMPARE(failed.size(), 1);
    }

    // The database's own words go to the log, the clerk reads ours.
    void untranslatedErrorsShowAClerkText()
    {
        Connected c(QStringLiteral("sqlite"));
        QSignalSpy failed(&c.dm, &DataModule::postFailed);
        // Operators give no duplicate-key text of their own, so the module's general one is sent.
        Dataset *ds = c.dm.dataset(QStringLiteral("wwTable99"));  // operators: no texts of their own
        QVERIFY(ds->open());
        QVERIFY(appendRow(ds, {{"clientid", 1}, {"clientname", "甲"}}));
        const db::Result refused = appendRow(ds, {{"clientid", 1}, {"clientname", "乙"}});
        QVERIFY(!refused);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("wwTable99"));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("关键字重复，请重新输入！"));
        // False marks the general text, in place of a text of the dataset's own.
        QCOMPARE(failed.first().at(2).toBool(), false);
        QCOMPARE(refused.kind(), db::ErrorKind::KeyViolation);
        QFile log(ErrorLog::filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The database's message goes to the error log; UNIQUE is a word from SQLite's constraint
        // message.
        QVERIFY(log.readAll().contains("UNIQUE"));
    }

    // The server ends the module's session (a restart, an administrator):
    // the module says so, connects again by itself, and what was being typed
    // can be stored then, without restarting.
    void lostConnectionComesBack_data() { testing::addBackendRows(); }
    void lostConnectionComesBack()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        const bool postgres = backend == u"postgres";
        c.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"supplier\", \"direction\") VALUES (1, '00000001', '甲', 1)"));
        Dataset *list = c.dm.dataset(QStringLiteral("wwTable35"));
        QVERIFY(list->open());
        // An edit is left open so the post after the connection is lost has something to lose.
        QVERIFY(list->edit());
        QVERIFY(list->setValue(QStringLiteral("supplier"), QStringLiteral("乙")));
        QSignalSpy lost(&c.dm, &DataModule::connectionLost);
        QSignalSpy back(&c.dm, &DataModule::reconnected);
        // A second connection to acct, used at the end to see what the table really holds.
        QSqlDatabase other = c.fixture.connect(QStringLiteral("acct"), QStringLiteral("other"));
        // On the server: a session on its maintenance database, where restores hold a set's name.
        QSqlDatabase maintenance = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("maintenance"));
        // Bound to the default connection until assigned; it runs only on PostgreSQL.
        QSqlQuery admin;
        auto run = [&](const QString &sql) { QVERIFY2(admin.exec(sql), qPrintable(admin.lastError().text())); };
        const QString live = c.fixture.choice().databasePrefix + QStringLiteral("acct");
        if (postgres) {
            maintenance.setHostName(c.fixture.choice().host);
            maintenance.setPort(c.fixture.choice().port);
            maintenance.setUserName(c.fixture.choice().user);
            maintenance.setDatabaseName(QStringLiteral("postgres"));
            QVERIFY(maintenance.open());
            admin = QSqlQuery(maintenance);
            QSqlQuery pid(c.dm.database());
            // The server process of the module's own session, to be ended below.
            QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
            const int session = pid.value(0).toInt();
            pid = QSqlQuery();
            // As a restore does: the set's name held and the set closed to new
            // sessions, so the first tries to connect again fail.
            run(QStringLiteral("SELECT pg_advisory_lock(hashtext('durora:%1'))").arg(live));
            // Connections to the set are shut off while the lock is held, so reconnect attempts
            // fail until the lock is released.
            run(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(db::SqlDialect::quote(live)));
            run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(session));
        } else {
            // SQLite has no server to end a session, so the module's connection is closed under
            // it.
            c.dm.database().close();
        }

        const QString text = QStringLiteral("与数据库服务器的连接已断开，正在重新连接，请稍后重试！");
        const db::Result lostPost = list->post();
        // A post on the dead connection fails as ConnectionLost with the clerk text, not a
        // database error.
        QCOMPARE(lostPost.kind(), db::ErrorKind::ConnectionLost);
        QCOMPARE(lostPost.message(), text);
        // connectionLost is sent once, carrying the same text.
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.first().first().toString(), text);
        // What was typed is still there, still being edited.
        QCOMPARE(list->state(), Dataset::State::Edit);
        QCOMPARE(list->value(QStringLiteral("supplier")).toString(), QStringLiteral("乙"));
        if (postgres) {
            // With the set closed and locked, no reconnect succeeds within 1.5 seconds.
            QTest::qWait(1500);
            QVERIFY(back.isEmpty());
            QVERIFY(c.dm.isReconnecting());
            // Trying again meanwhile is told the same, and loses nothing either.
            const db::Result again = list->post();
            QVERIFY(!again);
            QCOMPARE(again.message(), text);
            QCOMPARE(list->value(QStringLiteral("supplier")).toString(), QStringLiteral("乙"));
            // The restore is killed: the set stays closed, but nobody holds its
            // name any more, so the module's next try puts it back and gets in.
            run(QStringLiteral("SELECT pg_advisory_unlock(hashtext('durora:%1'))").arg(live));
        }
        // Up to 40 seconds for the reconnect loop to get back in.
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 40000);
        QCOMPARE(back.first().first().toString(), QStringLiteral("已重新连接到数据库服务器。"));
        // Failed attempts while reconnecting did not send connectionLost again.
        QCOMPARE(lost.size(), 1);
        QVERIFY(!c.dm.isReconnecting());
        // The same action again succeeds, and its statements are prepared on the new session.
        const db::Result stored = list->post();
        QVERIFY2(stored, qPrintable(stored.message()));
        QVERIFY(list->refresh());
        QSqlQuery check(other);
        QVERIFY(check.exec(QStringLiteral("SELECT \"supplier\" FROM \"purchase\" WHERE \"purchaseid\" = 1")) && check.next());
        // Read through the other connection: the value typed before the loss is in the table.
        QCOMPARE(check.value(0).toString(), QStringLiteral("乙"));
        QVERIFY(appendRow(list, {{"purchaseid", 2}, {"no", "00000002"}, {"direction", 1}}));
        QCOMPARE(list->rowCount(), 2);
        // Every query on maintenance is released before the connection is closed and removed.
        check = QSqlQuery();
        admin = QSqlQuery();
        maintenance.close();
        maintenance = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("maintenance"));
    }

    void documentWindowsHearAboutTheirLines()
    {
        Connected c(QStringLiteral("sqlite"));
        QSignalSpy posting(&c.dm, &DataModule::detailPosting);
        c.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"direction\") VALUES (1, 1)"));
        Dataset *header = c.dm.dataset(QStringLiteral("wwTable35"));
        Dataset *lines = c.dm.dataset(QStringLiteral("wwTable36"));
        QVERIFY(header->open() && lines->open());
        QVERIFY(appendRow(lines, {{"goodsid", "A"}, {"colorno", "1"}}));
        // detailPosting carries the window name and true before a line is posted, false once it is
        // stored.
        const QVariantList before{QStringLiteral("TForm17"), true};
        const QVariantList after{QStringLiteral("TForm17"), false};
        // One stored line gives exactly one before and one after.
        QCOMPARE(posting, (QList<QVariantList>{before, after}));
        // A refused line is announced before but not after.
        QVERIFY(!appendRow(lines, {{"goodsid", "A"}, {"colorno", "1"}}));
        QCOMPARE(posting, (QList<QVariantList>{before, after, before}));
    }

    void materialPercentages_data()
    {
        QTest::addColumn<QStringList>("percentages");
        QTest::addColumn<bool>("unbalancedAtLast");
        // A single material at 60 is not reported.
        QTest::newRow("one material") << QStringList{"60"} << false;
        QTest::newRow("exactly 100") << QStringList{"60", "40"} << false;
        QTest::newRow("99") << QStringList{"60", "39"} << true;
        // Both under and over 100 are reported.
        QTest::newRow("over 100") << QStringList{"70", "40"} << true;
        QTest::newRow("three to 100") << QStringList{"33", "33", "34"} << false;
    }
    void materialPercentages()
    {
        QFETCH(QStringList, percentages);
        QFETCH(bool, unbalancedAtLast);
        Connected c(QStringLiteral("sqlite"));
        QSignalSpy unbalanced(&c.dm, &DataModule::materialSharesUnbalanced);
        // A goods type and a goods G1 of that type give the materials a goods to belong to.
        c.exec(QStringLiteral("INSERT INTO \"GoodsType\" (\"GoodstypeID\", \"GoodType\") VALUES ('1', '上衣')"));
        c.exec(QStringLiteral("INSERT INTO \"货品\" (\"goodsid\", \"goodstype\", \"name\", \"kind\", \"unit\") VALUES ('G1', '上衣', 'T恤', '自己销', '件')"));
        Dataset *types = c.dm.dataset(QStringLiteral("wwTable2"));
        Dataset *materials = c.dm.dataset(QStringLiteral("wwTable9"));
        // The types and goods datasets are opened ahead of the materials dataset.
        QVERIFY(types->open() && c.dm.dataset(QStringLiteral("wwTable1"))->open() && materials->open());
        int n = 0;
        for (const QString &p : percentages) {
            // What counts is the check after the last material is posted.
            unbalanced.clear();
            QVERIFY(appendRow(materials, {{"no", QString::number(++n)}, {"percentage", p}}));
        }
        // Only the check after the last post counts: reported once when the shares are off, never
        // when they are whole.
        QCOMPARE(unbalanced.size(), unbalancedAtLast ? 1 : 0);
    }
};

// A full application object, since these tests wait on signals and timers in the event loop.
QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
