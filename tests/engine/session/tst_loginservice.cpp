/*
 * Drives LoginService::check directly for each backend in testing::backends(). It covers how names
 * and passwords are matched, and how waits grow after consecutive wrong passwords and hold across
 * new connections. It also covers the failure count and log entries seen at the next login,
 * refusal of an empty stored password, simultaneous tries from separate connections, and the
 * result for an unusable connection. Each test builds its own AccountSetSession and adds operators
 * with hashed passwords. It then either connects the data module or opens named connections of its
 * own before checking.
 */
#include "engine/session/LoginService.h"
#include "platform/log/ErrorLog.h"
#include "tests/engine/session/AccountSetSession.h"

#include <QFile>
#include <QMutex>
#include <latch>
#include <thread>

#include <QTest>

using testing::AccountSetSession;

class TestLoginService : public QObject {
    Q_OBJECT
private slots:
    // Rows are tagged "backend:case" so the same cases stay distinct per backend. An operatorId of
    // 0 and an empty storedName mark rows that must not log in, and the test returns before
    // reading them.
    void checksNameAndPassword_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<QString>("storedName");
        using O = LoginResult::Outcome;
        for (const QString &b : testing::backends()) {
            // Returns the new row with the backend already streamed in, so each case line only
            // adds name, password, outcome, id and stored name.
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("exact") << "Admin" << "secret1" << int(O::LoggedIn) << 1 << "Admin";
            row("other letter case takes the stored name") << "aDMIN" << "secret1" << int(O::LoggedIn) << 1 << "Admin";
            row("password letter case counts") << "Admin" << "Secret1" << int(O::WrongPassword) << 0 << "";
            row("no trimming of the password") << "Admin" << "secret1 " << int(O::WrongPassword) << 0 << "";
            row("unknown name") << "nobody" << "secret1" << int(O::UnknownName) << 0 << "";
            row("whole name only") << "Adm" << "secret1" << int(O::UnknownName) << 0 << "";
            row("quote, backslash and Chinese") << "张'三\\" << "密'码\\x" << int(O::LoggedIn) << 2 << "张'三\\";
            // Operators 3 (Wang) and 4 (WANG) differ only in letter case. WANG matches operator 4
            // exactly. wang matches neither exactly, and the next row expects operator 3, the one
            // added first.
            row("exact letter case wins") << "WANG" << "upper" << int(O::LoggedIn) << 4 << "WANG";
            row("otherwise the first match") << "wang" << "lower" << int(O::LoggedIn) << 3 << "Wang";
        }
    }
    void checksNameAndPassword()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(int, operatorId);
        QFETCH(QString, storedName);
        // A new session per row restores the account set from the template, so operators from
        // earlier rows are gone.
        AccountSetSession f(backend);
        // Only operator 1 may unaudit, which lets the last check expect canUnaudit exactly when
        // the id is 1.
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"), true);
        f.addOperator(2, QStringLiteral("张'三\\"), QStringLiteral("密'码\\x"));
        f.addOperator(3, QStringLiteral("Wang"), QStringLiteral("lower"));
        f.addOperator(4, QStringLiteral("WANG"), QStringLiteral("upper"));
        // The operators went in through the setup connection because the data module was not yet
        // connected; the login itself is checked on the module's database.
        f.connect();

        const LoginResult r = LoginService::check(f.dm.database(), name, password);
        QCOMPARE(int(r.outcome), outcome);
        // An unknown name and a wrong password must come back with different fixed texts.
        if (r.outcome == LoginResult::Outcome::UnknownName)
            QCOMPARE(r.message, QStringLiteral("请确认登录的用户名是否正确！"));
        if (r.outcome == LoginResult::Outcome::WrongPassword)
            QCOMPARE(r.message, QStringLiteral("请确认登录的密码是否正确！"));
        QCOMPARE(r.session.has_value(), r.loggedIn());
        if (!r.loggedIn())
            return;
        QCOMPARE(r.session->operatorId(), operatorId);
        QCOMPARE(r.session->operatorName(), storedName);
        QCOMPARE(r.operatorId, operatorId);
        QCOMPARE(r.operatorName, storedName);
        QCOMPARE(r.canUnaudit, operatorId == 1);
    }

    void waitsLongerAfterEachFailureAcrossRestarts_data() { testing::addBackendRows(); }
    void waitsLongerAfterEachFailureAcrossRestarts()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        f.addOperator(2, QStringLiteral("clerk"), QStringLiteral("clerk1"));
        // A fixed start time goes into every check, so the waits are measured in these seconds and
        // not on the clock.
        const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
        using O = LoginResult::Outcome;
        // Each step runs on a connection of its own, as a restarted program would.
        int step = 0;
        auto attempt = [&](const QString &name, const QString &password, int seconds) {
            // Each try opens a new connection named run1, run2 and so on, so failure counts must
            // come from the database, not from anything kept on a connection.
            QSqlDatabase d = f.fixture.connect(QStringLiteral("acct"), QStringLiteral("run%1").arg(++step));
            return LoginService::check(d, name, password, t0.addSecs(seconds));
        };
        struct Try { const char *name; const char *password; int at; O outcome; QString message; };
        const QString wrong = LoginService::wrongPasswordText();
        // Failures at 0, 0 and 1 start a 5-second wait from the last one, so at 3 the right
        // password gets waitText(3). The fourth failure, at 6, brings 10 seconds, one left at 15.
        // The fifth, at 16, brings 20 seconds, one left at 35. The login at 36 succeeds, and a
        // single later failure brings no wait.
        const QList<Try> tries{
            {"Admin", "guess1", 0, O::WrongPassword, wrong},
            {"Admin", "guess2", 0, O::WrongPassword, wrong},
            {"Admin", "guess3", 1, O::WrongPassword, wrong},
            // Three in a row: five seconds from the last, even with the right password.
            {"Admin", "secret1", 3, O::Waiting, LoginService::waitText(3)},
            {"clerk", "clerk1", 3, O::LoggedIn, QString()},  // others are not held up
            {"Admin", "guess4", 6, O::WrongPassword, wrong},
            {"Admin", "guess5", 15, O::Waiting, LoginService::waitText(1)},
            {"Admin", "guess5", 16, O::WrongPassword, wrong},
            {"Admin", "secret1", 35, O::Waiting, LoginService::waitText(1)},
            {"Admin", "secret1", 36, O::LoggedIn, QString()},
            {"Admin", "guess6", 36, O::WrongPassword, wrong},  // counting starts afresh
            {"Admin", "secret1", 36, O::LoggedIn, QString()},
        };
        for (const Try &t : tries) {
            const LoginResult r = attempt(QString::fromUtf8(t.name), QString::fromUtf8(t.password), t.at);
            const QByteArray where = QByteArray(t.name) + " " + t.password + " at " + QByteArray::number(t.at);
            QVERIFY2(r.outcome == t.outcome, where.constData());
            QVERIFY2(r.message == t.message, qPrintable(where + ": " + r.message));
        }
        // The login at 36 cleared the count, so a login at 40 sees no earlier failures and gets no
        // notice.
        const LoginResult last = attempt(QStringLiteral("Admin"), QStringLiteral("secret1"), 40);
        QCOMPARE(last.failedBefore, 0);
        QVERIFY(last.notice.isEmpty());
    }

    void loginAfterFailuresSaysHowMany_data() { testing::addBackendRows(); }
    void loginAfterFailuresSaysHowMany()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        f.connect();
        const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
        // Two failures at one instant stay below the three that start a wait, so the third try at
        // that moment still reaches the password.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(LoginService::check(f.dm.database(), QStringLiteral("Admin"), QStringLiteral("nope"), t0).outcome,
                     LoginResult::Outcome::WrongPassword);
        const LoginResult r = LoginService::check(f.dm.database(), QStringLiteral("Admin"), QStringLiteral("secret1"), t0);
        QVERIFY(r.loggedIn());
        QCOMPARE(r.failedBefore, 2);
        QCOMPARE(r.notice, QStringLiteral("自上次登录以来，密码已输错2次！"));
        // The wrong tries are in the log, the password is not.
        QFile log(ErrorLog::filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // Each wrong try adds one entry naming the operator id. The tried password itself must
        // appear nowhere in the log.
        QCOMPARE(text.count(QStringLiteral("wrong password for operator 1")), 2);
        QVERIFY(!text.contains(QStringLiteral("nope")));
        // Masking the permissions with the group and other read bits must leave no flag set.
        QCOMPARE(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void emptyStoredPasswordLetsNobodyIn_data() { testing::addBackendRows(); }
    void emptyStoredPasswordLetsNobodyIn()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        // The stored password is overwritten with a null string; logging in with an empty password
        // must still be refused as a wrong password.
        f.exec(QStringLiteral("UPDATE \"clientright\" SET \"password\" = ? WHERE \"clientid\" = 1"), {QString()});
        f.connect();
        const LoginResult r = LoginService::check(f.dm.database(), QStringLiteral("Admin"), QString());
        QCOMPARE(r.outcome, LoginResult::Outcome::WrongPassword);
    }

    // Tries at the same moment, each on its own connection as from its own
    // workstation: only the free ones reach the password, the rest must wait.
    void parallelTriesGetOnlyTheFreeChecks_data() { testing::addBackendRows(); }
    void parallelTriesGetOnlyTheFreeChecks()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
        // Eight tries at one instant. The three checks allowed before a wait reach the password
        // and fail, and the other five must get Waiting.
        constexpr int kTries = 8;
        QMutex opening;  // the server's bookkeeping of open connections is the test's to guard
        std::latch start(kTries);
        QList<LoginResult> results(kTries);
        std::vector<std::thread> threads;
        for (int i = 0; i < kTries; ++i)
            threads.emplace_back([&, i] {
                const QString name = QStringLiteral("try%1").arg(i);
                {
                    QSqlDatabase d;
                    {
                        QMutexLocker lock(&opening);
                        d = f.fixture.server().open(QStringLiteral("acct"), name).value();
                    }
                    // The latch holds every thread until all eight have their connection open, so
                    // the checks run as close together as the threads allow.
                    start.arrive_and_wait();
                    results[i] = LoginService::check(d, QStringLiteral("Admin"), QStringLiteral("guess%1").arg(i), t0);
                }
                QMutexLocker lock(&opening);
                f.fixture.server().close(name);
            });
        for (std::thread &t : threads)
            t.join();
        int checked = 0, waiting = 0;
        for (const LoginResult &r : results) {
            QVERIFY2(r.outcome != LoginResult::Outcome::Failed, qPrintable(r.message));
            checked += r.outcome == LoginResult::Outcome::WrongPassword;
            waiting += r.outcome == LoginResult::Outcome::Waiting;
        }
        QCOMPARE(checked, 3);
        QCOMPARE(waiting, kTries - 3);
        QSqlQuery q(f.db());
        // The loginfailure row must count the same three failures, so no simultaneous check lost
        // or added one. f.db() is the setup connection here, since the data module was never
        // connected.
        QVERIFY(q.exec(QStringLiteral("SELECT \"failures\" FROM \"loginfailure\" WHERE \"clientid\" = 1")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }

    void reportsDatabaseErrors()
    {
        // A default-constructed QSqlDatabase is invalid, and check must report Failed with some
        // message rather than a refusal.
        const LoginResult r = LoginService::check(QSqlDatabase(), QStringLiteral("Admin"), QStringLiteral("secret1"));
        QCOMPARE(int(r.outcome), int(LoginResult::Outcome::Failed));
        QVERIFY(!r.message.isEmpty());
    }
};

QTEST_MAIN(TestLoginService)
#include "tst_loginservice.moc"
