/*
 * Tests AccountSets, which keeps a catalogue of account sets and one database per set: code and
 * field validation, creation with its first administrator and rights, row numbering, rollback when
 * creation fails, backup, restore and delete, and the consistency of optional sample data. The
 * helpers in the anonymous namespace each open a fresh ServerConnection to a named database, run
 * raw SQL and log failures through qWarning, so checks read a set's tables directly rather than
 * through AccountSets. Most slots build a Fixture per backend row, hand its choice() to
 * AccountSets and inspect its server() afterwards.
 */
#include "engine/documents/PartnerBalance.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "setmanager/AccountSets.h"
#include "setmanager/ServerConnection.h"
#include "tests/support/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace setmanager;
using testing::Fixture;

namespace {

// Expected message when a code clashes with an existing one.
const QString kDuplicate = QStringLiteral("帐套编码不能重复！");
// Expected message for any code that breaks the three-to-ten letters-and-digits rule.
const QString kRule = QStringLiteral("帐套编码由3-10位字母和数字组成！");

// Builds a valid set with a fixed administrator; the password mixes a single quote, a backslash, a
// double quote and Chinese so escaping and hashing meet awkward text.
NewAccountSet newSet(const QString &code, const QString &name = QStringLiteral("测试公司"))
{
    NewAccountSet s;
    s.code = code;
    s.name = name;
    s.adminName = QStringLiteral("老板");
    s.adminPassword = QStringLiteral("s3cret'\\\"口令");
    return s;
}

// Codes of the catalogue rows, in the order list() returns them.
QStringList codes(AccountSets &sets)
{
    QStringList out;
    const QList<AccountRow> rows = *sets.list();
    for (const AccountRow &row : rows)
        out << row.code;
    return out;
}

// Reads one column of every row, in the given order, from an account set.
QVariantList column(db::DbServer &server, const QString &database, const QString &sql)
{
    QVariantList out;
    ServerConnection c(server, database);
    // On a failed open the connection's message is logged and an empty list returned, so the
    // caller's comparison fails instead of reading a closed connection.
    if (!c.isOpen()) {
        qWarning() << c.result().message();
        return out;
    }
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        qWarning() << q.lastError().text();
    while (q.next())
        out << q.value(0);
    return out;
}

// Runs one statement on the named database; true only when the connection opened and the statement
// ran, otherwise both error texts are logged.
bool exec(db::DbServer &server, const QString &database, const QString &sql)
{
    ServerConnection c(server, database);
    QSqlQuery q(c.db());
    const bool ok = c.isOpen() && q.exec(sql);
    if (!ok)
        qWarning() << c.result().message() << q.lastError().text();
    return ok;
}

// Operator names of a set ordered by id, giving the stable order the restore checks compare
// against.
QStringList operators(db::DbServer &server, const QString &database)
{
    QStringList out;
    for (const QVariant &v : column(server, database, QStringLiteral("SELECT \"clientname\" FROM \"clientright\" ORDER BY \"clientid\"")))
        out << v.toString();
    return out;
}

// Inserts an operator with the given id and its decimal text as the number; the values are bound
// rather than spliced into the SQL.
bool addOperator(db::DbServer &server, const QString &database, int id, const QString &name)
{
    ServerConnection c(server, database);
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\") VALUES (?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(QString::number(id));
    q.addBindValue(name);
    const bool ok = c.isOpen() && q.exec();
    if (!ok)
        qWarning() << c.result().message() << q.lastError().text();
    return ok;
}

}  // namespace

