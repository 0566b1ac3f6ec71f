/*
 * Exercises the operator service on each backend: adding operators under proposed numbers,
 * refusing bad entries or non-administrators, changing passwords, deleting, and storing rights
 * ticks. Each test builds an account set through AccountSetSession and writes an administrator
 * directly with SQL. It then connects and logs in through LoginService to get the OperatorSession
 * the service acts as. Results are checked with COUNT queries on menu, menu1right and clientright.
 * Some tests open a second connection to the same set to change rows behind the service.
 */
#include "engine/admin/OperatorService.h"
#include "engine/session/LoginService.h"
#include "tests/engine/session/AccountSetSession.h"

#include <QTest>

using testing::AccountSetSession;

namespace {

// Runs one prepared query with positional binds and returns column 0 of the first row. A failed
// exec or an empty result aborts the run with the SQL and its error, rather than returning a
// misleading 0.
int count(AccountSetSession &f, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(f.db());
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0).toInt();
}

int menuRows(AccountSetSession &f) { return count(f, QStringLiteral("SELECT COUNT(*) FROM \"menu\"")); }
int rightRows(AccountSetSession &f, int userId)
{
    return count(f, QStringLiteral("SELECT COUNT(*) FROM \"menu1right\" WHERE \"userid\" = ?"), {userId});
}
int operatorRows(AccountSetSession &f) { return count(f, QStringLiteral("SELECT COUNT(*) FROM \"clientright\"")); }

// The code is the decimal text of the proposed id, so 2 gives "2". Every other field keeps its
// default.
OperatorEntry newOperator(int proposed, const QString &name, const QString &password)
{
    OperatorEntry e;
    e.clientId = proposed;
    e.code = QString::number(proposed);
    e.name = name;
    e.password = password;
    return e;
}

// The administrator as setkeeper writes it: superflag, every right granted.
void addAdministrator(AccountSetSession &f)
{
    f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
    // True is written through the dialect's toDb, so each backend stores its own form of a
    // boolean.
    f.exec(QStringLiteral("UPDATE \"clientright\" SET \"superflag\" = ? WHERE \"clientid\" = 1"),
           {db::SqlDialect::of(f.db()).toDb(true, schema::ColumnType::Bool)});
    // One allowed rights row is copied from each menu row, so the administrator's rights count
    // equals menuRows; the delete tests rely on this.
    f.exec(QStringLiteral("INSERT INTO \"menu1right\" (\"userid\", \"menuid\", \"menuname\", \"right\") SELECT 1, \"menuid\", \"menuname\", ? FROM \"menu\""),
           {db::SqlDialect::of(f.db()).toDb(true, schema::ColumnType::Bool)});
}

// The operator logged in through the login service.
OperatorSession loggedIn(AccountSetSession &f, const QString &name, const QString &password)
{
    // A failed login aborts the run, so a wrong fixture password cannot surface later as an
    // unrelated failure.
    const LoginResult r = LoginService::check(f.dm.database(), name, password);
    if (!r.session)
        qFatal("log in %s: %s", qPrintable(name), qPrintable(r.message));
    return *r.session;
}
OperatorSession admin(AccountSetSession &f) { return loggedIn(f, QStringLiteral("Admin"), QStringLiteral("secret1")); }

}  // namespace

class TestOperatorService : public QObject {
    Q_OBJECT
private slots:
    // Operators are kept by a logged-in administrator, so a set has one before
    // any other is added.
    void newOperatorGetsTheNextNumberAndItsRightsOnce_data() { testing::addBackendRows(); }
    void newOperatorGetsTheNextNumberAndItsRightsOnce()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        addAdministrator(f);
        f.connect();
        OperatorService service(f.dm.database(), admin(f));
        int proposed = 0;
        QVERIFY(service.proposeId(&proposed).ok());
        // Only the administrator, 1, exists, so the proposal is 2.
        QCOMPARE(proposed, 2);

        // The name is padded with spaces and the password holds a quote, a CJK character and a
        // backslash. This checks the trimming, and that the password survives being stored.
        OperatorEntry e = newOperator(proposed, QStringLiteral(" 张三 "), QStringLiteral("pw'中\\1"));
        int created = -1;
        const db::Result r = service.save(e, &created);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(e.clientId, 2);
        QCOMPARE(e.name, QStringLiteral("张三"));
        QVERIFY(menuRows(f) > 0);
        // The number reported as created equals the rights rows written for the new operator: one
        // per menu row.
        QCOMPARE(created, menuRows(f));
        QCOMPARE(rightRows(f, 2), menuRows(f));
        // Withheld until ticked.
        const OperatorRights loaded = RightsService::load(f.dm.database(), 2);
        QCOMPARE(loaded.rows.size(), menuRows(f));
        for (const RightRow &row : loaded.rows)
            QVERIFY(!row.allowed);

