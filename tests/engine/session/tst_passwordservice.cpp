/*
 * Checks PasswordService::change on operator Admin for each backend. A new password must be 3 to
 * 20 characters, not blanks alone, and equal to its confirmation, and the old password must match
 * untrimmed. After every row the stored value is still an Argon2id hash that verifies only the
 * expected password, and the second operator's password is untouched.
 */
#include "engine/session/PasswordService.h"
#include "tests/engine/session/AccountSetSession.h"

#include <QTest>

using testing::AccountSetSession;

class TestPasswordService : public QObject {
    Q_OBJECT
private slots:
    void changesThePassword_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nowValid");  // the password that logs in afterwards
        const QString lengthRule = QStringLiteral("密码由3--20个字符组成！！");
        for (const QString &b : testing::backends()) {
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("three characters") << "secret1" << "abc" << "abc" << "密码修改成功！" << "abc";
            row("two characters") << "secret1" << "ab" << "ab" << lengthRule << "secret1";
            // Here only the confirmation ab is too short, and the length text is expected rather
            // than the mismatch text.
            row("short confirmation") << "secret1" << "abcd" << "ab" << lengthRule << "secret1";
            row("blanks count, as at login") << "secret1" << " ab" << " ab" << "密码修改成功！" << " ab";
            // Three blanks reach the minimum length yet are refused with the length text.
            row("blanks alone are no password") << "secret1" << "   " << "   " << lengthRule << "secret1";
            row("old password not trimmed") << " secret1" << "abcd" << "abcd" << "原密码错误，你不能修改Admin用户的密码！" << "secret1";
            // Only a leading blank differs, so the new password and its confirmation are compared
            // as typed.
            row("no blank dropped from the new one") << "secret1" << " abc" << "abc" << "确认密码不相同，请确认！！" << "secret1";
            row("mismatch") << "secret1" << "abcd" << "abce" << "确认密码不相同，请确认！！" << "secret1";
            row("wrong old password") << "secret2" << "abcd" << "abcd" << "原密码错误，你不能修改Admin用户的密码！" << "secret1";
            row("twenty characters") << "secret1" << QString(20, u'x') << QString(20, u'x') << "密码修改成功！" << QString(20, u'x');
            row("over twenty characters") << "secret1" << QString(21, u'x') << QString(21, u'x') << lengthRule << "secret1";
            row("quote and Chinese") << "secret1" << "o'中\\x" << "o'中\\x" << "密码修改成功！" << "o'中\\x";
        }
    }
    void changesThePassword()
    {
        QFETCH(QString, backend);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, nowValid);
        AccountSetSession f(backend);
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        f.addOperator(2, QStringLiteral("other"), QStringLiteral("secret1"));
        f.connect();

        // The name is passed with blanks around it, and the success rows still change Admin's
        // password.
        const PasswordChange r = PasswordService::change(f.dm.database(), QStringLiteral(" Admin "), oldPassword, newPassword, confirmation);
        QCOMPARE(r.message, message);
        QCOMPARE(r.outcome, message == u"密码修改成功！" ? PasswordChange::Outcome::Changed : PasswordChange::Outcome::Refused);
        const QString stored = f.storedPassword(QStringLiteral("Admin"));
        // Refused rows are checked too: nowValid is then the old secret1, so a refusal must leave
        // the old hash in place.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordHash::verify(nowValid, stored));
        // Only the working operator's password changes.
        QVERIFY(PasswordHash::verify(QStringLiteral("secret1"), f.storedPassword(QStringLiteral("other"))));
    }
};

QTEST_MAIN(TestPasswordService)
#include "tst_passwordservice.moc"