class TestAccountSets : public QObject {
    Q_OBJECT
private slots:
    // An empty expected problem means the code is accepted. Blank-only counts as empty; letters
    // must come before digits, so Abc123 passes while ab1c and 1abc fail; underscores, blanks,
    // quotes, Chinese and accented letters all break the rule.
    void codeRules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "" << QStringLiteral("帐套编码不能为空！");
        QTest::newRow("blank") << "   " << QStringLiteral("帐套编码不能为空！");
        QTest::newRow("two") << "ab" << kRule;
        QTest::newRow("three") << "abc" << "";
        QTest::newRow("letters then digits") << "Abc123" << "";
        QTest::newRow("ten") << "ABCDEFG123" << "";
        QTest::newRow("eleven") << "ABCDEFG1234" << kRule;
        QTest::newRow("digit first") << "1abc" << kRule;
        QTest::newRow("letter after digit") << "ab1c" << kRule;
        QTest::newRow("underscore") << "ab_c" << kRule;
        QTest::newRow("inner blank") << "ab c" << kRule;
        QTest::newRow("quote") << "ab'c" << kRule;
        QTest::newRow("chinese") << "帐套一" << kRule;
        QTest::newRow("accented") << "abcé" << kRule;
    }
    void codeRules()
    {
        QFETCH(QString, code);
        QFETCH(QString, problem);
        // codeProblem is called statically, with no database involved.
        QCOMPARE(Catalogue::codeProblem(code), problem);
    }

    void createListsTheSetAndItsAdministrator_data() { testing::addBackendRows(); }
    void createListsTheSetAndItsAdministrator()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        AccountSets sets(f.choice());
        const NewAccountSet set = newSet(QStringLiteral("Abc01"), QStringLiteral("华南'分公司"));
        // The name keeps its apostrophe, to check it reaches the catalogue unchanged.
        const db::Result created = sets.create(set);
        QVERIFY2(created, qPrintable(created.message()));
        QVERIFY(sets.databaseExists(QStringLiteral("Abc01")));
        const QList<AccountRow> rows = *sets.list();
        QCOMPARE(rows.size(), 1);
        // The first set in an empty catalogue is numbered 1 and dated today.
        QCOMPARE(rows.first().id, qint64(1));
        QCOMPARE(rows.first().code, QStringLiteral("Abc01"));
        QCOMPARE(rows.first().name, QStringLiteral("华南'分公司"));
        QCOMPARE(rows.first().created.date(), QDate::currentDate());

        // The first operator: id 1, code "1", administrator, password only as a hash.
        ServerConnection c(sets.server(), QStringLiteral("Abc01"));
        QVERIFY(c.isOpen());
        // Flags below go through the connection's dialect, since each backend's stored boolean is
        // turned back into a bool by fromDb.
        const auto &dialect = db::SqlDialect::of(c.db());
        QSqlQuery q(c.db());
        QVERIFY(q.exec(QStringLiteral("SELECT \"clientid\", \"no\", \"clientname\", \"password\", \"usedflag\", \"unauditflag\", \"superflag\" FROM \"clientright\"")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(2).toString(), set.adminName);
        const QString stored = q.value(3).toString();
        // The stored value differs from the plain password yet verifies against it, and not
        // against another.
        QVERIFY(stored != set.adminPassword);
        QVERIFY(PasswordHash::verify(set.adminPassword, stored));
        QVERIFY(!PasswordHash::verify(QStringLiteral("wrong"), stored));
        for (int i = 4; i <= 6; ++i)
            QCOMPARE(dialect.fromDb(q.value(i), schema::ColumnType::Bool).toBool(), true);
        QVERIFY(!q.next());
        // Its rights rows exist, one per navigation item, all granted.
        QVERIFY(q.exec(QStringLiteral("SELECT \"right\" FROM \"menu1right\" WHERE \"userid\" = 1")));
        // Only granted rows of operator 1 are counted; 26 are expected.
        int granted = 0;
        while (q.next())
            granted += dialect.fromDb(q.value(0), schema::ColumnType::Bool).toBool() ? 1 : 0;
        QCOMPARE(granted, 26);
        // No sample data unless asked for.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM \"货品\"")) && q.next());
        // The goods table is empty because sample was left unset.
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Ids follow the highest row: AAA gets 1, BBB 2, and after AAA is removed CCC gets 3 rather
    // than reusing 1, so the list shows 2 and 3.
    void rowsAreNumberedAfterTheHighest()
    {
        Fixture f;
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("AAA"))));
        QVERIFY(sets.create(newSet(QStringLiteral("BBB"))));
        QVERIFY(sets.remove(QStringLiteral("AAA")));
        QVERIFY(sets.create(newSet(QStringLiteral("CCC"))));
        QList<qint64> ids;
        const QList<AccountRow> rows = *sets.list();
        for (const AccountRow &row : rows)
            ids << row.id;
        QCOMPARE(ids, (QList<qint64>{2, 3}));
    }

    // Each row breaks one rule and gives the exact expected text. The control-character rows use
    // the two-character password pw, which would itself break the password rule, so name and
    // operator checks are reported before password length.
    void refusedCreationsLeaveNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "" << "公司" << "boss" << "pwd" << "帐套编码不能为空！";
        QTest::newRow("no name") << "ABC" << " " << "boss" << "pwd" << "帐套名称不能为空！";
        QTest::newRow("short code") << "AB" << "公司" << "boss" << "pwd" << kRule;
        QTest::newRow("code over 10") << "ABCDEFGHIJK" << "公司" << "boss" << "pwd" << kRule;
        QTest::newRow("bad code") << "AB-C" << "公司" << "boss" << "pwd" << kRule;
        // taken differs from the existing TAKEN only in case, so codes clash regardless of case.
        QTest::newRow("same code other case") << "taken" << "公司" << "boss" << "pwd" << kDuplicate;
        // SYSTEM clashes as well, as the test's own tag calls it the catalogue's name.
        QTest::newRow("the catalogue's name") << "SYSTEM" << "公司" << "boss" << "pwd" << kDuplicate;
        QTest::newRow("name over 10") << "ABC" << "一二三四五六七八九十一" << "boss" << "pwd" << "帐套名称不能超过10个字符！";
        QTest::newRow("no operator") << "ABC" << "公司" << "" << "pwd" << "用户名称不能为空！";
        QTest::newRow("operator over 10") << "ABC" << "公司" << "abcdefghijk" << "pwd" << "用户名称不能超过10个字符！";
        QTest::newRow("no password") << "ABC" << "公司" << "boss" << "" << "密码不能为空！";
        QTest::newRow("password of one character") << "ABC" << "公司" << "boss" << "p" << "密码由3--20个字符组成！！";
        // Four blanks are refused under the length rule, so blanks do not count toward the three
        // characters.
        QTest::newRow("password of blanks") << "ABC" << "公司" << "boss" << "    " << "密码由3--20个字符组成！！";
        QTest::newRow("password over 20") << "ABC" << "公司" << "boss" << QString(21, u'p') << "密码由3--20个字符组成！！";
        QTest::newRow("newline in name") << "ABC" << "公\n司" << "boss" << "pw" << "帐套名称不能含有换行符等控制字符！";
        QTest::newRow("tab in name") << "ABC" << "公\t司" << "boss" << "pw" << "帐套名称不能含有换行符等控制字符！";
        QTest::newRow("line separator in name") << "ABC" << "公\u2028司" << "boss" << "pw" << "帐套名称不能含有换行符等控制字符！";
        // fromUtf16 with an explicit length of 3 keeps the embedded NUL instead of ending the text
        // there.
        QTest::newRow("NUL in name") << "ABC" << QString::fromUtf16(u"公\0司", 3) << "boss" << "pw" << "帐套名称不能含有换行符等控制字符！";
        QTest::newRow("newline in operator") << "ABC" << "公司" << "bo\nss" << "pw" << "用户名称不能含有换行符等控制字符！";
    }
    void refusedCreationsLeaveNothing()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, admin);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Fixture f;
        AccountSets sets(f.choice());
        // TAKEN exists first so the duplicate rows have something to clash with, and the database
        // list is captured after it.
        QVERIFY(sets.create(newSet(QStringLiteral("TAKEN"))));
        const QStringList before = f.server().databases();
        NewAccountSet set = newSet(code, name);
        set.adminName = admin;
        set.adminPassword = password;
        const db::Result r = sets.create(set);
        QVERIFY(!r);
        QCOMPARE(r.message(), message);
        // A refused creation must leave the server's databases and the catalogue exactly as
        // before.
        QCOMPARE(f.server().databases(), before);
        QCOMPARE(codes(sets), QStringList{QStringLiteral("TAKEN")});
    }

    // Two failure points per backend: template fails before the database exists, catalogue fails
    // after it is made.
    void failedCreationLeavesNeither_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("failing");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + QStringLiteral(" template"))) << b << "template";
            QTest::newRow(qPrintable(b + QStringLiteral(" catalogue"))) << b << "catalogue";
        }
    }
    void failedCreationLeavesNeither()
    {
        QFETCH(QString, backend);
        QFETCH(QString, failing);
        Fixture f(backend);
        AccountSets sets(f.choice());
        // The catalogue must exist before the catalogue case can alter its account table.
        QVERIFY(sets.ensureCatalogue());
        QTemporaryDir data;
        // The current value is saved so it can be put back right after create.
        const QByteArray shipped = qgetenv("DURORA_DATA");
        if (failing == u"template") {
            // A damaged template: the database cannot be made.
            QVERIFY(QFile::copy(Fixture::catalogueFile(), data.filePath(QStringLiteral("system"))));
            QFile broken(data.filePath(QStringLiteral("template")));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(QByteArray(2048, 'x'));
            broken.close();
            qputenv("DURORA_DATA", QFile::encodeName(data.path()));
        } else {
            // The catalogue refuses every new row, after the database was made.
            QVERIFY(exec(sets.server(), QStringLiteral("system"),
                         backend == u"sqlite"
                             ? QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"account\" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             : QStringLiteral("ALTER TABLE \"account\" ADD CONSTRAINT refuse CHECK (\"accountid\" < 0)")));
        }
        const db::Result r = sets.create(newSet(QStringLiteral("LOST")));
        // Restored before any check, because a failing QVERIFY returns at once and would leave the
        // variable pointing at the temporary directory for later slots.
        qputenv("DURORA_DATA", shipped);
        QVERIFY(!r);
        QVERIFY(!r.message().isEmpty());
        // Neither the new database nor its catalogue row may survive either failure.
        QVERIFY(!sets.databaseExists(QStringLiteral("LOST")));
        QVERIFY(sets.list()->isEmpty());
    }

    void cycleOfBackupRestoreAndDelete_data() { testing::addBackendRows(); }
    void cycleOfBackupRestoreAndDelete()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        // The backup is a plain file inside a temporary directory that is removed with dir.
        const QString file = dir.filePath(QStringLiteral("Cyc1bk_data"));
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Cyc1"))));
        QVERIFY(sets.backup(QStringLiteral("Cyc1"), file));
        // A second backup to the same file replaces the first.
        QVERIFY(addOperator(sets.server(), QStringLiteral("Cyc1"), 2, QStringLiteral("second")));
        // The code is given in lower case, so backup finds the set regardless of case, and the
        // same file is overwritten.
        const db::Result second = sets.backup(QStringLiteral("cyc1"), file);
        QVERIFY2(second, qPrintable(second.message()));
        // Operator 3 is added after the last backup; restore must drop it, showing the file holds
        // the second backup's state.
        QVERIFY(addOperator(sets.server(), QStringLiteral("Cyc1"), 3, QStringLiteral("after")));
        QVERIFY(sets.restore(QStringLiteral("Cyc1"), file));
        QCOMPARE(operators(sets.server(), QStringLiteral("Cyc1")), (QStringList{QStringLiteral("老板"), QStringLiteral("second")}));
        // A database dropped by hand comes back; the catalogue was never touched.
        QVERIFY(sets.server().drop(QStringLiteral("Cyc1")));
        QVERIFY(sets.restore(QStringLiteral("Cyc1"), file));
        QCOMPARE(operators(sets.server(), QStringLiteral("Cyc1")), (QStringList{QStringLiteral("老板"), QStringLiteral("second")}));
        QCOMPARE(codes(sets), QStringList{QStringLiteral("Cyc1")});
        // One set's backup restores onto another.
        QVERIFY(sets.create(newSet(QStringLiteral("Other"))));
        // Restore accepts another set's backup, so Other ends up with Cyc1's two operators.
        QVERIFY(sets.restore(QStringLiteral("Other"), file));
        QCOMPARE(operators(sets.server(), QStringLiteral("Other")).size(), 2);
        // Delete takes the database and the row, whatever the letter case asked.
        QVERIFY(sets.remove(QStringLiteral("CYC1")));
        QVERIFY(!sets.databaseExists(QStringLiteral("Cyc1")));
        QCOMPARE(codes(sets), QStringList{QStringLiteral("Other")});
        // A second remove finds no row and reports the not-found message.
        QCOMPARE(sets.remove(QStringLiteral("Cyc1")).message(), QStringLiteral("没有找到该帐套！"));
    }

    void deleteRefusedInUseChangesNothing_data() { testing::addBackendRows(); }
    void deleteRefusedInUseChangesNothing()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Busy"))));
        // f.connect opens a session on Busy under the name clerk; remove must then fail and leave
        // both database and row.
        f.connect(QStringLiteral("Busy"), QStringLiteral("clerk"));
        QVERIFY(!sets.remove(QStringLiteral("Busy")));
        QVERIFY(sets.databaseExists(QStringLiteral("Busy")));
        QCOMPARE(codes(sets), QStringList{QStringLiteral("Busy")});
    }

    // missing creates no file at all; garbage writes 4096 bytes of x and leaves its message
    // unchecked; catalogue copies the catalogue file, a real database that is not a set backup.
    void failingRestoreLosesNothing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + QStringLiteral(" missing"))) << b << "missing" << QStringLiteral("没有找到该数据库文件，请核实！");
            QTest::newRow(qPrintable(b + QStringLiteral(" garbage"))) << b << "garbage" << QString();
            QTest::newRow(qPrintable(b + QStringLiteral(" catalogue"))) << b << "catalogue" << QStringLiteral("该文件不是帐套的备份文件，请核实！");
        }
    }
    void failingRestoreLosesNothing()
    {
        QFETCH(QString, backend);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad"));
        if (damage == u"garbage") {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(4096, 'x'));
        } else if (damage == u"catalogue") {
            QVERIFY(QFile::copy(Fixture::catalogueFile(), file));
        }
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Keep"))));
        QVERIFY(addOperator(sets.server(), QStringLiteral("Keep"), 2, QStringLiteral("kept")));
        const db::Result r = sets.restore(QStringLiteral("Keep"), file);
        QVERIFY(!r);
        if (!message.isEmpty())
            QCOMPARE(r.message(), message);
        // Both operators remain, so a failed restore leaves the old contents in place.
        QCOMPARE(operators(sets.server(), QStringLiteral("Keep")), (QStringList{QStringLiteral("老板"), QStringLiteral("kept")}));
    }

    void sampleDataHoldsTogether_data() { testing::addBackendRows(); }
    void sampleDataHoldsTogether()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        AccountSets sets(f.choice());
        NewAccountSet set = newSet(QStringLiteral("Demo"));
        // sample asks create to fill the new set with demonstration data.
        set.sample = true;
        const db::Result created = sets.create(set);
        QVERIFY2(created, qPrintable(created.message()));
        ServerConnection c(sets.server(), QStringLiteral("Demo"));
        QVERIFY(c.isOpen());
        QSqlDatabase d = c.db();
        // count returns the first column of the first row, or -1 when the query fails or yields no
        // row, so a broken query fails the checks that use it.
        auto count = [&](const QString &sql) {
            QSqlQuery q(d);
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        // Every listed table must hold at least one row.
        for (const char *table : {"sizeID", "Sizegroup", "GoodsType", "货品", "货品颜色", "货品材料", "colour", "材料", "品牌", "系列",
                                  "供应商", "客户", "地区", "仓库", "部门", "员工", "payment", "purchase", "sales",
                                  "stock", "stockmove", "stocktaking"})
            QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table))) > 0, table);
        // Both size groups, and the trouser sizes 28 to 36.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM \"sizegrooupsize\" WHERE \"Sizegroup\" = '裤装' AND \"size\" IN ('28','30','32','34','36')")), 5);
        // Every type carries a copy of its group's sizes, in position order.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM \"GoodsType\" t WHERE (SELECT COUNT(*) FROM \"GoodTypesize\" s WHERE s.\"goodstype\" = t.\"GoodType\") "
                                      "<> (SELECT COUNT(*) FROM \"sizegrooupsize\" g WHERE g.\"Sizegroup\" = t.\"SizeGroup\")")), 0);
        // A type size counts only if it matches a group size with the same size and sizeid and its
        // rank by seq within its type equals the group's no; all type sizes must count. For
        // example, the type row with the third-lowest seq must match group row no 3.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM \"GoodTypesize\" s JOIN \"GoodsType\" t ON t.\"GoodType\" = s.\"goodstype\" "
                                      "JOIN \"sizegrooupsize\" g ON g.\"Sizegroup\" = t.\"SizeGroup\" AND g.\"size\" = s.\"size\" AND g.\"sizeid\" = s.\"sizeid\" "
                                      "WHERE (SELECT COUNT(*) FROM \"GoodTypesize\" e WHERE e.\"goodstype\" = s.\"goodstype\" AND e.\"seq\" <= s.\"seq\") = g.\"no\"")),
                 count(QStringLiteral("SELECT COUNT(*) FROM \"GoodTypesize\"")));
        // Material shares of each goods add up to 100.
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("SELECT \"goodsid\", \"percentage\" FROM \"货品材料\"")));
        // Shares are summed per goods in Money; the number of goods with shares must equal the
        // goods count, and each sum must be exactly 100.
        QHash<QString, Money> shares;
        while (q.next())
            shares[q.value(0).toString()] += Money::fromVariant(q.value(1));
        QCOMPARE(shares.size(), count(QStringLiteral("SELECT COUNT(*) FROM \"货品\"")));
        for (auto it = shares.cbegin(); it != shares.cend(); ++it)
            QVERIFY2(it.value() == Money::fromInteger(100), qPrintable(it.key()));
        // Lines name goods and colours that exist, and their sums are right.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM \"purchasedetail\" l WHERE NOT EXISTS (SELECT 1 FROM \"货品颜色\" c WHERE c.\"goodsid\" = l.\"goodsid\" AND c.\"colorNo\" = l.\"colorno\")")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM \"salesdetail\" l WHERE NOT EXISTS (SELECT 1 FROM \"货品颜色\" c WHERE c.\"goodsid\" = l.\"goodsid\" AND c.\"colorNo\" = l.\"colorno\")")), 0);
        // Purchases and sales share one check: sales subtract their discount column, purchases a
        // constant 0 selected in its place.
        for (const QString &kind : {QStringLiteral("purchase"), QStringLiteral("sales")}) {
            const bool sales = kind == u"sales";
            const QString detail = kind + QStringLiteral("detail");
            const QString key = kind + QStringLiteral("id");
            QVERIFY(q.exec(QStringLiteral("SELECT \"%1\", \"x_1\", \"x_2\", \"x_3\", \"x_4\", \"x_5\", \"x_6\", \"x_7\", \"x_8\", \"quantity\", \"unitprice\", \"amount\", %2 FROM \"%3\"")
                               .arg(key, sales ? QStringLiteral("\"discount\"") : QStringLiteral("0"), detail)));
            QHash<qint64, std::pair<int, Money>> totals;
            while (q.next()) {
                int sum = 0;
                for (int k = 1; k <= 8; ++k)
                    sum += q.value(k).toInt();
                // quantity is the sum of the eight size columns x_1 to x_8.
                QCOMPARE(q.value(9).toInt(), sum);
                QVERIFY(q.value(6).isNull() && q.value(7).isNull() && q.value(8).isNull());  // five-size groups
                // amount equals unit price times quantity less discount: 3 pieces at 20 with 5 off
                // give 55.
                const Money gross = Money::fromVariant(q.value(10)) * sum;
                QCOMPARE(Money::fromVariant(q.value(11)), gross - Money::fromVariant(q.value(12)));
                // Per-document totals of quantity and amount, checked against the header below.
                totals[q.value(0).toLongLong()].first += sum;
                totals[q.value(0).toLongLong()].second += Money::fromVariant(q.value(11));
            }
            // All but the latest are audited, each with the one stock note its audit writes.
            QSqlQuery notes(d);
            // Prepared once; each header binds the note's order number and a true audit flag.
            notes.prepare(QStringLiteral("SELECT COUNT(*) FROM \"stock\" WHERE \"salesorderno\" = ? AND \"auditflag\" = ?"));
            QVERIFY(q.exec(QStringLiteral("SELECT \"%1\", \"no\", \"code\", \"quantitysum\", \"amountsum\", \"auditflag\", \"direction\" FROM \"%2\" "
                                          "ORDER BY \"%1\"").arg(key, kind)));
            qint64 expectedId = 0;
            // documents counts forward (direction 1) headers, which the audit rule below compares
            // ids against.
            const qint64 documents = count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"direction\" = 1").arg(kind));
            while (q.next()) {
                ++expectedId;
                QCOMPARE(q.value(0).toLongLong(), expectedId);
                QCOMPARE(q.value(2).toLongLong(), expectedId);
                // no is 0000000 followed by the id, so id 3 gives 00000003.
                QCOMPARE(q.value(1).toString(), QStringLiteral("0000000") + QString::number(expectedId));
                QCOMPARE(q.value(3).toInt(), totals.value(expectedId).first);
                QCOMPARE(Money::fromVariant(q.value(4)), totals.value(expectedId).second);
                // The latest delivery or receipt, and the sample return, wait for the clerk.
                const bool audited = q.value(6).toInt() == 1 && expectedId < documents;
                QCOMPARE(db::SqlDialect::of(d).fromDb(q.value(5), schema::ColumnType::Bool).toBool(), audited);
                // The stock note's order number is a fixed prefix per kind followed by the
                // header's no.
                notes.addBindValue((sales ? QStringLiteral("销售发货单") : QStringLiteral("采购收货单")) + q.value(1).toString());
                notes.addBindValue(db::SqlDialect::of(d).toDb(true, schema::ColumnType::Bool));
                QVERIFY(notes.exec() && notes.next());
                // An audited header has exactly one audited stock note, any other none.
                QCOMPARE(notes.value(0).toInt(), audited ? 1 : 0);
            }
            // The header count must equal the number of ids that have detail lines.
            QCOMPARE(qsizetype(expectedId), totals.size());
        }
        // Payments and receipts: one allocation row each under the id as text, and the
        // partner carrying forward its latest one.
        for (const auto &[header, lines, id, lineId, partner, amount, partners, key, partnerAmount] :
             {std::array<const char *, 9>{"paymentdetail", "paymentinvoice", "paymentid", "paymentinvoiceid", "supplier", "paymentamount", "供应商", "suppier", "paymentamount"},
              std::array<const char *, 9>{"receival", "receivalinvoice", "receivalid", "receivalinvoiceid", "customer", "receivalamount", "客户", "customer", "receivedamount"}}) {
            // Each array names, in order, the header table, its allocation table, id column,
            // allocation id column, partner column, amount column, partner table, partner key and
            // partner amount column, spelled as the schema spells them.
            QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(header))) > 0);
            // Joins each header to its partner and counts allocation lines whose allocation id is
            // the header's id cast to text: header 7 needs exactly one line holding 7.
            QVERIFY(q.exec(QStringLiteral("SELECT h.\"%3\", h.\"%4\", p.\"%7\", (SELECT COUNT(*) FROM \"%2\" l WHERE l.\"%3\" = h.\"%3\" AND l.\"%5\" = CAST(h.\"%3\" AS TEXT)) "
                                          "FROM \"%1\" h JOIN \"%6\" p ON p.\"%8\" = h.\"%9\"")
                               .arg(QString::fromUtf8(header), QString::fromUtf8(lines), QString::fromUtf8(id), QString::fromUtf8(amount),
                                    QString::fromUtf8(lineId), QString::fromUtf8(partners), QString::fromUtf8(partnerAmount),
                                    QString::fromUtf8(key), QString::fromUtf8(partner))));
            int rows = 0;
            while (q.next()) {
                ++rows;
                // The partner's stored amount equals this header's amount.
                QCOMPARE(Money::fromVariant(q.value(2)), Money::fromVariant(q.value(1)));
                QCOMPARE(q.value(3).toInt(), 1);
            }
            // Equal counts mean every header found its partner in the join.
            QCOMPARE(rows, count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(header))));
        }
        // Every partner's open balance is what its documents less its settlements give.
        int owing = 0;
        // Each PartnerBalance supplies a partner table, key and balance column and computes the
        // balance from documents and settlements.
        for (const PartnerBalance *b : {&PartnerBalance::suppliers(), &PartnerBalance::customers()}) {
            QVERIFY(q.exec(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\"").arg(b->partnerKey, b->balanceField, b->partnerTable)));
            while (q.next()) {
                Money formula;
                QVERIFY(b->compute(d, q.value(0).toString(), &formula));
                QCOMPARE(Money::fromVariant(db::SqlDialect::of(d).fromDb(q.value(1), schema::ColumnType::Money)), formula);
                // owing counts nonzero balances, and at least one is required so all-zero data
                // cannot pass.
                owing += formula != Money();
            }
        }
        QVERIFY(owing > 0);
        // The counters go on after the sample documents.
        QVERIFY(q.exec(QStringLiteral("SELECT \"lastid\", \"salesno_1\", \"purchaseno_1\", \"salesno_2\", \"stockno_1\", \"stockno_2\" FROM \"controlno\"")) && q.next());
        QCOMPARE(q.value(1).toInt(), count(QStringLiteral("SELECT MAX(\"code\") FROM \"sales\" WHERE \"direction\" = 1")));
        QCOMPARE(q.value(3).toInt(), count(QStringLiteral("SELECT MAX(\"code\") FROM \"sales\" WHERE \"direction\" = -1")));
        QCOMPARE(q.value(4).toInt(), count(QStringLiteral("SELECT MAX(\"code\") FROM \"stock\" WHERE \"direction\" = 1")));
        QCOMPARE(q.value(5).toInt(), count(QStringLiteral("SELECT MAX(\"code\") FROM \"stock\" WHERE \"direction\" = -1")));
        QCOMPARE(q.value(2).toInt(), count(QStringLiteral("SELECT MAX(\"code\") FROM \"purchase\"")));
        // lastid equals the highest id of forward sales.
        QCOMPARE(q.value(0).toInt(), count(QStringLiteral("SELECT MAX(\"salesid\") FROM \"sales\" WHERE \"direction\" = 1")));
    }
};

// Generates a main that needs no GUI application object and runs each private slot.
QTEST_GUILESS_MAIN(TestAccountSets)
#include "tst_accountsets.moc"
