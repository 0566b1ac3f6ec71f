/*
 * Exercises RowGateway against each backend the fixture offers: inserts that number a row, updates
 * and deletes by whole row or by column filters, matching of keyless rows by every value, refusal
 * of values a backend would store differently, and the per-connection statement cache. Each slot
 * opens its own Fixture and takes its account-set database before building a gateway over one
 * schema table. Data-driven slots take their backend names from testing::addBackendRows, while the
 * cache slot uses a Fixture built without a backend argument.
 */
#include "platform/db/RowGateway.h"
#include "platform/db/StatementCache.h"
#include "schema/Schema.h"
#include "tests/support/TestFixture.h"

#include <QTest>

using db::RowGateway;
using testing::Fixture;

class TestRowGateway : public QObject {
    Q_OBJECT
private slots:
    void writesReadsAndNumbers_data() { testing::addBackendRows(); }
    void writesReadsAndNumbers()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        // The four values used below go by position: goods id, a number in slot 1 left null for
        // insert to fill, colour number and colour name; the goods id mixes a single quote, a
        // double quote and a Chinese character so quoting is exercised.
        RowGateway colours(d, *schema::accountSet().table(QStringLiteral("货品颜色")));

        QVariantList a{QStringLiteral("G'1\"王"), QVariant(), QStringLiteral("01"), QStringLiteral("红")};
        QVariantList b{QStringLiteral("G'1\"王"), QVariant(), QStringLiteral("02"), QStringLiteral("蓝")};
        // insert writes the number it assigns back into the caller's list, which is why a and b
        // are read again afterwards.
        QVERIFY2(colours.insert(a).ok(), qPrintable(colours.insert(a).message()));
        QVERIFY(colours.insert(b).ok());
        QVERIFY(a.at(1).toLongLong() > 0);
        // Numbers are consecutive: if a gets 5, b must get 6.
        QCOMPARE(b.at(1).toLongLong(), a.at(1).toLongLong() + 1);

        QVariantList changed = b;
        changed[3] = QStringLiteral("深蓝");
        // update locates the stored row through the old list b and writes the values of changed
        // over it.
        QVERIFY(colours.update(b, changed).ok());
        int affected = -1;
        // updateWhere takes one column-to-value map for the new values and one for the filter, and
        // reports the affected count through the pointer; only the 01 row matches.
        QVERIFY(colours.updateWhere({{QStringLiteral("color"), QStringLiteral("粉")}}, {{QStringLiteral("colorNo"), QStringLiteral("01")}},
                                    &affected).ok());
        QCOMPARE(affected, 1);

        QList<QVariantList> rows;
        QVERIFY(colours.select(&rows, QStringLiteral("goodsid"), QStringLiteral("G'1\"王")).ok());
        QCOMPARE(rows.size(), 2);
        // The 01 row comes first with the colour set by updateWhere, the 02 row second with the
        // colour set by update.
        QCOMPARE(rows.at(0).at(3).toString(), QStringLiteral("粉"));
        QCOMPARE(rows.at(1).at(3).toString(), QStringLiteral("深蓝"));

        // A duplicate pair is classified, not shown raw.
        QVariantList again{QStringLiteral("G'1\"王"), QVariant(), QStringLiteral("01"), QString()};
        // Same goods id and colour number as a; the null number and empty colour do not keep it
        // clear of the key check.
        const db::Result dup = colours.insert(again);
        QVERIFY(dup.isFailed());
        QCOMPARE(dup.kind(), db::ErrorKind::KeyViolation);

