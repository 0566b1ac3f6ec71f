/*
 * Checks DbServer and its helpers against each backend, usually once per row that
 * testing::addBackendRows or testing::backends adds. It covers column layout, exact storage and
 * error kinds, TransactionGuard nesting, backup and restore, moves between SQLite and PostgreSQL,
 * refusal of damaged or tampered backups, upgrades on open, writers during a restore, recovery
 * after a killed restore, disk errors, file permissions and name checks. Fixture supplies the
 * server and account sets, and small helpers read operators (clientright), menus and passwords
 * back with plain SQL. RawFile opens a backup as a bare SQLite file so a case can alter it before
 * restoring, ServerAdmin queries the PostgreSQL maintenance database, and SmallDisk mounts a tiny
 * tmpfs. main doubles as the entry for child processes: when DURORA_TEST_WRITER or
 * DURORA_TEST_RESTORER is set, it runs one writer or restorer instead of the tests, so cases can
 * race against, or kill, a separate process.
 */
#include "platform/db/BackupFile.h"
#include "platform/db/DbServer.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"
#include "tests/support/TestFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <optional>
#include <QTemporaryDir>
#include <QTest>

using testing::Fixture;

namespace {

// Fits the 10-character operator name.
const QString kTricky = QStringLiteral("O'B\\\"王\";-");

// Sends the id through the dialect as an integer for clientid and as text for "no", and stores
// superflag as the dialect's true. Values are bound, never spliced into the SQL. When error is
// given, a failure stays quiet and is reported there; otherwise it is logged. A null id reaches
// the insert as a null clientid.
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

// Ordered by clientid, so cases can compare whole lists in id order. A failed query gives an empty
// list.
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


// A backup of a set holding operator 1 "keeper", as a raw SQLite file the
// cases then tamper with.
// The stock table as versions before 2 had it, with a note of their own.
const char *const kOlderStock[] = {
    "DROP INDEX stock_source",
    "ALTER TABLE stock DROP COLUMN sourceid",
    "ALTER TABLE stock DROP COLUMN sourcetable",
    "INSERT INTO stock (stockid, no, salesorderno, direction, auditflag) VALUES (7, '7', '采购收货单00000001', 1, true)",
};

// Returns "(none)" when the row is missing or the column does not exist, which keeps such cases
// apart from the "?" that an upgrade writes.
QString sourceOf(QSqlDatabase d, qint64 stockId)
{
    QSqlQuery q(d);
    q.prepare(QStringLiteral("SELECT \"sourcetable\" FROM \"stock\" WHERE \"stockid\" = ?"));
    q.addBindValue(stockId);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(none)");
}

// Each instance registers its own connection, "raw-1", "raw-2" and so on, from the shared counter,
// so several can coexist. The constructor opens the file and the destructor closes the connection
// and removes its name.
struct RawFile {
    explicit RawFile(const QString &file) : name(QStringLiteral("raw-%1").arg(++counter))
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        d.open();
    }
    ~RawFile()
    {
        // Passing false looks up the connection without reopening it. It is closed before its name
        // is removed.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Values are bound in order. A failure is logged with its statement, and the result is true
    // only when the query reports no error.
    bool exec(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(statement);
        for (const QVariant &v : values) q.addBindValue(v);
        if (!q.exec()) qWarning() << statement << q.lastError().text();
        return q.lastError().type() == QSqlError::NoError;
    }
    QString name;
    static inline int counter = 0;
};

QString passwordOf(QSqlDatabase d, int id)
{
    QSqlQuery q(d);
    q.prepare(QStringLiteral("SELECT \"password\" FROM \"clientright\" WHERE \"clientid\" = ?"));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Returns -1 when the query fails or yields no row, so it cannot be mistaken for a real count of
// zero.
int countOf(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}


// What a database holds besides rows: tables, columns with their types and
// constraints, indexes, triggers and views.
QStringList structureOf(QSqlDatabase d)
{
    QStringList out;
    QSqlQuery q(d);
    // SQLite keeps each object's CREATE statement in sqlite_master. Comparing type, name and SQL
    // therefore covers tables, columns with types and constraints, indexes, triggers and views at
    // once.
    if (db::SqlDialect::of(d).isSqlite()) {
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (q.next()) out << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        return out;
    }
    // On PostgreSQL each column is listed with its type, nullability and maximum length, using 0
    // where the type has none, in table and position order.
    q.exec(QStringLiteral("SELECT table_name, column_name, data_type, is_nullable, coalesce(character_maximum_length, 0) "
                          "FROM information_schema.columns WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position"));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 5; ++i) row << q.value(i).toString();
        out << row.join(u' ');
    }
    // Triggers, views and indexes with their definitions follow, sorted on the text, so two
    // databases compare line by line.
    q.exec(QStringLiteral("SELECT 'trigger ' || trigger_name FROM information_schema.triggers WHERE trigger_schema = current_schema() "
                          "UNION ALL SELECT 'view ' || table_name FROM information_schema.views WHERE table_schema = current_schema() "
                          "UNION ALL SELECT 'index ' || indexname || ' ' || indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

// clientright rebuilt with its key stored as text and an extra column.
const char *const kRebuiltOperators[] = {
    "CREATE TABLE t2 AS SELECT * FROM clientright",
    "DROP TABLE clientright",
    "CREATE TABLE clientright (clientid TEXT NOT NULL, no VARCHAR(10), clientname VARCHAR(10), password VARCHAR(200), "
    "usedflag BOOLEAN, unauditflag BOOLEAN, superflag BOOLEAN, department VARCHAR(10), groupid BIGINT, oversellflag BOOLEAN, evil TEXT NOT NULL, PRIMARY KEY (clientid))",
    "INSERT INTO clientright SELECT CAST(clientid AS TEXT), no, clientname, password, usedflag, unauditflag, superflag, department, groupid, "
    "oversellflag, 'x' FROM t2",
    "DROP TABLE t2",
};

// A set of `rows` extra operators backed up to file: large enough that a
// restore of it takes a while.
void bigBackup(Fixture &f, const QString &file, int rows)
{
    // Inserts ids 100 to 100 + rows − 1 in one transaction. For example, rows = 40000 gives ids
    // 100 to 40099. Any failure stops the whole run with qFatal, since every later step depends on
    // the file.
    QSqlDatabase big = f.accountSet(QStringLiteral("big"));
    {
        db::TransactionGuard tx(big);
        QSqlQuery q(big);
        q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\") VALUES (?, ?, ?)"));
        for (int i = 100; i < 100 + rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QString::number(i));
            q.bindValue(2, QString::number(i));
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        if (!tx.commit())
            qFatal("commit");
    }
    if (!f.server().backup(QStringLiteral("big"), file))
        qFatal("backup");
    // The local handle is released before the server closes the connection named big, and that
    // close comes after the backup.
    big = QSqlDatabase();
    f.server().close(QStringLiteral("big"));
}

// A session on the server's maintenance database, where restores hold a set's name.
struct ServerAdmin {
    // Opens the maintenance database "postgres" with the fixture's host, port and user. Each
    // instance gets its own connection name from the counter. Constructor and destructor pair up
    // as in RawFile.
    explicit ServerAdmin(const Fixture &f) : name(QStringLiteral("admin-%1").arg(++counter))
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        d.setHostName(f.choice().host);
        d.setPort(f.choice().port);
        d.setUserName(f.choice().user);
        d.setDatabaseName(QStringLiteral("postgres"));
        d.open();
    }
    ~ServerAdmin()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Binds one text argument. A failed query or an empty result gives an invalid QVariant, which
    // has() reads as 0 and acceptsConnections() as false.
    QVariant value(const QString &sql, const QString &argument) const
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(sql);
        q.addBindValue(argument);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
    bool has(const QString &database) const
    {
        return value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), database).toInt() > 0;
    }
    bool acceptsConnections(const QString &database) const
    {
        return value(QStringLiteral("SELECT datallowconn FROM pg_database WHERE datname = ?"), database).toBool();
    }
    QString name;
    static inline int counter = 0;
};

