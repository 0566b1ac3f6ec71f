#include "platform/db/BackupFile.h"
#include "platform/db/DbServer.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"
#include "tests/support/TestFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using testing::Fixture;

namespace {

// Fits the 10-character operator name.
const QString kTricky = QStringLiteral("O'B\\\"王\";-");

bool insertOperator(QSqlDatabase d, const QVariant &id, const QVariant &name, const QVariant &password = QVariant(),
                    QSqlError *error = nullptr)
{
    QSqlQuery q(d);
    q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\", \"password\", \"superflag\") VALUES (?, ?, ?, ?, ?)"));
    const auto &dialect = db::SqlDialect::of(d);
    q.addBindValue(dialect.toDb(id, schema::ColumnType::Integer));
    q.addBindValue(id.toString());
    q.addBindValue(name);
    q.addBindValue(password);
    q.addBindValue(dialect.toDb(true, schema::ColumnType::Bool));
    const bool ok = q.exec();
    if (error) *error = q.lastError();
    if (!ok && !error) qWarning() << q.lastError().text();
    return ok;
}

QStringList operatorNames(QSqlDatabase d)
{
    QStringList out;
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT \"clientname\" FROM \"clientright\" ORDER BY \"clientid\""));
    while (q.next()) out << q.value(0).toString();
    return out;
}

QStringList menuIds(QSqlDatabase d)
{
    QStringList out;
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT \"menuid\" FROM \"menu\" ORDER BY \"menuid\""));
    while (q.next()) out << q.value(0).toString();
    return out;
}

}  // namespace

