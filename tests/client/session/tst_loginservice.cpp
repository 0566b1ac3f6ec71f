/*
 * Checks LoginService::check on every backend from testing::backends(), with four operators added
 * through SessionFixture. The name must match whole but in any letter case, and the password must
 * match exactly with no trimming. A success carries the stored name, the id and the unaudit right,
 * and a refusal carries its message. When several names match ignoring case, an exact-case match
 * wins, otherwise the first. An invalid QSqlDatabase must give Failed with a message.
 */
#include "client/session/LoginService.h"
#include "tests/client/session/SessionFixture.h"

#include <QTest>

using testing::SessionFixture;

class TestLoginService : public QObject {
    Q_OBJECT
private slots:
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
            // Each tag is prefixed with the backend so row names stay unique across the loop.
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("exact") << "Admin" << "secret1" << int(O::LoggedIn) << 1 << "Admin";
            row("other letter case takes the stored name") << "aDMIN" << "secret1" << int(O::LoggedIn) << 1 << "Admin";
            row("password letter case counts") << "Admin" << "Secret1" << int(O::WrongPassword) << 0 << "";
            row("no trimming of the password") << "Admin" << "secret1 " << int(O::WrongPassword) << 0 << "";
            row("unknown name") << "nobody" << "secret1" << int(O::UnknownName) << 0 << "";
            row("whole name only") << "Adm" << "secret1" << int(O::UnknownName) << 0 << "";
            row("quote, backslash and Chinese") << "张'三\\" << "密'码\\x" << int(O::LoggedIn) << 2 << "张'三\\";
            // "wang" equals both Wang (id 3) and WANG (id 4) ignoring case; with no exact match id
            // 3 is taken, while "WANG" matches id 4 exactly.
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
        SessionFixture f(backend);
        // Only operator 1 is added with true, so canUnaudit is expected for id 1 alone.
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"), true);
        f.addOperator(2, QStringLiteral("张'三\\"), QStringLiteral("密'码\\x"));
        f.addOperator(3, QStringLiteral("Wang"), QStringLiteral("lower"));
        f.addOperator(4, QStringLiteral("WANG"), QStringLiteral("upper"));
        f.connect();

        const LoginResult r = LoginService::check(f.dm.database(), name, password);
        QCOMPARE(int(r.outcome), outcome);
        if (r.outcome == LoginResult::Outcome::UnknownName)
            QCOMPARE(r.message, QStringLiteral("请确认登录的用户名是否正确！"));
        if (r.outcome == LoginResult::Outcome::WrongPassword)
            QCOMPARE(r.message, QStringLiteral("请确认登录的密码是否正确！"));
        // Refused outcomes are checked only for outcome and message.
        if (!r.loggedIn())
            return;
        QCOMPARE(r.operatorId, operatorId);
        QCOMPARE(r.operatorName, storedName);
        QCOMPARE(r.canUnaudit, operatorId == 1);
    }

    void reportsDatabaseErrors()
    {
        // A default-constructed QSqlDatabase has no connection behind it.
        const LoginResult r = LoginService::check(QSqlDatabase(), QStringLiteral("Admin"), QStringLiteral("secret1"));
        QCOMPARE(int(r.outcome), int(LoginResult::Outcome::Failed));
        QVERIFY(!r.message.isEmpty());
    }
};

QTEST_MAIN(TestLoginService)
#include "tst_loginservice.moc"
