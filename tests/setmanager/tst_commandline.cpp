/*
 * Tests the setkeeper command line by calling runCommandLine in-process with string streams, and
 * by starting the built program with QProcess for concurrent creates and for the printed password.
 * Each test makes a Fixture, which is run once per backend row where a _data slot adds them. It
 * creates sets through the command line itself, then reads or alters their databases through
 * helpers that open a fresh ServerConnection on every call. The tests pin the exit codes: 2 for
 * wrong usage with the usage text, 1 for a refused or failed task, 0 for success.
 */
#include "platform/crypto/PasswordHash.h"
#include "setmanager/AccountSets.h"
#include "setmanager/CommandLine.h"
#include "setmanager/ServerConnection.h"
#include "schema/Schema.h"
#include "tests/support/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace setmanager;
using testing::Fixture;

namespace {

// Result of one in-process run: the exit code and everything written to standard output and
// standard error. The code is -1 until run() stores runCommandLine's return value.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Points three QTextStreams at the outcome's strings and at a copy of input, so runCommandLine
// writes and reads as it would on stdout, stderr and stdin. The copy is needed because QTextStream
// takes a non-const QString pointer. A default input gives an empty stream, as when nothing is
// piped in.
Outcome run(const QStringList &args, const QString &input = QString())
{
    Outcome o;
    QString in = input;
    QTextStream out(&o.out), err(&o.err), inStream(&in);
    o.code = runCommandLine(args, out, err, inStream);
    return o;
}

// Reads the stored password of operator clientid 1, the administrator made with the set in these
// tests. The value is passed to PasswordHash::verify together with the plain password. An empty
// string comes back when the database does not open, the query fails or there is no such row, so
// isEmpty() here means that no administrator password was stored.
QString storedPassword(db::DbServer &server, const QString &database)
{
    ServerConnection c(server, database);
    QSqlQuery q(c.db());
    if (c.isOpen() && q.exec(QStringLiteral("SELECT \"password\" FROM \"clientright\" WHERE \"clientid\" = 1")) && q.next())
        return q.value(0).toString();
    return {};
}

// Runs statements on a connection of its own that is closed again.
void exec(db::DbServer &server, const QString &database, const QStringList &statements)
{
    // Each statement gets its own QSqlQuery and runs in order. The first failure aborts the whole
    // test process through qFatal, printing the SQL and the driver's error, so the statements
    // after it never run.
    ServerConnection c(server, database);
    for (const QString &sql : statements) {
        QSqlQuery q(c.db());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
}

// Returns the first column of the first row as a 64-bit integer. A failed query or an empty result
// is fatal. A NULL value, such as MIN over no rows, converts to 0 through toLongLong.
qint64 number(db::DbServer &server, const QString &database, const QString &sql)
{
    ServerConnection c(server, database);
    QSqlQuery q(c.db());
    if (!q.exec(sql) || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0).toLongLong();
}

// A stock note copied under a new id, its lines with it, marked as older
// versions wrote them (tied only by reference and number).
QStringList copiedNote(qint64 from, qint64 to, const QString &sourceTable)
{
    // Builds the column lists from the schema, so the copies follow whatever columns stock and
    // stockdetail currently have. stockid is left out of both lists because the copy receives the
    // new id. sourcetable and sourceid are left out of the stock list, so the copy carries no
    // sourceid, and its sourcetable comes from the argument instead.
    QStringList header, lines;
    for (const schema::Column &c : schema::accountSet().table(QStringLiteral("stock"))->columns)
        if (c.name != u"stockid" && c.name != u"sourcetable" && c.name != u"sourceid")
            header << QLatin1Char('"') + c.name + QLatin1Char('"');
    for (const schema::Column &c : schema::accountSet().table(QStringLiteral("stockdetail"))->columns)
        if (c.name != u"stockid")
            lines << QLatin1Char('"') + c.name + QLatin1Char('"');
    // A null QString becomes SQL NULL, as for a note entered by hand. Any other value is quoted,
    // so "?" becomes '?'.
    const QString table = sourceTable.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(sourceTable);
    // Because QString::arg replaces every %1, the same column list fills both the INSERT list and
    // the SELECT list, in the same order. For example, copiedNote(5, 900, "?") yields INSERT INTO
    // "stock" ("stockid", "sourcetable", cols) SELECT 900, '?', cols FROM "stock" WHERE "stockid"
    // = 5. The stock statement comes first, then the stockdetail one.
    return {QStringLiteral("INSERT INTO \"stock\" (\"stockid\", \"sourcetable\", %1) SELECT %2, %3, %1 FROM \"stock\" WHERE \"stockid\" = %4")
                .arg(header.join(u',')).arg(to).arg(table).arg(from),
            QStringLiteral("INSERT INTO \"stockdetail\" (\"stockid\", %1) SELECT %2, %1 FROM \"stockdetail\" WHERE \"stockid\" = %3")
                .arg(lines.join(u',')).arg(to).arg(from)};
}

}  // namespace

// Each slot checks one task of the command line: usage errors, the wizard's own checks,
// check/repair, import, concurrent creates, cleanup of a killed restore, list output and the
// printed password.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Each row is an argument list that must be rejected before any work is done. The rows cover a
    // missing command or missing positional arguments, extra arguments, flags given a value
    // (--sample=yes, --update=yes), unknown options, an unknown command and an unknown import
    // kind.
    void wrongUsageIsTold_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("list with argument") << QStringList{"list", "x"};
        QTest::newRow("create without name") << QStringList{"create", "ABC", "--admin", "boss"};
        QTest::newRow("create without admin") << QStringList{"create", "ABC", "公司"};
        QTest::newRow("admin without value") << QStringList{"create", "ABC", "公司", "--admin"};
        QTest::newRow("flag with value") << QStringList{"create", "ABC", "公司", "--admin", "boss", "--sample=yes"};
        QTest::newRow("unknown option") << QStringList{"delete", "ABC", "--force"};
        QTest::newRow("backup without file") << QStringList{"backup", "ABC"};
        QTest::newRow("restore with extra") << QStringList{"restore", "ABC", "f", "g"};
        QTest::newRow("check without code") << QStringList{"check"};
        QTest::newRow("check with unknown option") << QStringList{"check", "ABC", "--fix"};
        QTest::newRow("import without file") << QStringList{"import", "goods", "ABC"};
        QTest::newRow("import of an unknown kind") << QStringList{"import", "shoes", "ABC", "f.csv"};
        QTest::newRow("update with value") << QStringList{"import", "goods", "ABC", "f.csv", "--update=yes"};
    }
    // Every row must exit with 2, print the usage text on stderr and leave stdout empty. No set
    // named ABC may exist afterwards, so rejected usage creates nothing, even for the create rows.
    void wrongUsageIsTold()
    {
        QFETCH(QStringList, args);
        Fixture f;
        const Outcome o = run(args);
        QCOMPARE(o.code, 2);
        QVERIFY(o.err.contains(QStringLiteral("usage: setkeeper")));
        QVERIFY(o.out.isEmpty());
        QVERIFY(!f.server().exists(QStringLiteral("ABC")));
    }

    // addBackendRows adds the backend column, so the slot runs once per backend the tests support.
    void tasksRunWithTheWizardsChecks_data() { testing::addBackendRows(); }
    void tasksRunWithTheWizardsChecks()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Shopbk_data"));

        // On a fresh fixture, list succeeds and prints nothing at all.
        Outcome o = run({"list"});
        QCOMPARE(o.code, 0);
        QCOMPARE(o.out, QString());

        // With --password-stdin, the password is read from the input. This one holds a space, a
        // quote and a non-ASCII character. The trailing newline is not part of it, because verify
        // succeeds on the string without the newline. The password must not be echoed on stdout.
        o = run({"create", "Shop", "门店", "--admin", "店长", "--password-stdin", "--sample"}, QStringLiteral("门 pass'\n"));
        QCOMPARE(o.code, 0);
        QCOMPARE(o.err, QString());
        QVERIFY(!o.out.contains(QStringLiteral("门 pass'")));
        QVERIFY(PasswordHash::verify(QStringLiteral("门 pass'"), storedPassword(f.server(), QStringLiteral("Shop"))));

        // The wizard's refusals, with its texts.
        o = run({"create", "SHOP", "另一个", "--admin", "x"});
        // "SHOP" is refused as a duplicate of "Shop", so codes are compared without regard to
        // case. The message is the wizard's own text, prefixed with "setkeeper: ".
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, QStringLiteral("setkeeper: 帐套编码不能重复！\n"));
        // "Shop1234567" has 11 characters, one more than the 3 to 10 allowed, so the create is
        // refused with the length rule's text.
        o = run({"create", "Shop1234567", "另一个", "--admin", "x"});
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, QStringLiteral("setkeeper: 帐套编码由3-10位字母和数字组成！\n"));

        o = run({"list"});
        // Each set is listed on one line: code, tab, name, tab, creation date as yyyy-MM-dd, then
        // a newline. The set was made moments ago, so its date is today.
        QCOMPARE(o.out, QStringLiteral("Shop\t门店\t%1\n").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

        // backup finds the set by code without regard to case ("shop" finds Shop) and exits 0.
        QCOMPARE(run({"backup", "shop", file}).code, 0);
        // Replacing an existing set needs --yes.
        o = run({"restore", "Shop", file});
        // Without --yes, restore does not ask. It exits 1 and prints the confirmation question as
        // its reason.
        QCOMPARE(o.code, 1);
        QVERIFY(o.err.contains(QStringLiteral("该操作将删除现有数据库，确认恢复吗？")));
        QCOMPARE(run({"restore", "Shop", file, "--yes"}).code, 0);
        // A backup file that does not exist is refused with exit 1, even with --yes.
        o = run({"restore", "Shop", dir.filePath(QStringLiteral("missing")), "--yes"});
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, QStringLiteral("setkeeper: 没有找到该数据库文件，请核实！\n"));
        // Backing up a code that names no set fails with 1.
        QCOMPARE(run({"backup", "Nowhere", file}).code, 1);

        // delete needs no --yes. It finds Shop through "SHOP", removes its database and removes
        // its catalogue entry, so list prints nothing again.
        QCOMPARE(run({"delete", "SHOP"}).code, 0);
        QVERIFY(!f.server().exists(QStringLiteral("Shop")));
        QCOMPARE(run({"list"}).out, QString());
        // Deleting a code that is no longer there exits 1 with the not-found text.
        o = run({"delete", "Shop"});
        QCOMPARE(o.code, 1);
        QVERIFY(o.err.contains(QStringLiteral("没有找到该帐套！")));
    }

    // A set kept by an older version: audit, unaudit and audit again left a
    // second note, and an unaudited receipt kept the note of its audit.
    void checkFindsAndRepairsNotesCountedTwice_data() { testing::addBackendRows(); }
    // The set is made with --sample, so it already holds audited sales and purchase documents and
    // their stock notes for the test to copy.
    void checkFindsAndRepairsNotesCountedTwice()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QCOMPARE(run({"create", "Chk", "查账", "--admin", "店长", "--password-stdin", "--sample"}, QStringLiteral("secret1\n")).code, 0);
        // A freshly made set passes the check with 0. The code is found without regard to case,
        // and the output names the set as stored ("Chk").
        Outcome o = run({"check", "chk"});
        QCOMPARE(o.code, 0);
        QCOMPARE(o.out, QStringLiteral("no document of Chk counts its stock notes twice\n"));

        db::DbServer &server = f.server();
        const QString set = QStringLiteral("Chk");
        // The lowest stock note tied to sales stands for the delivery's note. deliveryId is the
        // sales row that note points to through sourceid.
        const qint64 delivery = number(server, set, QStringLiteral("SELECT MIN(\"stockid\") FROM \"stock\" WHERE \"sourcetable\" = 'sales'"));
        const qint64 deliveryId = number(server, set, QStringLiteral("SELECT \"sourceid\" FROM \"stock\" WHERE \"stockid\" = %1").arg(delivery));
        // receiptNote is the first purchase note. unaudited is the highest purchase id, which the
        // test treats as the receipt that is not audited. notes counts the stock rows before any
        // change, as a baseline for the +3 and +1 checks below.
        const qint64 receiptNote = number(server, set, QStringLiteral("SELECT MIN(\"stockid\") FROM \"stock\" WHERE \"sourcetable\" = 'purchase'"));
        const qint64 unaudited = number(server, set, QStringLiteral("SELECT MAX(\"purchaseid\") FROM \"purchase\""));
        const qint64 notes = number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stock\""));
        // Note 900 copies the delivery's note with sourcetable '?' and no sourceid. That is the
        // second note an older version left for one audited document.
        QStringList older = copiedNote(delivery, 900, QStringLiteral("?"));
        // The receipt's note, as the unaudited receipt's own: same reference, no tie.
        older << copiedNote(receiptNote, 901, QStringLiteral("?"))
              << QStringLiteral("UPDATE \"stock\" SET \"salesorderno\" = (SELECT '采购收货单' || \"no\" FROM \"purchase\" WHERE \"purchaseid\" = %1) WHERE \"stockid\" = 901").arg(unaudited);
        // A note entered by hand that names the delivery is no copy of it.
        older << copiedNote(delivery, 902, QString());
        // The three copies (900, 901, 902) go in through one connection; any failing statement
        // stops the test run.
        exec(server, set, older);

        // A check that finds documents counted twice exits 1 and writes its findings to stdout.
        o = run({"check", "Chk"});
        QCOMPARE(o.code, 1);
        // Expects one line per faulty document plus a closing summary: two documents here, so
        // three lines. Note 902 has a NULL sourcetable, so it does not count against the delivery.
        const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The receipt is not audited, so it may have no counting note. Note 901, tied to it only
        // by its reference text, makes one.
        QVERIFY2(lines[0].startsWith(QStringLiteral("采购收货单")) && lines[0].contains(QStringLiteral("not audited\t1 counting notes, 0 allowed")),
                 qPrintable(lines[0]));
        // The audited delivery is allowed one counting note but has two: its own note and copy
        // 900.
        QVERIFY2(lines[1].startsWith(QStringLiteral("销售发货单")) && lines[1].contains(QStringLiteral("stock-out\taudited\t2 counting notes, 1 allowed")),
                 qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("2 documents of Chk count stock notes twice; run check --repair to mend them"));
        QCOMPARE(number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stock\"")), notes + 3);  // a check changes nothing

        // --repair mends the two documents and exits 0. One surplus note of each is deleted, so
        // two notes in all.
        o = run({"check", "Chk", "--repair"});
        QCOMPARE(o.code, 0);
        QVERIFY2(o.out.endsWith(QStringLiteral("repaired 2 documents of Chk: 2 stock notes deleted\n")), qPrintable(o.out));
        // The newest note of the delivery stays, and the hand-made one.
        QCOMPARE(number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stock\"")), notes + 1);
        // Of the delivery's original note and hand-made note 902, exactly one remains. Together
        // with the line below, this shows the original went, 900 stayed and 902 was not touched.
        QCOMPARE(number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stock\" WHERE \"stockid\" IN (%1, 902)").arg(delivery)), 1);
        QCOMPARE(number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stock\" WHERE \"stockid\" = 900")), 1);
        // The detail lines of the deleted notes 901 and the original delivery note are gone as
        // well, not only their headers.
        QCOMPARE(number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stockdetail\" WHERE \"stockid\" IN (%1, 901)").arg(delivery)), 0);
        // No note is left tied to the delivery through sourcetable and sourceid, because the kept
        // copy 900 carries no sourceid.
        QCOMPARE(number(server, set, QStringLiteral("SELECT COUNT(*) FROM \"stock\" WHERE \"sourcetable\" = 'sales' AND \"sourceid\" = %1").arg(deliveryId)), 0);
        // After the repair the check passes again, and a code naming no set exits 1.
        QCOMPARE(run({"check", "Chk"}).code, 0);
        QCOMPARE(run({"check", "Nowhere"}).code, 1);
    }

    // An import names every bad row with its line (the title row is line 1)
    // and writes nothing; a good file goes in once, a second run skips it.
    void importNamesEveryBadRow_data() { testing::addBackendRows(); }
    // Every import needs an existing set, so one is made with sample data, whose goods types,
    // colours and warehouse the import rows refer to.
    void importNamesEveryBadRow()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        QCOMPARE(run({"create", "Shop", "门店", "--admin", "店长", "--password-stdin", "--sample"}, QStringLiteral("secret12\n")).code, 0);
        // Writes text to a file in the temporary folder, encoded as GB18030, and returns its path.
        // The import has to read that encoding to match the titles and the Chinese values.
        auto write = [&](const QString &name, const QString &text) {
            const QString path = dir.filePath(name);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            QStringEncoder gb("GB18030");  // as a Chinese spreadsheet program saves it
            file.write(gb.encode(text));
            return path;
        };
        const QString titles = QStringLiteral("货品编码,货品名称,货品类型,性质,单位,颜色\n");
        const QString bad = write(QStringLiteral("bad.csv"), titles + QStringLiteral("TX9,新款T恤,T恤,自己销,件,001/002\n"
                                                                                     "TX8,新款风衣,风衣,自己销,件,001\n"
                                                                                     "TX7,新款短袖,T恤,自己销,件,099\n"));
        // One bad row refuses the whole file: exit 1 and nothing on stdout.
        Outcome o = run({"import", "goods", "shop", bad});
        QCOMPARE(o.code, 1);
        QVERIFY(o.out.isEmpty());
        QVERIFY2(o.err.contains(bad + QStringLiteral(":3: 货品类型“风衣”不存在\n")), qPrintable(o.err));
        QVERIFY2(o.err.contains(bad + QStringLiteral(":4: 颜色“099”不存在\n")), qPrintable(o.err));
        QVERIFY(!o.err.contains(QStringLiteral(":2:")));

        // The valid row alone is imported, counting 1 added.
        const QString good = write(QStringLiteral("good.csv"), titles + QStringLiteral("TX9,新款T恤,T恤,自己销,件,001/002\n"));
        o = run({"import", "goods", "Shop", good});
        QCOMPARE(o.code, 0);
        QVERIFY2(o.out.contains(QStringLiteral("1 added, 0 updated, 0 skipped")), qPrintable(o.out + o.err));
        // Importing the same file again, without --update, skips the code that now exists: 0
        // added, 1 skipped.
        o = run({"import", "goods", "Shop", good});
        QVERIFY2(o.out.contains(QStringLiteral("0 added, 0 updated, 1 skipped")), qPrintable(o.out + o.err));

        // A stock file holds a warehouse, a goods code and a colour, followed by one column per
        // size, here S and M with quantities 3 and 4.
        const QString stock = write(QStringLiteral("stock.csv"), QStringLiteral("仓库名称,货品编码,货品颜色,S,M\n总仓,TX9,001,3,4\n"));
        o = run({"import", "stock", "Shop", stock});
        QCOMPARE(o.code, 0);
        QVERIFY2(o.out.contains(QStringLiteral("stock-in notes")), qPrintable(o.out + o.err));
        {
            ServerConnection c(f.server(), QStringLiteral("Shop"));
            QSqlQuery q(c.db());
            // The imported stock-in note is found by its memo text.
            QVERIFY(q.exec(QStringLiteral("SELECT \"audit\", \"quantitysum\" FROM \"stock\" WHERE \"memo\" = '导入期初库存'")) && q.next());
            // Audited as the set's administrator: setkeeper works as the keeper of the set.
            QCOMPARE(q.value(0).toString(), QStringLiteral("店长"));
            // quantitysum is 7, the sum of the 3 and the 4 from the size columns.
            QCOMPARE(q.value(1).toInt(), 7);
        }
        // A missing file and a code naming no set both exit 1.
        QCOMPARE(run({"import", "customers", "Shop", dir.filePath(QStringLiteral("missing.csv"))}).code, 1);
        QCOMPARE(run({"import", "customers", "Nowhere", good}).code, 1);
    }

    void twoCreatesOfOneCodeMakeOneSet_data() { testing::addBackendRows(); }
    // Both processes are started before either is awaited, so two creates of one code run at the
    // same time. Across the four codes, exactly one of each pair must win.
    void twoCreatesOfOneCodeMakeOneSet()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        // The first round also races to make the catalogue.
        const QStringList codes{"Race", "Rival", "Rush", "Rout"};
        // Collects "code<TAB>name of the winner" in the order the codes were created, for
        // comparison with the listing.
        QStringList winners;
        for (const QString &code : codes) {
            QProcess a, b;
            a.start(QStringLiteral(SETKEEPER_PROGRAM), {"create", code, "甲", "--admin", "boss"});
            b.start(QStringLiteral(SETKEEPER_PROGRAM), {"create", code, "乙", "--admin", "boss"});
            // Each process gets up to 60 seconds. A timeout fails the test instead of hanging it.
            QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
            const QString errA = QString::fromUtf8(a.readAllStandardError());
            const QString errB = QString::fromUtf8(b.readAllStandardError());
            // The exit codes are never negative, so a sum of 1 means one process returned 0 and
            // the other 1.
            QVERIFY2(a.exitCode() + b.exitCode() == 1, qPrintable(errA + errB));
            // Only the loser writes to stderr, with the duplicate-code text. The winner writes no
            // error.
            QCOMPARE(errA + errB, QStringLiteral("setkeeper: 帐套编码不能重复！\n"));
            winners << QStringLiteral("%1\t%2").arg(code, a.exitCode() == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
            // The winner's administrator password is stored, so the winning set was made
            // completely, not left half-made by the race.
            QVERIFY(!storedPassword(f.server(), code).isEmpty());
        }
        // Keeps only the code and name fields of each listed line, dropping the date. The
        // comparison then requires list to print the sets in creation order, since alphabetically
        // Rout would come before Rush.
        QStringList listed = run({"list"}).out.split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : listed) line = line.section(u'\t', 0, 1);
        QCOMPARE(listed, winners);
    }

    // What a killed restore left (a scratch copy; on the server a set closed
    // to everyone) is put back as setkeeper starts, whatever it is asked.
    void startPutsBackAKilledRestore_data() { testing::addBackendRows(); }
    void startPutsBackAKilledRestore()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        // Creates Shop without --password-stdin, so a password is made up and stored.
        QCOMPARE(run({"create", "Shop", "门店", "--admin", "店长"}).code, 0);
        // The live database's name on the server is the configured prefix followed by the set
        // code.
        const QString live = f.choice().databasePrefix + QStringLiteral("Shop");
        // Reports whether anything of a restore is left. On SQLite, that is the
        // Shop.sqlite.restore file in the data folder. Otherwise, the query counts the live
        // database if it refuses connections, plus any database named live__restore; a count above
        // zero means leftovers.
        auto leftovers = [&] {
            if (backend == u"sqlite")
                return QFileInfo::exists(QDir(f.choice().dataDir).filePath(QStringLiteral("Shop.sqlite.restore")));
            ServerConnection c(f.server(), QStringLiteral("system"));
            QSqlQuery q(c.db());
            q.prepare(QStringLiteral("SELECT count(*) FROM pg_database WHERE (datname = ? AND NOT datallowconn) OR datname = ?"));
            q.addBindValue(live);
            q.addBindValue(live + QStringLiteral("__restore"));
            return q.exec() && q.next() && q.value(0).toInt() > 0;
        };
        // Fakes a killed restore. On SQLite, a partly written scratch file. On the server, a
        // scratch database plus the live database closed to new connections.
        if (backend == u"sqlite") {
            QFile scratch(QDir(f.choice().dataDir).filePath(QStringLiteral("Shop.sqlite.restore")));
            QVERIFY(scratch.open(QIODevice::WriteOnly));
            scratch.write("half a restore");
        } else {
            ServerConnection c(f.server(), QStringLiteral("system"));
            QSqlQuery q(c.db());
            QVERIFY(q.exec(QStringLiteral("CREATE DATABASE \"%1__restore\"").arg(live)));
            QVERIFY(q.exec(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS false").arg(live)));
        }
        QVERIFY(leftovers());
        // Any command cleans up at start; list is used here. It must succeed and remove every
        // leftover.
        QCOMPARE(run({"list"}).code, 0);
        QVERIFY(!leftovers());
        // The set still opens and holds its administrator's password, so the cleanup kept the live
        // set and made it reachable again.
        QVERIFY(!storedPassword(f.server(), QStringLiteral("Shop")).isEmpty());
    }

    // Uses the default fixture backend. The SQL below builds a name with char(10) and char(9).
    void listIsOneLinePerSet()
    {
        Fixture f;
        QCOMPARE(run({"create", "Shop", "门店", "--admin", "店长"}).code, 0);
        QCOMPARE(run({"create", "Mall", "商场", "--admin", "店长"}).code, 0);
        // A name stored before control characters were refused.
        {
            ServerConnection c(f.server(), QStringLiteral("system"));
            QSqlQuery q(c.db());
            QVERIFY(q.exec(QStringLiteral("UPDATE \"account\" SET \"accountname\" = 'a' || char(10) || 'b' || char(9) || 'c' WHERE \"accountno\" = 'Shop'")));
        }
        const QStringList lines = run({"list"}).out.split(u'\n', Qt::SkipEmptyParts);
        // The newline inside the stored name does not split its entry: there are still exactly two
        // lines.
        QCOMPARE(lines.size(), 2);
        // The newline and the tab in the name print as spaces, so the name field reads "a b c" and
        // the tab separators stay unambiguous.
        QVERIFY(lines.first().startsWith(QStringLiteral("Shop\ta b c\t")));
        // A new name containing a newline is refused with exit 1 and the control-character text.
        Outcome o = run({"create", "Park", "公\n园", "--admin", "店长"});
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, QStringLiteral("setkeeper: 帐套名称不能含有换行符等控制字符！\n"));
    }

    void programPrintsTheNewPassword()
    {
        Fixture f;
        // Runs the built program, so the real stdout encoding and the data folder lookup are part
        // of the test.
        QProcess p;
        // Without DURORA_DATA it finds data/ next to itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DURORA_DATA"));
        p.setProcessEnvironment(env);
        // Without --password-stdin, the program makes up the administrator's password and prints
        // it.
        p.start(QStringLiteral(SETKEEPER_PROGRAM), {"create", "Shop", "门店", "--admin", "店长"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Stdout must hold exactly three non-empty lines. The second names the operator and the
        // third holds the password.
        const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1), QStringLiteral("operator: 店长"));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("password: ")));
        // mid(10) drops the ten characters of "password: ". The rest must be at least 12
        // characters long and match the stored hash.
        const QString password = lines.at(2).mid(10);
        QVERIFY(password.size() >= 12);
        QVERIFY(PasswordHash::verify(password, storedPassword(f.server(), QStringLiteral("Shop"))));

        // create with a code but no name and no --admin is wrong usage, so the exit code is 2.
        p.start(QStringLiteral(SETKEEPER_PROGRAM), {"create", "Shop"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 2);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application, since the command line shows no
// windows.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