        // A second save adds no rows; an empty password keeps the old one.
        e.name = QStringLiteral("张三丰");
        QVERIFY(service.save(e, &created).ok());
        // The second save of the same operator reports 0 created, and the rights count is
        // unchanged.
        QCOMPARE(created, 0);
        QCOMPARE(rightRows(f, 2), menuRows(f));
        // The stored form is an Argon2id encoded hash, yet logging in with the typed password
        // still succeeds.
        QVERIFY(f.storedPassword(QStringLiteral("张三丰")).startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("张三丰"), QStringLiteral("pw'中\\1")).loggedIn());
    }

    // Another workstation stored operator 2 between the proposal and the save.
    void numberIsTakenUnderTheLock_data() { testing::addBackendRows(); }
    void numberIsTakenUnderTheLock()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        addAdministrator(f);
        f.connect();
        const OperatorSession by = admin(f);
        OperatorService service(f.dm.database(), by);
        int proposed = 0;
        QVERIFY(service.proposeId(&proposed).ok());
        QCOMPARE(proposed, 2);
        // A second connection, named "other", to the same account set stands for another
        // workstation; it saves operator 2 first.
        QSqlDatabase other = f.fixture.connect(QStringLiteral("acct"), QStringLiteral("other"));
        OperatorEntry theirs = newOperator(2, QStringLiteral("李四"), QStringLiteral("abc"));
        QVERIFY(OperatorService(other, by).save(theirs).ok());

        OperatorEntry mine = newOperator(proposed, QStringLiteral("王五"), QStringLiteral("abc"));
        QVERIFY(service.save(mine).ok());
        // The number 2 is already taken at save time, so the operator gets 3. The code followed
        // the id because it was the proposed number's text.
        QCOMPARE(mine.clientId, 3);
        QCOMPARE(mine.code, QStringLiteral("3"));
        // A code of one's own stays.
        OperatorEntry coded = newOperator(4, QStringLiteral("赵六"), QStringLiteral("abc"));
        // A code that is not the proposed number's text is kept as given, while the id 4 is
        // stored.
        coded.code = QStringLiteral("A-01");
        QVERIFY(service.save(coded).ok());
        QCOMPARE(coded.clientId, 4);
        QCOMPARE(coded.code, QStringLiteral("A-01"));
        QCOMPARE(rightRows(f, 3), menuRows(f));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("acting");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        for (const QString &b : testing::backends()) {
            // Row tags are prefixed with the backend, so each backend gets its own set of cases.
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("no code") << 1 << "  " << "李四" << "abc" << "用户编码不能为空！";
            row("no name") << 1 << "2" << " " << "abc" << "用户名称不能为空！";
            row("no password") << 1 << "2" << "李四" << "" << "密码不能为空！";
            row("short password") << 1 << "2" << "李四" << "ab" << "密码由3--20个字符组成！！";
            row("not the administrator") << 3 << "2" << "李四" << "abc" << "只有系统管理员才能维护人员权限！";
            // An empty message checks only that the save fails with some message, not its wording.
            row("name taken") << 1 << "2" << "Admin" << "abc" << "";
            row("code too long") << 1 << "12345678901" << "李四" << "abc" << "";
        }
    }
    void refusals()
    {
        QFETCH(QString, backend);
        QFETCH(int, acting);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        AccountSetSession f(backend);
        addAdministrator(f);
        // Operator 3 lets the non-administrator case log in. Together with the administrator it
        // makes two clientright rows, which every refusal must leave as they are.
        f.addOperator(3, QStringLiteral("王五"), QStringLiteral("clerk1"));
        f.connect();
        const int before = count(f, QStringLiteral("SELECT COUNT(*) FROM \"menu1right\""));
        OperatorEntry e = newOperator(2, name, password);
        e.code = code;
        const OperatorSession by = acting == 1 ? admin(f) : loggedIn(f, QStringLiteral("王五"), QStringLiteral("clerk1"));
        const db::Result r = OperatorService(f.dm.database(), by).save(e);
        QVERIFY(!r.ok());
        QVERIFY(!r.message().isEmpty());
        if (!message.isEmpty())
            QCOMPARE(r.message(), message);
        QCOMPARE(operatorRows(f), 2);
        // A refusal also leaves the rights table untouched.
        QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM \"menu1right\"")), before);
    }

    void passwordOfAnExistingOperator_data() { testing::addBackendRows(); }
    void passwordOfAnExistingOperator()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        addAdministrator(f);
        f.addOperator(2, QStringLiteral("李四"), QStringLiteral("old1"));
        f.connect();
        OperatorService service(f.dm.database(), admin(f));
        OperatorEntry e;
        e.clientId = 2;
        // An existing operator saved with no password keeps old1, while its canUnaudit flag is
        // stored.
        e.isNew = false;
        e.code = QStringLiteral("2");
        e.name = QStringLiteral("李四");
        e.canUnaudit = true;
        QVERIFY(service.save(e).ok());
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("李四"), QStringLiteral("old1")).loggedIn());
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("李四"), QStringLiteral("old1")).canUnaudit);
        // A non-empty password replaces the old one, so old1 stops working.
        e.password = QStringLiteral("new 2");
        QVERIFY(service.save(e).ok());
        QVERIFY(LoginService::check(f.dm.database(), QStringLiteral("李四"), QStringLiteral("new 2")).loggedIn());
        QVERIFY(!LoginService::check(f.dm.database(), QStringLiteral("李四"), QStringLiteral("old1")).loggedIn());
        // addOperator marks the operator used: no rights rows appear for it.
        QCOMPARE(rightRows(f, 2), 0);
    }

    void deleteTakesTheRightsAlong_data() { testing::addBackendRows(); }
    void deleteTakesTheRightsAlong()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        addAdministrator(f);
        f.connect();
        OperatorService service(f.dm.database(), admin(f));
        OperatorEntry e = newOperator(2, QStringLiteral("李四"), QStringLiteral("abc"));
        QVERIFY(service.save(e).ok());
        QVERIFY(rightRows(f, 2) > 0);

        // Removing the administrator is refused, and its rights rows stay.
        db::Result r = service.remove(1);
        QCOMPARE(r.message(), QStringLiteral("系统管理员不能删除！"));
        QCOMPARE(rightRows(f, 1), menuRows(f));
        // A non-administrator is refused before anything is removed.
        QCOMPARE(OperatorService(f.dm.database(), loggedIn(f, QStringLiteral("李四"), QStringLiteral("abc"))).remove(2).message(),
                 QStringLiteral("只有系统管理员才能维护人员权限！"));

        // Removing operator 2 takes its rights rows along and leaves the administrator's.
        QVERIFY(service.remove(2).ok());
        QCOMPARE(operatorRows(f), 1);
        QCOMPARE(rightRows(f, 2), 0);
        QCOMPARE(rightRows(f, 1), menuRows(f));
        // Deleted meanwhile by another window.
        QCOMPARE(service.remove(2).message(), QStringLiteral("无记录可删除！"));
    }

    // An operator marked as administrator after a window read the row.
    void administratorIsCheckedInsideTheTransaction_data() { testing::addBackendRows(); }
    void administratorIsCheckedInsideTheTransaction()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        addAdministrator(f);
        f.addOperator(2, QStringLiteral("李四"), QStringLiteral("abc"));
        f.addRight(2, QStringLiteral("100"), true);
        f.connect();
        // The other connection sets the superflag on operator 2 after the fixture connected.
        // Remove is refused as if 2 were the administrator, so the flag is taken from the stored
        // row.
        QSqlDatabase other = f.fixture.connect(QStringLiteral("acct"), QStringLiteral("other"));
        QSqlQuery q(other);
        q.prepare(QStringLiteral("UPDATE \"clientright\" SET \"superflag\" = ? WHERE \"clientid\" = 2"));
        q.addBindValue(db::SqlDialect::of(other).toDb(true, schema::ColumnType::Bool));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(OperatorService(f.dm.database(), admin(f)).remove(2).message(), QStringLiteral("系统管理员不能删除！"));
        QCOMPARE(operatorRows(f), 2);
        // The single right added for operator 2 survives the refused remove.
        QCOMPARE(rightRows(f, 2), 1);
    }

    void savesTicks_data() { testing::addBackendRows(); }
    void savesTicks()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        addAdministrator(f);
        f.connect();
        OperatorService service(f.dm.database(), admin(f));
        OperatorEntry e = newOperator(2, QStringLiteral("李四"), QStringLiteral("abc"));
        QVERIFY(service.save(e).ok());
        QVERIFY(service.saveRights(2, {{QStringLiteral("100"), true}, {QStringLiteral("101"), false}}).ok());
        // The second call turns 101 on and adds 102. It does not list 100, which stays allowed
        // from the first call, so only the listed menus are changed: the result is 100, 101, 102.
        QVERIFY(service.saveRights(2, {{QStringLiteral("101"), true}, {QStringLiteral("102"), true}}).ok());
        QStringList allowed;
        for (const RightRow &row : RightsService::load(f.dm.database(), 2).rows)
            if (row.allowed)
                allowed << row.menuId;
        QCOMPARE(allowed, (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102")}));
        // A non-administrator cannot save ticks, even for its own id.
        QCOMPARE(OperatorService(f.dm.database(), loggedIn(f, QStringLiteral("李四"), QStringLiteral("abc"))).saveRights(2, {{QStringLiteral("103"), true}}).message(),
                 QStringLiteral("只有系统管理员才能维护人员权限！"));
    }
};

QTEST_MAIN(TestOperatorService)
#include "tst_operatorservice.moc"