class TestDbServer : public QObject {
    Q_OBJECT
private slots:
    void columnsStandAtTheirPositions_data() { testing::addBackendRows(); }
    void columnsStandAtTheirPositions()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet(QStringLiteral("layout"));
        const auto &dialect = db::SqlDialect::of(d);
        // Every table as the schema orders it.
        for (const schema::Table &t : schema::accountSet().tables) {
            QStringList expected;
            for (const auto &c : t.columns) expected << c.name;
            QCOMPARE(dialect.liveColumns(d, t.name), expected);
        }
        // Positions that rows are copied and read by; they must never move.
        struct Pos { const char *table; const char *column; int position; };
        const Pos binding[] = {
            {"menu1right", "right", 3},
            {"controlno", "lastid", 0}, {"controlno", "salesno_1", 1}, {"controlno", "salesno_2", 2},
            {"controlno", "purchaseno_1", 3}, {"controlno", "purchaseno_2", 4}, {"controlno", "stockno_1", 5},
            {"controlno", "stockno_2", 6},
            {"purchase", "purchaseid", 0}, {"purchase", "no", 1}, {"purchase", "quantitysum", 10}, {"purchase", "amountsum", 11},
            {"purchasedetail", "purchaseid", 0}, {"purchasedetail", "goodsid", 1}, {"purchasedetail", "colorno", 2},
            {"purchasedetail", "boxqty", 6}, {"purchasedetail", "x_1", 7}, {"purchasedetail", "x_8", 14},
            {"purchasedetail", "quantity", 15}, {"purchasedetail", "unitprice", 16}, {"purchasedetail", "amount", 17},
            {"purchasedetail", "sizeindex", 19}, {"purchasedetail", "brand", 20}, {"purchasedetail", "kind", 21},
            {"stockdetail", "goodsid", 1}, {"stockdetail", "x_1", 7}, {"stockdetail", "quantity", 15}, {"stockdetail", "kind", 21},
            {"stockmovedetail", "band", 20}, {"stocktakingdetail", "band", 20},
            {"sales", "salesid", 0}, {"sales", "no", 2}, {"sales", "quantitysum", 7}, {"sales", "discountsum", 8}, {"sales", "amountsum", 9},
            {"salesdetail", "quantity", 15}, {"salesdetail", "unitprice", 16}, {"salesdetail", "discountrate", 17},
            {"salesdetail", "amount", 20}, {"salesdetail", "sizeindex", 22}, {"salesdetail", "brand", 23}, {"salesdetail", "kind", 24},
            {"paymentdetail", "paymentamount", 8}, {"paymentdetail", "prepaymentamount", 9}, {"paymentdetail", "memo", 14},
            {"paymentdetail", "usedflag", 15},
            {"paymentinvoice", "paymentinvoiceid", 0}, {"paymentinvoice", "apamount", 3}, {"paymentinvoice", "purchaseid", 8},
            {"receival", "receivalamount", 8}, {"receival", "receivalendflag", 16},
            {"receivalinvoice", "aramount", 3}, {"receivalinvoice", "salesid", 8},
        };
        for (const Pos &p : binding) {
            const QStringList cols = dialect.liveColumns(d, QString::fromUtf8(p.table));
            QVERIFY2(cols.size() > p.position, p.table);
            QCOMPARE(cols.at(p.position), QString::fromUtf8(p.column));
        }
        // The catalogue: the client reads columns 1 to 3 by position.
        QVERIFY(f.server().restore(QStringLiteral("system"), Fixture::catalogueFile()));
        QSqlDatabase sys = f.connect(QStringLiteral("system"), QStringLiteral("sys"));
        QCOMPARE(dialect.liveColumns(sys, QStringLiteral("account")),
                 (QStringList{"accountid", "accountno", "accountname", "begindate"}));
        // The template starts with every navigation key, the counters at zero and no operator.
        QCOMPARE(menuIds(d).size(), 25);
        QVERIFY(operatorNames(d).isEmpty());
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM \"controlno\"")) && q.next());
        for (int i = 0; i < 7; ++i) QCOMPARE(q.value(i).toInt(), 0);
        QVERIFY(!q.next());
    }

    void storesInputExactlyOrRefusesIt_data() { testing::addBackendRows(); }
    void storesInputExactlyOrRefusesIt()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        QSqlError e;
        QVERIFY(insertOperator(d, 1, kTricky));
        QVERIFY(insertOperator(d, 2, QStringLiteral("张三丰")));
        QCOMPARE(operatorNames(d), (QStringList{kTricky, QStringLiteral("张三丰")}));
        // Duplicate key, missing value and over-long text are told apart.
        QVERIFY(!insertOperator(d, 1, QStringLiteral("again"), {}, &e));
        QCOMPARE(db::classify(e), db::ErrorKind::KeyViolation);
        QVERIFY(!insertOperator(d, QVariant(), QStringLiteral("nobody"), {}, &e));
        QCOMPARE(db::classify(e), db::ErrorKind::MissingValue);
        QVERIFY(!insertOperator(d, 3, QString(11, u'名'), {}, &e));
        QCOMPARE(db::classify(e), db::ErrorKind::Other);
        QVERIFY(!e.text().isEmpty());
        QCOMPARE(operatorNames(d).size(), 2);
        // Ten characters fit, whatever their script.
        QVERIFY(insertOperator(d, 3, QString(10, u'名')));
    }

    void transactionGuardRollsBack_data() { testing::addBackendRows(); }
    void transactionGuardRollsBack()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        {
            db::TransactionGuard outer(d);
            QVERIFY(outer.isActive());
            QVERIFY(insertOperator(d, 1, QStringLiteral("kept")));
            {
                db::TransactionGuard inner(d);
                QVERIFY(insertOperator(d, 2, QStringLiteral("undone")));
            }  // inner rolled back
            QVERIFY(outer.commit());
        }
        {
            db::TransactionGuard tx(d);
            QVERIFY(insertOperator(d, 3, QStringLiteral("lost")));
        }  // no commit
        QCOMPARE(operatorNames(d), QStringList{QStringLiteral("kept")});
    }

    void backupAndRestoreRoundTrip_data() { testing::addBackendRows(); }
    void backupAndRestoreRoundTrip()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("abc001bk_data"));
        QSqlDatabase d = f.accountSet(QStringLiteral("abc"));
        QVERIFY(insertOperator(d, 1, kTricky, QStringLiteral("$argon2id$x")));
        QVERIFY(f.server().backup(QStringLiteral("abc"), file));
        // A second backup to the same file replaces the first.
        QVERIFY(insertOperator(d, 2, QStringLiteral("second")));
        QVERIFY(f.server().backup(QStringLiteral("abc"), file));
        QVERIFY(insertOperator(d, 3, QStringLiteral("after")));
        d = QSqlDatabase();
        f.server().close(QStringLiteral("abc"));
        QVERIFY(f.server().restore(QStringLiteral("abc"), file));
        QSqlDatabase again = f.connect(QStringLiteral("abc"), QStringLiteral("again"));
        QCOMPARE(operatorNames(again), (QStringList{kTricky, QStringLiteral("second")}));
        QCOMPARE(menuIds(again).size(), 25);
        // Restoring onto a dropped database recreates it.
        again = QSqlDatabase();
        f.server().close(QStringLiteral("again"));
        QVERIFY(f.server().drop(QStringLiteral("abc")));
        QVERIFY(!f.server().exists(QStringLiteral("abc")));
        QVERIFY(f.server().restore(QStringLiteral("abc"), file));
        QVERIFY(f.server().databases().contains(QStringLiteral("abc")));
    }

    void backupMovesBetweenBackends()
    {
        if (!testing::postgresConfigured())
            QSKIP("no PostgreSQL server configured");
        QTemporaryDir dir;
        const QString fromSqlite = dir.filePath(QStringLiteral("a"));
        const QString fromPostgres = dir.filePath(QStringLiteral("b"));
        {
            Fixture lite(QStringLiteral("sqlite"));
            QSqlDatabase d = lite.accountSet(QStringLiteral("move"));
            QVERIFY(insertOperator(d, 1, kTricky));
            QSqlQuery q(d);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\", \"amountsum\", \"date\", \"auditflag\") VALUES (7, '00000001', 1234.56, '2004-02-01 10:30:00.000', 1)")));
            QVERIFY(lite.server().backup(QStringLiteral("move"), fromSqlite));
        }
        {
            Fixture pg(QStringLiteral("postgres"));
            QVERIFY(pg.server().restore(QStringLiteral("move"), fromSqlite));
            QSqlDatabase d = pg.connect(QStringLiteral("move"), QStringLiteral("pgmove"));
            QCOMPARE(operatorNames(d), QStringList{kTricky});
            QSqlQuery q(d);
            QVERIFY(q.exec(QStringLiteral("SELECT \"amountsum\", \"date\", \"auditflag\" FROM \"purchase\"")) && q.next());
            QCOMPARE(Money::fromVariant(q.value(0)).toDecimalString(), QStringLiteral("1234.5600"));
            QCOMPARE(q.value(1).toDateTime(), QDateTime(QDate(2004, 2, 1), QTime(10, 30)));
            QCOMPARE(q.value(2).toBool(), true);
            q.finish();
            q = QSqlQuery();
            d = QSqlDatabase();
            pg.server().close(QStringLiteral("pgmove"));
            QVERIFY(pg.server().backup(QStringLiteral("move"), fromPostgres));
        }
        Fixture lite(QStringLiteral("sqlite"));
        QVERIFY(lite.server().restore(QStringLiteral("back"), fromPostgres));
        QSqlDatabase d = lite.connect(QStringLiteral("back"), QStringLiteral("back"));
        QCOMPARE(operatorNames(d), QStringList{kTricky});
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("SELECT \"amountsum\", \"date\" FROM \"purchase\"")) && q.next());
        QCOMPARE(Money::fromVariant(q.value(0)).toDecimalString(), QStringLiteral("1234.5600"));
        QCOMPARE(db::SqlDialect::sqlite().fromDb(q.value(1), schema::ColumnType::DateTime).toDateTime(),
                 QDateTime(QDate(2004, 2, 1), QTime(10, 30)));
    }

    void failingRestoreKeepsTheDatabase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("damage");
        for (const QString &b : testing::backends())
            for (const char *damage : {"missing", "garbage", "truncated", "foreign"})
                QTest::newRow(qPrintable(b + u' ' + QLatin1String(damage))) << b << QString::fromLatin1(damage);
    }
    void failingRestoreKeepsTheDatabase()
    {
        QFETCH(QString, backend);
        QFETCH(QString, damage);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good"));
        const QString bad = dir.filePath(QStringLiteral("bad"));
        QSqlDatabase d = f.accountSet(QStringLiteral("keep"));
        QVERIFY(insertOperator(d, 1, QStringLiteral("keeper")));
        QVERIFY(f.server().backup(QStringLiteral("keep"), good));
        QVERIFY(insertOperator(d, 2, QStringLiteral("newer")));
        d = QSqlDatabase();
        f.server().close(QStringLiteral("keep"));
        if (damage == u"garbage") {
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(8192, '\x5a'));
        } else if (damage == u"truncated") {
            QFile in(good);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(in.read(in.size() / 2));
        } else if (damage == u"foreign") {
            QVERIFY(db::writeEmptyBackupFile(schema::catalogue(), bad));  // a catalogue is no account set... but restorable
            QFile::remove(bad);
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(bad);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        }
        QVERIFY(!f.server().restore(QStringLiteral("keep"), bad));
        QSqlDatabase after = f.connect(QStringLiteral("keep"), QStringLiteral("after"));
        QCOMPARE(operatorNames(after), (QStringList{QStringLiteral("keeper"), QStringLiteral("newer")}));
    }

    void databasesInUseAreNotDropped_data() { testing::addBackendRows(); }
    void databasesInUseAreNotDropped()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        f.accountSet(QStringLiteral("busy"));
        QVERIFY(!f.server().drop(QStringLiteral("busy")));
        QVERIFY(f.server().exists(QStringLiteral("busy")));
        // Restoring over it is refused too, and changes nothing.
        QVERIFY(!f.server().restore(QStringLiteral("busy"), Fixture::templateFile()));
        f.server().close(QStringLiteral("busy"));
        QVERIFY(f.server().drop(QStringLiteral("busy")));
        QVERIFY(!f.server().exists(QStringLiteral("busy")));
    }

    void namesAreChecked_data() { testing::addBackendRows(); }
    void namesAreChecked()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        for (const char *bad : {"../etc", "a b", "x'y", "", "1abc", "abc;drop", "名字"})
            QVERIFY2(!f.server().create(QString::fromUtf8(bad)), bad);
        QVERIFY(f.server().create(QStringLiteral("ABC123")));
        QVERIFY(!f.server().create(QStringLiteral("ABC123")));
        QVERIFY(f.server().databases().contains(QStringLiteral("ABC123")));
        QVERIFY(db::DbServer::now(f.connect(QStringLiteral("ABC123"), QStringLiteral("n"))).isValid());
    }
};

QTEST_GUILESS_MAIN(TestDbServer)
#include "tst_dbserver.moc"
