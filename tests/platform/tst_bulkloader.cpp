/*
 * Checks that BulkLoader stores rows in the purchase table exactly as RowGateway's one-row inserts
 * do, using rows whose values stress text separators, quoting, null look-alikes and numeric edges.
 * A loader collects rows with add and writes them at finish, inside a TransactionGuard that the
 * test then commits. The batch test sizes its load from the dialect's rowsPerInsert so that it
 * spans several statements. The refusal test lets the guard go out of scope uncommitted and
 * expects the table to come back empty. Results are always read back through RowGateway::select on
 * the same table schema.
 */
#include "platform/db/BulkLoader.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"
#include "tests/support/TestFixture.h"

#include <QDateTime>
#include <QTest>

using testing::Fixture;

namespace {

const schema::Table &purchases() { return *schema::accountSet().table(QStringLiteral("purchase")); }

// A purchase header with the given values; the rest stay NULL.
QVariantList purchase(qlonglong id, const QVariantMap &values)
{
    const schema::Table &t = purchases();
    QVariantList row(t.columns.size());
    row[t.columnIndex(QStringLiteral("purchaseid"))] = id;
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.columnIndex(it.key())] = it.value();
    return row;
}

// Values a text format or a statement could bend: separators, escapes,
// quotes, NULL look-alikes, Chinese; money, numbers, dates and flags at their edges.
QList<QVariantList> awkwardRows()
{
    // A leap day with milliseconds, to check that both paths store the date in full.
    const QDateTime at(QDate(2004, 2, 29), QTime(23, 59, 58, 125));
    return {
        purchase(1, {{"no", QStringLiteral("a\tb")}, {"demo", QStringLiteral("line\nbreak\r\nend\\N")}, {"amountsum", QVariant::fromValue(*Money::parse(QStringLiteral("-1234.5678")))}}),
        purchase(2, {{"no", QStringLiteral("\\N")}, {"supplier", QStringLiteral("O'B\\\"王\";-")}, {"taxrate", 0.17}, {"date", at}}),
        purchase(3, {{"no", QString(QStringLiteral(""))}, {"auditflag", true}, {"quantitysum", Q_INT64_C(9007199254740993)}}),
        // NULL flags take their default (false), as an insert leaving them out does.
        purchase(4, {{"demo", QStringLiteral("全角　空格，标点！")}, {"taxrate", 1e-300}, {"otheramount", QVariant::fromValue(*Money::parse(QStringLiteral("0.0001")))}}),
    };
}

QList<QVariantList> stored(QSqlDatabase d)
{
    QList<QVariantList> rows;
    db::RowGateway(d, purchases()).select(&rows);
    return rows;
}

}  // namespace

class TestBulkLoader : public QObject {
    Q_OBJECT
private slots:
    // Whatever a bulk load stores, one insert at a time stores the same.
    void storesWhatInsertStores_data() { testing::addBackendRows(); }
    void storesWhatInsertStores()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        // Two account sets, so each path writes into its own empty table.
        QSqlDatabase one = f.accountSet(QStringLiteral("single"));
        QSqlDatabase bulk = f.accountSet(QStringLiteral("bulk"));
        db::RowGateway gateway(one, purchases());
        for (QVariantList row : awkwardRows())
            QVERIFY2(gateway.insert(row), qPrintable(gateway.insert(row).message()));
        {
            db::TransactionGuard tx(bulk);
            db::BulkLoader loader(bulk, purchases());
            for (const QVariantList &row : awkwardRows())
                QVERIFY(loader.add(row));
            const db::Result r = loader.finish();
            QVERIFY2(r, qPrintable(r.message()));
            QVERIFY(tx.commit());
        }
        const QList<QVariantList> expected = stored(one);
        QCOMPARE(expected.size(), 4);
        QCOMPARE(expected.at(0).at(purchases().columnIndex(QStringLiteral("demo"))).toString(), QStringLiteral("line\nbreak\r\nend\\N"));
        QCOMPARE(expected.at(3).at(purchases().columnIndex(QStringLiteral("auditflag"))), QVariant(false));
        // Row for row, the bulk load must match the single inserts, nulls and flag defaults
        // included.
        QCOMPARE(stored(bulk), expected);
    }

    // Many more rows than one statement carries, and the numbering goes on after them.
    void loadsInBatches_data() { testing::addBackendRows(); }
    void loadsInBatches()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        // Three full statements plus 7 left over, so the last, partial batch is covered too; at
        // 100 rows per insert that is 307 rows.
        const int rows = 3 * db::SqlDialect::of(d).rowsPerInsert(purchases()) + 7;
        db::TransactionGuard tx(d);
        db::BulkLoader loader(d, purchases());
        for (int i = 1; i <= rows; ++i)
            QVERIFY(loader.add(purchase(i, {{"no", QString::number(i)}, {"amountsum", QVariant::fromValue(Money::fromInteger(i))}})));
        QVERIFY(loader.finish());
        QVERIFY(tx.commit());
        const QList<QVariantList> back = stored(d);
        QCOMPARE(back.size(), rows);
        Money sum;
        for (const QVariantList &row : back)
            sum += Money::fromVariant(row.at(purchases().columnIndex(QStringLiteral("amountsum"))));
        // Amounts 1 to n sum to n(n+1)/2, 47278 for 307 rows; the qint64 cast keeps the product
        // from overflowing int.
        QCOMPARE(sum, Money::fromInteger(qint64(rows) * (rows + 1) / 2));
    }

    // A load the database refuses says why, in the kinds every write uses, and leaves nothing behind.
    void refusalsAreClassified_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("problem");
        for (const QString &b : testing::backends())
            for (const char *problem : {"duplicate key", "too long", "missing key"})
                QTest::newRow(qPrintable(b + u' ' + QLatin1String(problem))) << b << QString::fromLatin1(problem);
    }
    void refusalsAreClassified()
    {
        QFETCH(QString, backend);
        QFETCH(QString, problem);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        db::Result r;
        {
            db::TransactionGuard tx(d);
            db::BulkLoader loader(d, purchases());
            // Stops adding as soon as one add is refused.
            for (int i = 1; i <= 5 && r; ++i)
                r = loader.add(purchase(i, {}));
            // A refusal may surface at add or only at finish, so finish runs only when the faulty
            // add was accepted.
            if (problem == u"duplicate key")
                r = loader.add(purchase(3, {}));
            else if (problem == u"too long")
                r = loader.add(purchase(6, {{"no", QString(21, u'x')}}));
            else
                r = loader.add(purchase(6, {{"purchaseid", QVariant()}}));
            if (r)
                r = loader.finish();
        }
        // The guard left its scope without a commit, so even the five valid rows must be gone.
        QVERIFY(!r);
        if (problem == u"duplicate key")
            QCOMPARE(r.kind(), db::ErrorKind::KeyViolation);
        else if (problem == u"too long")
            QVERIFY2(r.isRefused() && r.message().contains(QStringLiteral("最多 20 个字符")), qPrintable(r.message()));
        else
            QCOMPARE(r.kind(), db::ErrorKind::MissingValue);
        // The session is free again and the transaction rolled back.
        QVERIFY(stored(d).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBulkLoader)
#include "tst_bulkloader.moc"