// The restore of `name` has begun to fill its scratch copy.
bool restoreUnderWay(const Fixture &f, const QString &name)
{
    // A restore fills a scratch copy: on SQLite the file "<name>.sqlite.restore" in the data
    // folder, and on PostgreSQL a database named prefix + name + "__restore". Its existence is the
    // signal checked here, with a fresh ServerAdmin on each call.
    if (f.backend() == u"sqlite")
        return QFileInfo::exists(QDir(f.choice().dataDir).filePath(name + QStringLiteral(".sqlite.restore")));
    return ServerAdmin(f).has(f.choice().databasePrefix + name + QStringLiteral("__restore"));
}

bool waitForRestore(const Fixture &f, const QString &name, const QProcess *restorer = nullptr)
{
    // Polls every 5 ms for up to 60 s. When a restorer process is given and has already ended, it
    // gives up at once instead of waiting out the minute.
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(5)) {
        if (restoreUnderWay(f, name))
            return true;
        if (restorer && restorer->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// A tiny file system of the test's own, where the machine lets it mount one.
struct SmallDisk {
    // Mounts a tmpfs of the given size, such as "8m", on the temporary directory. mounted stays
    // false when mount fails, for example without root, and cases then skip.
    explicit SmallDisk(const QString &size)
    {
        mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir.path()})
                  == 0;
    }
    ~SmallDisk()
    {
        // The lazy unmount (-l) detaches even while files on it are still open. It runs in the
        // destructor body, before the QTemporaryDir member removes the directory.
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir.path()});
    }
    // Remounts read-only in place, so files written before stay readable.
    bool remountReadOnly() const
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), dir.path()}) == 0;
    }
    // Takes every byte left, so the next write finds the disk full.
    void fill() const
    {
        // Writes 64 KiB blocks, then single bytes, until a write or flush comes up short. The
        // flush after each write makes the data reach the disk, so a full disk cannot hide behind
        // the buffer.
        QFile filler(QDir(dir.path()).filePath(QStringLiteral("filler")));
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {}
    }
    // Gives the full path of a file inside the mounted directory.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
    // Read by cases to decide whether to skip, and by the destructor to decide whether to unmount.
    bool mounted = false;
};

}  // namespace