        // A row exactly as select returned it is enough for remove to find it.
        QVERIFY(colours.remove(rows.at(0)).ok());
        QVERIFY(colours.removeWhere({{QStringLiteral("colorNo"), QStringLiteral("02")}}, &affected).ok());
        QCOMPARE(affected, 1);
        // select given only the output list reads the whole table, which must now be empty.
        QVERIFY(colours.select(&rows).ok());
        QVERIFY(rows.isEmpty());
    }

    // Rows without a key are found by all of their values, NULLs included.
    void keylessRows_data() { testing::addBackendRows(); }
    // row sets only goodsid and leaves every other column NULL; twin differs only in colorno, so
    // matching must treat NULL as equal to NULL yet tell NULL from 01.
    void keylessRows()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        const schema::Table &t = *schema::accountSet().table(QStringLiteral("temp1"));
        RowGateway temp(d, t);
        QVariantList row(t.columns.size());
        row[t.columnIndex(QStringLiteral("goodsid"))] = QStringLiteral("A");
        QVariantList twin = row;
        twin[t.columnIndex(QStringLiteral("colorno"))] = QStringLiteral("01");
        QVERIFY(temp.insert(row).ok());
        QVERIFY(temp.insert(twin).ok());
        QVariantList edited = row;
        edited[t.columnIndex(QStringLiteral("quantity"))] = 7;
        // update must reach row through its NULL colorno without touching twin.
        QVERIFY(temp.update(row, edited).ok());
        // Removing twin must leave the edited row, whose quantity of 7 proves the update landed on
        // it.
        QVERIFY(temp.remove(twin).ok());
        QList<QVariantList> rows;
        QVERIFY(temp.select(&rows).ok());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(t.columnIndex(QStringLiteral("quantity"))).toLongLong(), 7);
    }

    // Four rows per backend; an empty refusal means the insert must succeed.
    void refusesWhatABackendWouldTreatDifferently_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString tooLong = QStringLiteral("clientname 内容过长，最多 10 个字符！");
        for (const QString &backend : testing::backends()) {
            auto row = [&](const char *tag, const QString &name, const QString &refusal) {
                QTest::addRow("%s/%s", qPrintable(backend), tag) << backend << name << refusal;
            };
            // Ten Chinese characters fit the ten-character limit, so length is counted in
            // characters, not bytes.
            row("ten chinese", QStringLiteral("王王王王王王王王王王"), QString());
            row("eleven", QStringLiteral("王王王王王王王王王王王"), tooLong);
            row("nul", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("输入的内容含有无效字符！"));
            // A NUL followed by 9000 characters is reported as the invalid character rather than
            // as too long, so the NUL check is reported ahead of the length check.
            row("nul hiding width", QStringLiteral("a") + QChar(0) + QString(9000, u'x'), QStringLiteral("输入的内容含有无效字符！"));
        }
    }
    void refusesWhatABackendWouldTreatDifferently()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        RowGateway operators(d, *schema::accountSet().table(QStringLiteral("clientright")));
        QVariantList row{1, QStringLiteral("1"), name};
        const db::Result inserted = operators.insert(row);
        // isRefused holds exactly when a refusal is expected, and the message must match it word
        // for word, empty on success.
        QCOMPARE(inserted.isRefused(), !refusal.isEmpty());
        QCOMPARE(inserted.message(), refusal);
        // A window names the field by its caption, as its label shows it.
        if (refusal.contains(QStringLiteral("内容过长"))) {
            QCOMPARE(inserted.field(), QStringLiteral("clientname"));
            // namingField swaps the column name for the caption with its blanks and trailing colon
            // removed: 操 作 员： becomes 操作员.
            QCOMPARE(inserted.namingField(QStringLiteral("操 作 员：")).message(), QStringLiteral("操作员 内容过长，最多 10 个字符！"));
        }
        QList<QVariantList> rows;
        QVERIFY(operators.select(&rows).ok());
        // A refused insert must write nothing.
        QCOMPARE(rows.size(), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty()) {
            // One appended character makes the stored ten-character name eleven long, so updates
            // are held to the same limit as inserts.
            const db::Result updated = operators.updateWhere({{QStringLiteral("clientname"), name + u'x'}},
                                                             {{QStringLiteral("clientid"), 1}});
            QVERIFY(updated.isRefused());
        }
    }

    // A statement run again is not prepared again, and closing the
    // connection lets its statements go.
    void statementsArePreparedOncePerConnection()
    {
        Fixture f;
        QSqlDatabase d = f.accountSet();
        RowGateway colours(d, *schema::accountSet().table(QStringLiteral("货品颜色")));
        // Counted before the loop, so statements prepared earlier on this connection do not affect
        // the comparison.
        const int before = db::StatementCache::size(d.connectionName());
        for (int i = 0; i < 20; ++i) {
            QVariantList row{QStringLiteral("G"), QVariant(), QString::number(i), QStringLiteral("c")};
            QVERIFY(colours.insert(row).ok());
        }
        // Twenty inserts of the same shape add a single cached statement.
        QCOMPARE(db::StatementCache::size(d.connectionName()), before + 1);
        // The name is kept before closing because it keys the cache lookup afterwards.
        const QString name = d.connectionName();
        f.server().close(name);
        QCOMPARE(db::StatementCache::size(name), 0);
    }
};

// Generates main, which creates the Qt application object and runs every private slot, each
// data-driven one once per row.
QTEST_MAIN(TestRowGateway)
#include "tst_rowgateway.moc"
