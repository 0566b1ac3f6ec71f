/*
 * Drives the account-set window on a SessionFixture and checks the grid, the scripted prompt's log
 * and the DataModule session. listTwoSets restores the catalogue into the "system" database and
 * adds two sets. Pressing OK with a row selected copies that set into the session and removes the
 * window's catalogue connection. Pressing OK with no sets listed only prompts and leaves the
 * window open, and Cancel rejects. Building the window registers the "Qelna" data source from the
 * machine settings, and the version text decides its trusted-connection value.
 */
#include "client/session/AccountSetWindow.h"
#include "tests/client/session/SessionFixture.h"

#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testing::Fixture;
using testing::SessionFixture;

namespace {

// A catalogue listing two account sets.
void listTwoSets(SessionFixture &f)
{
    // The restore must come before the inserts because it provides the account table they fill; a
    // failure aborts the test binary.
    if (db::Result r = f.fixture.server().restore(QStringLiteral("system"), Fixture::catalogueFile()); !r)
        qFatal("catalogue: %s", qPrintable(r.message()));
    QSqlDatabase d = f.fixture.connect(QStringLiteral("system"), QStringLiteral("catalogue"));
    QSqlQuery q(d);
    // The begin dates carry times, which the grid must not show.
    for (const QString &sql : {QStringLiteral("INSERT INTO \"account\" (\"accountid\", \"accountno\", \"accountname\", \"begindate\") VALUES (1, 'DEMO', '示例公司', '2024-03-01 09:30:00')"),
                               QStringLiteral("INSERT INTO \"account\" (\"accountid\", \"accountno\", \"accountname\", \"begindate\") VALUES (2, 'SHOP2', '二号店', '2023-11-20 00:00:00')")})
        if (!q.exec(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
}

// Clicks the push button found by object name with the left mouse button, so the window's own
// click handling runs.
void press(QWidget &w, const char *button)
{
    QTest::mouseClick(w.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

}  // namespace

class TestAccountSetWindow : public QObject {
    Q_OBJECT
private slots:
    void okTakesTheChosenSet()
    {
        SessionFixture f;
        listTwoSets(f);
        AccountSetWindow w(f.dm);
        w.show();
        auto *grid = w.findChild<QTableView *>(QStringLiteral("accountGrid"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("帐号编码"));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("帐号名称"));
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("创建日期"));
        // The grid lists DEMO first and SHOP2 second; row 0 shows DEMO's 2024-03-01 with the time
        // cut off.
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("2024-03-01"));

        // Row 1 is SHOP2, whose values the session must take.
        grid->selectRow(1);
        press(w, "okButton");
        QVERIFY(f.prompt.entries().isEmpty());
        QVERIFY(w.chosen());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const Session &s = f.dm.session();
        QCOMPARE(s.accountNo, QStringLiteral("SHOP2"));
        QCOMPARE(s.accountName, QStringLiteral("二号店"));
        // The session's date uses the locale's short format, unlike the grid's yyyy-MM-dd.
        QCOMPARE(s.accountDate, QLocale().toString(QDate(2023, 11, 20), QLocale::ShortFormat));
        // The window's connection is gone, so setkeeper may drop the catalogue.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("Qelna")));
    }

    void okWithoutAnySetSaysSo()
    {
        // listTwoSets is not called, so no set is listed; the session keeps the fixture's account
        // number "acct".
        SessionFixture f;
        AccountSetWindow w(f.dm);
        w.show();
        press(w, "okButton");
        QCOMPARE(f.prompt.texts(), QStringList{AccountSetWindow::noAccountSetText()});
        QVERIFY(w.isVisible());
        QVERIFY(!w.chosen());
        QVERIFY(f.dm.session().accountNo == u"acct");
    }

    void cancelChoosesNothing()
    {
        SessionFixture f;
        listTwoSets(f);
        AccountSetWindow w(f.dm);
        w.show();
        press(w, "cancelButton");
        QVERIFY(!w.isVisible());
        QVERIFY(!w.chosen());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void registersTheCatalogue_data()
    {
        QTest::addColumn<QString>("version");
        // trusted is expected empty when a version text is set and "yes" when the version text is
        // empty.
        QTest::addColumn<QString>("trusted");
        QTest::newRow("version text") << "Debian GNU/Linux 12" << "";
        QTest::newRow("no version text") << "" << "yes";
    }
    void registersTheCatalogue()
    {
        QFETCH(QString, version);
        QFETCH(QString, trusted);
        SessionFixture f;
        Settings settings;
        settings.setValue(QStringLiteral("machine/computername"), QStringLiteral("KASSE1"));
        settings.setValue(QStringLiteral("machine/version"), version);
        settings.sync();
        // Building the window is enough to register the data source; it is never shown.
        AccountSetWindow w(f.dm);
        const DataSource qelna = Settings().dataSource(QStringLiteral("Qelna"));
        QVERIFY(Settings().hasDataSource(QStringLiteral("Qelna")));
        QCOMPARE(qelna.database, QStringLiteral("system"));
        QCOMPARE(qelna.server, QStringLiteral("KASSE1"));
        QCOMPARE(qelna.lastUser, QStringLiteral("sa"));
        QCOMPARE(qelna.trustedConnection, trusted);
        QVERIFY(qelna.driver.startsWith(f.dm.session().systemDir));
        QCOMPARE(f.dm.session().computerName, QStringLiteral("KASSE1"));
        QCOMPARE(f.dm.session().windowsVersion, version);
    }
};

QTEST_MAIN(TestAccountSetWindow)
#include "tst_accountsetwindow.moc"