class TestDbServer : public QObject {
    Q_OBJECT
private slots:
    // The _data slots add one row per available backend, and the test slot fetches it as
    // "backend".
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
            // The live column order must match the schema's order exactly, table by table.
            QCOMPARE(dialect.liveColumns(d, t.name), expected);
        }
        // Positions that rows are copied and read by; they must never move.
        struct Pos { const char *table; const char *column; int position; };
        // Each entry names a table, a column and the zero-based position where it must sit.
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
            // Checks the column count first, so at() cannot run past the end. The failure message
            // names the table.
            QVERIFY2(cols.size() > p.position, p.table);
            QCOMPARE(cols.at(p.position), QString::fromUtf8(p.column));
        }
        // The catalogue: the client reads columns 1 to 3 by position.
        QVERIFY(f.server().restore(QStringLiteral("system"), Fixture::catalogueFile()));
        QSqlDatabase sys = f.connect(QStringLiteral("system"), QStringLiteral("sys"));
        QCOMPARE(dialect.liveColumns(sys, QStringLiteral("account")),
                 (QStringList{"accountid", "accountno", "accountname", "begindate"}));
        // A new set records the schema's current version.
        QCOMPARE(dialect.schemaVersion(d), schema::accountSet().version);
        // The template starts with every navigation key, the counters at zero and no operator.
        QCOMPARE(menuIds(d).size(), 26);
        QVERIFY(operatorNames(d).isEmpty());
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM \"controlno\"")) && q.next());
        // The first seven columns of the single controlno row (lastid and the six number counters
        // in the list above) are all zero, and no second row exists.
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
        // The name holds quote characters, a backslash, a semicolon and a non-ASCII character, and
        // must come back unchanged.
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
        // None of the refused inserts left a row behind.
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
            // The outer guard starts a transaction, and the inner guard on the same connection
            // nests inside it.
            db::TransactionGuard outer(d);
            QVERIFY(outer.isActive());
            QVERIFY(insertOperator(d, 1, QStringLiteral("kept")));
            {
                db::TransactionGuard inner(d);
                QVERIFY(insertOperator(d, 2, QStringLiteral("undone")));
            }  // inner rolled back
            // The inner guard ended without commit. The final list shows that only row 2 was
            // undone and the outer commit still kept row 1.
            QVERIFY(outer.commit());
        }
        {
            // A guard destroyed without commit rolls back, so row 3 is never stored.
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
        // Backing up again to the same path overwrites the file, so the restore below holds rows 1
        // and 2 but not row 3, which came later.
        QVERIFY(f.server().backup(QStringLiteral("abc"), file));
        // A second backup to the same file replaces the first.
        QVERIFY(insertOperator(d, 2, QStringLiteral("second")));
        QVERIFY(f.server().backup(QStringLiteral("abc"), file));
        QVERIFY(insertOperator(d, 3, QStringLiteral("after")));
        // The handle is dropped before closing "abc", since restoring over a set that is still
        // open is refused (see databasesInUseAreNotDropped).
        d = QSqlDatabase();
        f.server().close(QStringLiteral("abc"));
        QVERIFY(f.server().restore(QStringLiteral("abc"), file));
        QSqlDatabase again = f.connect(QStringLiteral("abc"), QStringLiteral("again"));
        QCOMPARE(operatorNames(again), (QStringList{kTricky, QStringLiteral("second")}));
        QCOMPARE(menuIds(again).size(), 26);
        // Restoring onto a dropped database recreates it.
        again = QSqlDatabase();
        f.server().close(QStringLiteral("again"));
        QVERIFY(f.server().drop(QStringLiteral("abc")));
        QVERIFY(!f.server().exists(QStringLiteral("abc")));
        QVERIFY(f.server().restore(QStringLiteral("abc"), file));
        QVERIFY(f.server().databases().contains(QStringLiteral("abc")));
    }

    // Runs only when a PostgreSQL server is configured, since it needs both backends.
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
            // The date goes in as text with milliseconds and the flag as the integer 1, as SQLite
            // stores them. After the move to PostgreSQL they must read back as a datetime and a
            // bool.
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
            // The amount keeps four decimal places through the move: 1234.56 becomes "1234.5600".
            QCOMPARE(Money::fromVariant(q.value(0)).toDecimalString(), QStringLiteral("1234.5600"));
            QCOMPARE(q.value(1).toDateTime(), QDateTime(QDate(2004, 2, 1), QTime(10, 30)));
            QCOMPARE(q.value(2).toBool(), true);
            // The query and the handle are both released before "pgmove" is closed, ahead of
            // backing up the same set again.
            q.finish();
            q = QSqlQuery();
            d = QSqlDatabase();
            pg.server().close(QStringLiteral("pgmove"));
            QVERIFY(pg.server().backup(QStringLiteral("move"), fromPostgres));
        }
        Fixture lite(QStringLiteral("sqlite"));
        // The PostgreSQL backup is restored into SQLite under a new name, "back".
        QVERIFY(lite.server().restore(QStringLiteral("back"), fromPostgres));
        QSqlDatabase d = lite.connect(QStringLiteral("back"), QStringLiteral("back"));
        QCOMPARE(operatorNames(d), QStringList{kTricky});
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("SELECT \"amountsum\", \"date\" FROM \"purchase\"")) && q.next());
        QCOMPARE(Money::fromVariant(q.value(0)).toDecimalString(), QStringLiteral("1234.5600"));
        // SQLite hands back the stored date value itself, so the SQLite dialect's fromDb turns it
        // into a datetime before the comparison.
        QCOMPARE(db::SqlDialect::sqlite().fromDb(q.value(1), schema::ColumnType::DateTime).toDateTime(),
                 QDateTime(QDate(2004, 2, 1), QTime(10, 30)));
    }

    // One row for each backend and damage pair.
    void failingRestoreKeepsTheDatabase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("damage");
        for (const QString &b : testing::backends())
            for (const char *damage : {"missing", "garbage", "truncated", "foreign"})
                QTest::newRow(qPrintable(b + u' ' + QLatin1String(damage))) << b << QString::fromLatin1(damage);
    }
    // The good backup holds only "keeper". "newer" is added after it, so a refused restore must
    // leave both rows.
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
        // For "missing" nothing is written, so no file exists at that path.
        if (damage == u"garbage") {
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // 8192 copies of a single byte value, which no database reader accepts.
            out.write(QByteArray(8192, '\x5a'));
        } else if (damage == u"truncated") {
            QFile in(good);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The first half of a real backup.
            out.write(in.read(in.size() / 2));
        } else if (damage == u"foreign") {
            QVERIFY(db::writeEmptyBackupFile(schema::catalogue(), bad));  // a catalogue is no account set... but restorable
            // The catalogue backup is deleted and replaced by a plain SQLite file holding one
            // unrelated table. The restore gets a readable database that is not an account set.
            QFile::remove(bad);
            // This private connection is opened, closed and removed here, so no handle to the file
            // outlasts this branch.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(bad);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        }
        // Every kind of damage is refused, and the live set keeps both rows.
        QVERIFY(!f.server().restore(QStringLiteral("keep"), bad));
        QSqlDatabase after = f.connect(QStringLiteral("keep"), QStringLiteral("after"));
        QCOMPARE(operatorNames(after), (QStringList{QStringLiteral("keeper"), QStringLiteral("newer")}));
    }

    void restoreTakesOnlyWhatTheSchemaKnows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("tamper");
        // Operators after the restore; empty: refused, and the message holds `refusal`.
        QTest::addColumn<int>("operators");
        QTest::addColumn<QString>("refusal");
        struct Case { const char *tamper; int operators; const char *refusal; };
        // For the pending case, 40 also sets how many rows the log writes: keeper plus ids 2 to
        // 40.
        const Case cases[] = {
            {"none", 1, ""},
            {"trigger", 1, ""},
            {"view", 1, ""},
            {"foreign table", 1, ""},
            {"text key and extra required column", 1, ""},
            {"text key that is no number", 0, "clientid"},
            {"words in an amount", 0, "amountsum"},
            {"nul in a name", 0, "无效字符"},
            {"newer version", 0, "版本"},
            {"older version", 1, ""},
            {"written before versions", 1, ""},
            {"version 1, before the barcodes", 1, ""},
            {"version 1 without its goods", 0, "货品"},
            {"pending write-ahead log", 40, ""},
        };
        for (const QString &b : testing::backends())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(b + u' ' + QString::fromUtf8(c.tamper)))
                    << b << QString::fromUtf8(c.tamper) << c.operators << QString::fromUtf8(c.refusal);
    }
    void restoreTakesOnlyWhatTheSchemaKnows()
    {
        QFETCH(QString, backend);
        QFETCH(QString, tamper);
        QFETCH(int, operators);
        QFETCH(QString, refusal);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bk"));
        {
            // The source set holds "keeper" with a password and is backed up. The target holds
            // "before" at id 1, so the result shows whether the restore replaced it.
            QSqlDatabase src = f.accountSet(QStringLiteral("src"));
            QVERIFY(insertOperator(src, 1, QStringLiteral("keeper"), QStringLiteral("$argon2id$x")));
            QVERIFY(f.server().backup(QStringLiteral("src"), file));
            QVERIFY(insertOperator(f.accountSet(QStringLiteral("target")), 1, QStringLiteral("before")));
        }
        f.server().close(QStringLiteral("target"));
        // Kept in an optional so the raw connection can be closed before the restore, or, for the
        // pending case, kept open during it.
        std::optional<RawFile> raw(std::in_place, file);
        QStringList statements;
        QVariantList values;
        if (tamper == u"trigger")
            statements << QStringLiteral("CREATE TRIGGER blank AFTER INSERT ON purchase BEGIN UPDATE clientright SET password = ''; END");
        else if (tamper == u"view")
            statements << QStringLiteral("CREATE VIEW everyone AS SELECT * FROM clientright");
        else if (tamper == u"foreign table")
            statements << QStringLiteral("CREATE TABLE junk (x BLOB NOT NULL)") << QStringLiteral("INSERT INTO junk VALUES (zeroblob(100000))");
        else if (tamper.startsWith(u"text key")) {
            // Rebuilds clientright with a text key and an extra NOT NULL column. The restore must
            // still accept it and bring back the schema's own layout.
            for (const char *sql : kRebuiltOperators) statements << QString::fromUtf8(sql);
            // With the key set to a word, no number can be made of it, and the refusal must name
            // clientid.
            if (tamper.endsWith(u"no number"))
                statements << QStringLiteral("UPDATE clientright SET clientid = 'one'");
        } else if (tamper == u"words in an amount")
            statements << QStringLiteral("INSERT INTO purchase (purchaseid, no, amountsum) VALUES (5, '1', 'lots')");
        else if (tamper == u"nul in a name") {
            statements << QStringLiteral("UPDATE clientright SET clientname = ?");
            // Six UTF-16 units with a NUL in the middle, so the name passes through as one value
            // with an embedded zero.
            values << QString::fromUtf16(u"ke\0per", 6);
        } else if (tamper == u"newer version")
            statements << QStringLiteral("PRAGMA user_version = %1").arg(schema::accountSet().version + 1);
        else if (tamper == u"written before versions")
            statements << QStringLiteral("PRAGMA user_version = 0");
        else if (tamper == u"older version") {
            // Reverts stock to its older form with row 7 and marks the file as version 1. After
            // the restore, row 7's sourcetable must read "?".
            for (const char *sql : kOlderStock)
                statements << QString::fromUtf8(sql);
            statements << QStringLiteral("PRAGMA user_version = 1");
        }
        else if (tamper.startsWith(u"version 1")) {
            // A version-1 file without barcode is accepted and gets the table added. Dropping the
            // goods table as well makes it refused.
            statements << QStringLiteral("DROP TABLE barcode") << QStringLiteral("PRAGMA user_version = 1");
            if (tamper.endsWith(u"goods"))
                statements << QStringLiteral("DROP TABLE \"货品\"");
        }
        else if (tamper.startsWith(u"pending")) {
            // Committed, but still in the log: the writer has not closed the file.
            statements << QStringLiteral("PRAGMA journal_mode=WAL") << QStringLiteral("PRAGMA wal_autocheckpoint=0");
            for (int i = 2; i <= operators; ++i)
                statements << QStringLiteral("INSERT INTO clientright (clientid, no, clientname) VALUES (%1, '%1', 'w%1')").arg(i);
        }
        for (const QString &sql : std::as_const(statements))
            QVERIFY(raw->exec(sql, sql.contains(u'?') ? values : QVariantList()));
        // Only the pending case keeps the connection open, and the "-wal" file must exist before
        // the restore.
        if (!tamper.startsWith(u"pending"))
            raw.reset();
        else
            QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));

        const db::Result r = f.server().restore(QStringLiteral("target"), file);
        // Closed after the restore in every case. This has no effect unless the connection was
        // still open.
        raw.reset();
        QSqlDatabase after = f.connect(QStringLiteral("target"), QStringLiteral("after"));
        if (operators == 0) {
            QVERIFY(!r);
            QVERIFY2(r.message().contains(refusal), qPrintable(r.message()));
            // A refused restore leaves the target exactly as it was, holding only "before".
            QCOMPARE(operatorNames(after), QStringList{QStringLiteral("before")});
            return;
        }
        QVERIFY2(r, qPrintable(r.message()));
        // operatorNames sorts by id, so keeper (id 1) leads.
        QCOMPARE(operatorNames(after).size(), operators);
        QCOMPARE(operatorNames(after).first(), QStringLiteral("keeper"));
        // Nothing but the schema's own tables, columns, keys and indexes.
        QSqlDatabase fresh = f.accountSet(QStringLiteral("fresh"));
        // The restored set has exactly the structure of a fresh one, so no trigger, view, extra
        // table, extra column or text key survives.
        QCOMPARE(structureOf(after), structureOf(fresh));
        QCOMPARE(db::SqlDialect::of(after).schemaVersion(after), schema::accountSet().version);
        // The set still saves, numbers and keeps its administrator's password.
        QVERIFY(insertOperator(after, operators + 1, QStringLiteral("next")));
        QCOMPARE(countOf(after, QStringLiteral("SELECT MAX(\"clientid\") FROM \"clientright\"")), operators + 1);
        QSqlQuery q(after);
        // An insert into purchase must succeed and leave the password unchanged, which would fail
        // if the tampered trigger had survived.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO \"purchase\" (\"purchaseid\", \"no\") VALUES (1, '1')")));
        QCOMPARE(passwordOf(after, 1), QStringLiteral("$argon2id$x"));
        if (tamper == u"older version")
            QCOMPARE(sourceOf(after, 7), QStringLiteral("?"));
    }

    // A set made before the stock notes named their documents is brought up
    // to date when it is opened: the columns come, older notes read "?".
    void olderSetIsUpgradedWhenOpened_data() { testing::addBackendRows(); }
    void olderSetIsUpgradedWhenOpened()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        {
            QSqlDatabase d = f.accountSet(QStringLiteral("old"));
            QSqlQuery q(d);
            // Brings the live set back to the older stock layout with its row 7, then marks it as
            // version 1.
            for (const char *sql : kOlderStock)
                QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(db::SqlDialect::of(d).schemaVersionStatement(d, 1)));
            QCOMPARE(db::SqlDialect::of(d).schemaVersion(d), 1);
        }
        f.server().close(QStringLiteral("old"));
        // Connecting again under a new name runs the upgrade: the current version, the schema's
        // stock columns, and "?" in the new column for row 7.
        QSqlDatabase d = f.connect(QStringLiteral("old"), QStringLiteral("again"));
        const db::SqlDialect &dialect = db::SqlDialect::of(d);
        QCOMPARE(dialect.schemaVersion(d), schema::accountSet().version);
        QStringList expected;
        for (const schema::Column &c : schema::accountSet().table(QStringLiteral("stock"))->columns)
            expected << c.name;
        QCOMPARE(dialect.liveColumns(d, QStringLiteral("stock")), expected);
        QCOMPARE(sourceOf(d, 7), QStringLiteral("?"));
        // A second program opening it finds nothing left to do.
        QSqlDatabase second = f.connect(QStringLiteral("old"), QStringLiteral("second"));
        QCOMPARE(dialect.liveColumns(second, QStringLiteral("stock")), expected);
        QSqlQuery q(d);
        // The added columns take values.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO \"stock\" (\"stockid\", \"sourcetable\", \"sourceid\") VALUES (8, 'purchase', 3)")));
    }

    // A set of version 1 opened by this program gets the tables added since,
    // keeps its rows, and records the current version; a newer one is refused.
    void olderSetIsUpgradedOnOpen_data() { testing::addBackendRows(); }
    void olderSetIsUpgradedOnOpen()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        {
            QSqlDatabase old = f.accountSet(QStringLiteral("old"));
            QVERIFY(insertOperator(old, 1, QStringLiteral("keeper")));
            QSqlQuery q(old);
            // Dropping barcode and marking version 1 gives a set as it was before barcodes
            // existed.
            QVERIFY(q.exec(QStringLiteral("DROP TABLE \"barcode\"")));
            QVERIFY(q.exec(db::SqlDialect::of(old).schemaVersionStatement(old, 1)));
            QVERIFY(!db::SqlDialect::of(old).liveTables(old).contains(QStringLiteral("barcode")));
        }
        f.server().close(QStringLiteral("old"));
        // The connect upgrades it: the current version, operators kept, and the same structure as
        // a fresh set.
        QSqlDatabase upgraded = f.connect(QStringLiteral("old"), QStringLiteral("upgraded"));
        QCOMPARE(db::SqlDialect::of(upgraded).schemaVersion(upgraded), schema::accountSet().version);
        QCOMPARE(operatorNames(upgraded), QStringList{QStringLiteral("keeper")});
        QSqlDatabase fresh = f.accountSet(QStringLiteral("fresh"));
        QCOMPARE(structureOf(upgraded), structureOf(fresh));
        {
            QSqlQuery q(upgraded);
            // The re-created barcode table accepts rows.
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO \"barcode\" (\"barcode\", \"goodsid\", \"colorno\", \"sizeno\") VALUES ('2000000000015', 'A', '01', 1)")),
                     qPrintable(q.lastError().text()));
            // A set written by a newer program is not opened.
            QVERIFY(q.exec(db::SqlDialect::of(upgraded).schemaVersionStatement(upgraded, schema::accountSet().version + 1)));
        }
        upgraded = QSqlDatabase();
        f.server().close(QStringLiteral("upgraded"));
        // The open is refused with a message containing the version word.
        const db::Result r = f.server().open(QStringLiteral("old"), QStringLiteral("newer")).result();
        QVERIFY(!r);
        QVERIFY2(r.message().contains(QStringLiteral("版本")), qPrintable(r.message()));
        // The failed open leaves no connection registered under "newer".
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("newer")));
    }

    void writerDuringRestoreLosesNothing_data() { testing::addBackendRows(); }
    void writerDuringRestoreLosesNothing()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big"));
        // 40000 rows keep the restore running long enough for the writer to arrive during it.
        constexpr int rows = 40000;
        bigBackup(f, file, rows);
        // The target set must exist and be closed before it can be restored over.
        f.accountSet(QStringLiteral("live"));
        f.server().close(QStringLiteral("live"));
        db::Result restored;
        // The lambda writes restored by reference, and it is read only after wait() has joined the
        // thread.
        std::unique_ptr<QThread> restore(QThread::create([&] { restored = f.server().restore(QStringLiteral("live"), file); }));
        restore->start();
        // The writer comes while the set is being refilled.
        QVERIFY2(waitForRestore(f, QStringLiteral("live")), "the restore never began to fill the set");
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DURORA_TEST_WRITER"), QStringLiteral("live"));
        writer.setProcessEnvironment(env);
        // Starts this same executable as a child. The environment variable makes main run
        // runWriter instead of the tests.
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForFinished(60000));
        QVERIFY(restore->wait(120000));
        QVERIFY2(restored, qPrintable(restored.message()));
        const QString said = QString::fromUtf8(writer.readAllStandardOutput()).trimmed();
        QSqlDatabase after = f.connect(QStringLiteral("live"), QStringLiteral("after"));
        // However the race went, every backed-up row arrives.
        QCOMPARE(countOf(after, QStringLiteral("SELECT COUNT(*) FROM \"clientright\" WHERE \"clientid\" >= 100")), rows);
        // Either told to wait, or its row is in the restored set.
        if (said != QStringLiteral("ok")) {
            QCOMPARE(said, QStringLiteral("数据库正在恢复或删除，请稍后再试！"));
            QCOMPARE(passwordOf(after, 7), QStringLiteral("<none>"));
        } else {
            QCOMPARE(passwordOf(after, 7), QStringLiteral("written"));
        }
    }

    // A restore killed half way is cleaned up when either program next starts
    // (both call recoverInterrupted() first), or opens the set: the set takes
    // clients again with what it held, and no scratch copy is left.
    void killedRestoreIsCleanedUp_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("byStart");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + QStringLiteral(" at start"))) << b << true;
            QTest::newRow(qPrintable(b + QStringLiteral(" at open"))) << b << false;
        }
    }
    void killedRestoreIsCleanedUp()
    {
        QFETCH(QString, backend);
        QFETCH(bool, byStart);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big"));
        // 200000 rows keep the child's restore running long enough to be killed half way.
        bigBackup(f, file, 200000);
        QSqlDatabase d = f.accountSet(QStringLiteral("set"));
        QVERIFY(insertOperator(d, 1, QStringLiteral("kept")));
        d = QSqlDatabase();
        f.server().close(QStringLiteral("set"));

        QProcess restorer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is this executable running runRestorer on the set "set" from the big backup.
        env.insert(QStringLiteral("DURORA_TEST_RESTORER"), QStringLiteral("set"));
        env.insert(QStringLiteral("DURORA_TEST_RESTORE_FILE"), file);
        restorer.setProcessEnvironment(env);
        restorer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(restorer.waitForStarted());
        // The wait fails early if the child ends first, and the failure shows the child's output.
        QVERIFY2(waitForRestore(f, QStringLiteral("set"), &restorer), qPrintable(restorer.readAllStandardOutput()));
        restorer.kill();
        QVERIFY(restorer.waitForFinished(10000));

        // What the killed run left: a scratch copy, and on the server a set closed to everyone.
        const QString live = f.choice().databasePrefix + QStringLiteral("set");
        // The killed run left its scratch copy. On PostgreSQL the live database is also left
        // closed to connections.
        QVERIFY(restoreUnderWay(f, QStringLiteral("set")));
        if (backend == u"postgres")
            QVERIFY(!ServerAdmin(f).acceptsConnections(live));

        if (byStart) {
            // The server lets go of the killed run's sessions in a moment.
            QTRY_VERIFY_WITH_TIMEOUT((f.server().recoverInterrupted(), !restoreUnderWay(f, QStringLiteral("set"))), 20000);
        }
        // The connect must find the set as before, either after the start-up cleanup or doing the
        // cleanup itself when byStart is false.
        QSqlDatabase again = f.connect(QStringLiteral("set"), QStringLiteral("again"));
        QCOMPARE(operatorNames(again), QStringList{QStringLiteral("kept")});
        again = QSqlDatabase();
        f.server().close(QStringLiteral("again"));
        if (backend == u"postgres") {
            // Other tools get in again too.
            QVERIFY(ServerAdmin(f).acceptsConnections(live));
            QTRY_VERIFY_WITH_TIMEOUT((f.server().recoverInterrupted(), !restoreUnderWay(f, QStringLiteral("set"))), 20000);
        } else {
            // On SQLite the open alone removed the scratch file.
            QVERIFY(!restoreUnderWay(f, QStringLiteral("set")));
        }
        // Only the two real sets are listed, with no scratch or leftover names.
        QCOMPARE(f.server().databases(), (QStringList{QStringLiteral("big"), QStringLiteral("set")}));
    }

    // A data folder that cannot be written is said to be so, not busy.
    void readOnlyFolderIsSaidSo()
    {
        // An 8 MiB disk. The cases using it skip when it cannot be mounted.
        SmallDisk disk(QStringLiteral("8m"));
        if (!disk.mounted)
            QSKIP("cannot mount a small file system here (needs root): the read-only folder is not tried");
        Fixture f;  // the log's home
        // Only the data folder is set here, on the small disk, and the server is built from that
        // choice.
        ServerChoice choice;
        choice.dataDir = disk.path(QStringLiteral("data"));
        const QString data = choice.dataDir;
        auto server = db::DbServer::fromChoice(choice);
        QVERIFY(server->restore(QStringLiteral("ro"), Fixture::templateFile()));
        // Made read-only after the set has been written, so opening is the first thing to meet it.
        QVERIFY(disk.remountReadOnly());
        const QString text = QStringLiteral("数据文件夹 %1 是只读的，不能保存，请检查文件夹的权限！").arg(data);
        // A failed open still returns a handle, which is not open. Its result carries ReadOnly and
        // a message naming the folder.
        const db::Expected<QSqlDatabase> opened = server->open(QStringLiteral("ro"), QStringLiteral("ro"));
        QVERIFY(!opened->isOpen());
        const db::Result r = opened.result();
        QCOMPARE(r.message(), text);
        QCOMPARE(r.kind(), db::ErrorKind::ReadOnly);
        // Restoring over the set, restoring a new one and dropping are all refused with the same
        // words.
        for (const db::Result &refused : {server->restore(QStringLiteral("ro"), Fixture::templateFile()),
                                          server->restore(QStringLiteral("other"), Fixture::templateFile()),
                                          server->drop(QStringLiteral("ro"))})
            QCOMPARE(refused.message(), text);
    }

    // A full disk gets its own words, and a restore onto it keeps the old set.
    void fullDiskIsSaidSo()
    {
        // A 4 MiB disk, filled completely below.
        SmallDisk disk(QStringLiteral("4m"));
        if (!disk.mounted)
            QSKIP("cannot mount a small file system here (needs root): the full disk is not tried");
        const QString text = QStringLiteral("磁盘空间已满，数据没有保存，请清理磁盘后再试！");
        Fixture f;  // the log's home
        ServerChoice choice;
        choice.dataDir = disk.path(QStringLiteral("data"));
        auto server = db::DbServer::fromChoice(choice);
        QVERIFY(server->restore(QStringLiteral("full"), Fixture::templateFile()));
        QSqlDatabase d = server->open(QStringLiteral("full"), QStringLiteral("full")).value();
        QVERIFY(insertOperator(d, 1, QStringLiteral("kept")));
        disk.fill();
        db::Result r;
        // Up to 100 transactions of 200 rows, each with a 200-character password, stop at the
        // first failing insert or commit. For example, the rows of batch 3 get ids 1600 to 1799.
        for (int batch = 0; batch < 100 && r; ++batch) {
            db::TransactionGuard tx(d);
            QSqlQuery q(d);
            q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"password\") VALUES (?, ?, ?)"));
            for (int i = 0; i < 200 && r; ++i) {
                q.addBindValue(1000 + batch * 200 + i);
                q.addBindValue(QString::number(i));
                q.addBindValue(QString(200, u'p'));
                if (!q.exec())
                    r = db::Result::fromSqlError(q.lastError());
            }
            if (r)
                r = tx.commit();
        }
        // The disk must have run out somewhere within those batches, and the failure is classified
        // as StorageFull.
        QVERIFY2(!r, "the disk never filled");
        QCOMPARE(r.kind(), db::ErrorKind::StorageFull);
        QCOMPARE(r.message(), text);
        d = QSqlDatabase();
        server->close(QStringLiteral("full"));
        // A restore onto the full disk is refused with the same message, and the old set still
        // opens with its row.
        const db::Result restored = server->restore(QStringLiteral("full"), Fixture::templateFile());
        QCOMPARE(restored.message(), text);
        QSqlDatabase again = server->open(QStringLiteral("full"), QStringLiteral("again")).value();
        QCOMPARE(operatorNames(again), QStringList{QStringLiteral("kept")});
        again = QSqlDatabase();
        server->close(QStringLiteral("again"));
    }

    void backupsAndDataFilesArePrivate_data() { testing::addBackendRows(); }
    void backupsAndDataFilesArePrivate()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bk"));
        // A backup file already exists with group and other read bits set. The backup must leave
        // it owner-only rather than keep those bits.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        f.accountSet(QStringLiteral("abc"));
        QVERIFY(f.server().backup(QStringLiteral("abc"), file));
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
        // On SQLite the data files created by a restore must also carry no group or other bits.
        if (backend == u"sqlite") {
            QVERIFY(f.server().restore(QStringLiteral("other"), file));
            for (const QString &data : QDir(f.choice().dataDir).entryList(QDir::Files))
                QVERIFY2((QFileInfo(QDir(f.choice().dataDir).filePath(data)).permissions() & others) == 0, qPrintable(data));
        }
    }

    void interruptedSwapIsRepaired_data()
    {
        QTest::addColumn<QString>("state");
        for (const char *state : {"closed to clients", "renamed aside", "renamed aside with the new one filled", "new one in place"})
            QTest::newRow(state) << QString::fromUtf8(state);
    }
    // Each state copies what a restore that crashed at that step of swapping databases leaves on
    // the server.
    void interruptedSwapIsRepaired()
    {
        if (!testing::postgresConfigured())
            QSKIP("no PostgreSQL server configured");
        QFETCH(QString, state);
        Fixture f(QStringLiteral("postgres"));
        QSqlDatabase d = f.accountSet(QStringLiteral("swap"));
        QVERIFY(insertOperator(d, 1, QStringLiteral("old")));
        d = QSqlDatabase();
        f.server().close(QStringLiteral("swap"));
        const QString live = f.choice().databasePrefix + QStringLiteral("swap");
        {
            // What a restore that crashed at that step leaves behind.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            admin.setHostName(f.choice().host);
            admin.setPort(f.choice().port);
            admin.setUserName(f.choice().user);
            admin.setDatabaseName(QStringLiteral("postgres"));
            QVERIFY(admin.open());
            QSqlQuery q(admin);
            auto run = [&](const QString &sql) { QVERIFY2(q.exec(sql), qPrintable(q.lastError().text())); };
            const QString quoted = db::SqlDialect::quote(live);
            // Every state starts with the live database closed to connections.
            run(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(quoted));
            // The live database is renamed to "__old", so nothing holds the live name.
            if (state.startsWith(u"renamed aside"))
                run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted, db::SqlDialect::quote(live + QStringLiteral("__old"))));
            // A "__restore" copy is also created from "__old".
            if (state.endsWith(u"filled"))
                run(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(db::SqlDialect::quote(live + QStringLiteral("__restore")),
                                                                        db::SqlDialect::quote(live + QStringLiteral("__old"))));
            // Here the live name stays, and "__old" is a copy made from it.
            if (state == u"new one in place")
                run(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(db::SqlDialect::quote(live + QStringLiteral("__old")), quoted));
            if (state == u"closed to clients" || state == u"renamed aside") {
                // While the restore still runs, its lock on the name makes clients wait, then tells them why.
                run(QStringLiteral("SELECT pg_advisory_lock(hashtext('durora:%1'))").arg(live));
                const db::Expected<QSqlDatabase> during = f.server().open(QStringLiteral("swap"), QStringLiteral("during"));
                QVERIFY(!during->isOpen());
                const db::Result said = during.result();
                QCOMPARE(said.message(), QStringLiteral("数据库正在恢复或删除，请稍后再试！"));
                QSqlDatabase::removeDatabase(QStringLiteral("during"));
            }
            // Closing the admin session ends the session and with it the advisory lock, so the
            // repair below can proceed.
            q = QSqlQuery();
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        // Listing databases repairs the swap: only "swap" shows, and it opens with the old row and
        // takes new ones.
        QCOMPARE(f.server().databases(), QStringList{QStringLiteral("swap")});
        QSqlDatabase again = f.connect(QStringLiteral("swap"), QStringLiteral("again"));
        QCOMPARE(operatorNames(again), QStringList{QStringLiteral("old")});
        QVERIFY(insertOperator(again, 2, QStringLiteral("new")));
    }

    void databasesInUseAreNotDropped_data() { testing::addBackendRows(); }
    void databasesInUseAreNotDropped()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        // The set stays open through the fixture's connection, so dropping and restoring over it
        // are refused.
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
        // Refused names: a path, a space, a quote, an empty name, a leading digit, a semicolon,
        // non-ASCII text and a trailing newline.
        for (const char *bad : {"../etc", "a b", "x'y", "", "1abc", "abc;drop", "名字", "abc\n"})
            QVERIFY2(!f.server().create(QString::fromUtf8(bad)), bad);
        // Letters followed by digits are accepted, but only once: a second create of the same name
        // fails.
        QVERIFY(f.server().create(QStringLiteral("ABC123")));
        QVERIFY(!f.server().create(QStringLiteral("ABC123")));
        QVERIFY(f.server().databases().contains(QStringLiteral("ABC123")));
        // The server's clock read over the new set's connection gives a valid time.
        QVERIFY(db::DbServer::now(f.connect(QStringLiteral("ABC123"), QStringLiteral("n"))).isValid());
    }
};

