/*
 * Tests AccountSetBackup's backup and restore on every backend. Each test takes TableRows
 * snapshots through BackupFixture, changes the set, and checks through difference() that a restore
 * brings back exactly the backed-up rows. A failed or refused operation must leave the rows
 * untouched. Files are also exchanged with AccountSets' own backup and restore, in both
 * directions.
 */
#include "engine/admin/AccountSetBackup.h"
#include "tests/client/admin/BackupFixture.h"

#include <QDir>
#include <QTest>

using testing::BackupFixture;
using testing::TableRows;

namespace {

// Names the first table whose rows differ.
QString difference(const TableRows &expected, const TableRows &actual)
{
    // Walks only the expected tables; a table missing from actual compares against an empty list.
    // An empty result means every table matched, and otherwise the failing QCOMPARE prints the
    // table's name.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (actual.value(it.key()) != it.value())
            return it.key();
    return {};
}

}  // namespace

class TestAccountSetBackup : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryRow_data() { testing::addBackendRows(); }
    void roundTripKeepsEveryRow()
    {
        QFETCH(QString, backend);
        BackupFixture f(backend);
        // Without sample rows, change() would not alter this table and the round trip would prove
        // less.
        QVERIFY(f.count(QStringLiteral("purchasedetail")) > 0);
        const TableRows before = f.rows();
        const QString file = f.file(QStringLiteral("acctbk_data"));
        const db::Result b = AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), file, f.admin());
        QVERIFY2(b.ok(), qPrintable(b.message()));
        f.change();
        // Confirms the change took effect, so the final match can only come from the restore.
        QVERIFY(f.rows() != before);
        const db::Result r = AccountSetBackup::restore(f.fixture.choice(), QStringLiteral("acct"), file, f.admin());
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(difference(before, f.rows()), QString());
    }

    // One format: setkeeper's file restores here, and this one in setkeeper.
    void filesCrossBetweenThePrograms_data() { testing::addBackendRows(); }
    void filesCrossBetweenThePrograms()
    {
        QFETCH(QString, backend);
        BackupFixture f(backend);
        // First half: the file written by AccountSets is restored by AccountSetBackup; the second
        // half uses the opposite direction.
        const TableRows first = f.rows();
        const QString theirs = f.file(QStringLiteral("setkeeper"));
        QVERIFY(f.sets.backup(QStringLiteral("acct"), theirs).ok());
        f.change();
        QVERIFY(AccountSetBackup::restore(f.fixture.choice(), QStringLiteral("acct"), theirs, f.admin()).ok());
        QCOMPARE(difference(first, f.rows()), QString());

        // A new marker makes the second state differ from the first as well as from the third.
        f.change(QStringLiteral("第二次"));
        const TableRows second = f.rows();
        const QString ours = f.file(QStringLiteral("tradedesk"));
        QVERIFY(AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), ours, f.admin()).ok());
        f.change(QStringLiteral("第三次"));
        const db::Result r = f.sets.restore(QStringLiteral("acct"), ours);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(difference(second, f.rows()), QString());
    }

    void badFileKeepsEveryRow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("kind");
        // The "foreign" row's empty prefix matches any message; the non-empty check below still
        // applies to it.
        QTest::addColumn<QString>("message");  // the start of the refusal
        for (const QString &b : testing::backends()) {
            // Row names pair backend and kind, e.g. "sqlite:truncated".
            auto row = [&](const char *kind) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(kind))) << b << QString::fromLatin1(kind); };
            row("missing") << "没有找到该数据库文件";
            row("truncated") << "备份文件";
            row("garbage") << "备份文件";
            row("foreign") << "";
            row("catalogue") << "该文件不是帐套的备份文件";
        }
    }
    void badFileKeepsEveryRow()
    {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackupFixture f(backend);
        const QString good = f.file(QStringLiteral("good"));
        // A good backup exists and the set is then changed, so a restore that wrongly went ahead
        // would show up as a difference.
        QVERIFY(AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), good, f.admin()).ok());
        f.change();
        const TableRows before = f.rows();

        const QString bad = f.file(QStringLiteral("bad"));
        QFile goodFile(good);
        QVERIFY(goodFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = goodFile.readAll();
        if (kind == u"truncated") {
            // Half of a real backup file.
            BackupFixture::writeFile(bad, bytes.left(bytes.size() / 2));
        } else if (kind == u"garbage") {
            // 8192 bytes of one repeated value, a file that is not a backup at all.
            BackupFixture::writeFile(bad, QByteArray(8192, '\x5a'));
        } else if (kind == u"foreign") {
            // An intact SQLite file of someone else's.
            {
                // Uses its own connection name so it does not touch the fixture's connections; the
                // handle is released before removeDatabase, as Qt requires.
                QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                d.setDatabaseName(bad);
                QVERIFY(d.open());
                QVERIFY(QSqlQuery(d).exec(QStringLiteral("CREATE TABLE clientright (x TEXT)")));
                d.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (kind == u"catalogue") {
            // A valid database of the wrong kind: the catalogue rather than an account set.
            QVERIFY(QFile::copy(testing::Fixture::catalogueFile(), bad));
        }
        const db::Result r = AccountSetBackup::restore(f.fixture.choice(), QStringLiteral("acct"), bad, f.admin());
        QVERIFY(!r.ok());
        QVERIFY(!r.message().isEmpty());
        QVERIFY2(r.message().startsWith(message), qPrintable(r.message()));
        QCOMPARE(difference(before, f.rows()), QString());
    }

    void secondBackupToTheSameFileWins_data() { testing::addBackendRows(); }
    void secondBackupToTheSameFileWins()
    {
        QFETCH(QString, backend);
        BackupFixture f(backend);
        const QString file = f.file(QStringLiteral("same"));
        QVERIFY(AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), file, f.admin()).ok());
        f.change(QStringLiteral("第二次"));
        const TableRows second = f.rows();
        // The second backup reuses the same file name, so the restore below must yield the second
        // state, not the first.
        QVERIFY(AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), file, f.admin()).ok());
        f.change(QStringLiteral("第三次"));
        QVERIFY(AccountSetBackup::restore(f.fixture.choice(), QStringLiteral("acct"), file, f.admin()).ok());
        QCOMPARE(difference(second, f.rows()), QString());
    }

    // Another workstation's connection: neither starts, nothing changes.
    void refusedWhileAnotherWorkstationIsIn_data() { testing::addBackendRows(); }
    void refusedWhileAnotherWorkstationIsIn()
    {
        QFETCH(QString, backend);
        BackupFixture f(backend);
        const QString file = f.file(QStringLiteral("kept"));
        QVERIFY(AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), file, f.admin()).ok());
        f.change();
        const TableRows before = f.rows();
        // This extra connection stays open until the close below, standing in for another
        // workstation.
        f.fixture.connect(QStringLiteral("acct"), QStringLiteral("workstation2"));
        const QString other = f.file(QStringLiteral("other"));
        QCOMPARE(AccountSetBackup::backup(f.fixture.choice(), QStringLiteral("acct"), other, f.admin()).message(), AccountSetBackup::inUseText());
        // A refused backup must not leave a file behind.
        QVERIFY(!QFile::exists(other));
        QCOMPARE(AccountSetBackup::restore(f.fixture.choice(), QStringLiteral("acct"), file, f.admin()).message(), AccountSetBackup::inUseText());
        // Closed before taking the snapshot, so the check itself does not run while the set is in
        // use.
        f.fixture.server().close(QStringLiteral("workstation2"));
        QCOMPARE(difference(before, f.rows()), QString());
    }
};

QTEST_MAIN(TestAccountSetBackup)
#include "tst_accountsetbackup.moc"