// Run with DURORA_TEST_WRITER=<set>: one clerk's program that connects to the
// set named in the settings of DURORA_HOME, writes operator 7 and says how it went.
static int runWriter()
{
    // Reads the server choice from the settings the child inherits. A refused open prints its
    // message and still exits 0, so the parent judges the result by the output alone.
    const auto server = db::DbServer::fromChoice(Settings().server());
    db::Result r;
    db::Expected<QSqlDatabase> dOpened = server->open(qEnvironmentVariable("DURORA_TEST_WRITER"), QStringLiteral("writer"));
    r = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!r) {
        std::printf("%s\n", r.message().toUtf8().constData());
        return 0;
    }
    // Operator 7 gets the password "written", which the parent looks for.
    const bool ok = insertOperator(d, 7, QStringLiteral("writer"), QStringLiteral("written"));
    // The handle is released before the connection is closed, as in the tests.
    d = QSqlDatabase();
    server->close(QStringLiteral("writer"));
    std::printf("%s\n", ok ? "ok" : "failed");
    return 0;
}

// Run with DURORA_TEST_RESTORER=<set> and DURORA_TEST_RESTORE_FILE=<file>:
// setkeeper restoring the set, to be killed half way.
static int runRestorer()
{
    const auto server = db::DbServer::fromChoice(Settings().server());
    const db::Result r = server->restore(qEnvironmentVariable("DURORA_TEST_RESTORER"), qEnvironmentVariable("DURORA_TEST_RESTORE_FILE"));
    // Prints "restored" or the failure message. The parent shows this only when the restore never
    // began.
    std::printf("%s\n", r ? "restored" : r.message().toUtf8().constData());
    return 0;
}

int main(int argc, char **argv)
{
    // The application object has to exist before the SQL drivers, processes or tests run.
    QCoreApplication app(argc, argv);
    // The environment decides whether this process is a child writer, a child restorer or the test
    // runner.
    if (qEnvironmentVariableIsSet("DURORA_TEST_WRITER"))
        return runWriter();
    if (qEnvironmentVariableIsSet("DURORA_TEST_RESTORER"))
        return runRestorer();
    TestDbServer test;
    // Records the source file's folder for Qt Test before the slots run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dbserver.moc"
