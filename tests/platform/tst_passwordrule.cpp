/*
 * Tests PasswordRule::acceptable, which takes 3 to 20 characters counted by code point, blanks
 * included, but refuses a password made only of whitespace. It also tests PasswordHash, whose
 * verify fails against an empty stored hash and compares a password together with its blanks.
 */
#include "platform/crypto/PasswordHash.h"
#include "platform/crypto/PasswordRule.h"

#include <QTest>

class TestPasswordRule : public QObject {
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("two characters") << "ab" << false;
        QTest::newRow("three characters") << "abc" << true;
        QTest::newRow("twenty characters") << QString(20, u'x') << true;
        // One past the 20-character limit.
        QTest::newRow("twenty-one characters") << QString(21, u'x') << false;
        QTest::newRow("blanks only") << "     " << false;
        QTest::newRow("tab and newline only") << "\t\n " << false;
        QTest::newRow("blanks count as characters") << " a " << true;
        // 19 letters and 2 blanks make 21 characters, so the password is refused.
        QTest::newRow("blanks make it too long") << QString(19, u'x') + "  " << false;
        QTest::newRow("Chinese") << "口令字" << true;
        // Four characters outside the basic plane are eight UTF-16 units.
        QTest::newRow("astral characters count once")
            << QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600")
            << true;
        // Four UTF-16 units but only two characters, which is under the minimum of three.
        QTest::newRow("two astral characters") << QString::fromUcs4(U"\U0001F600\U0001F600") << false;
    }
    void rule()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QCOMPARE(PasswordRule::acceptable(password), accepted);
    }

    void emptyStoredHashLetsNobodyIn()
    {
        // An empty stored hash refuses even an empty password.
        QVERIFY(!PasswordHash::verify(QString(), QString()));
        QVERIFY(!PasswordHash::verify(QStringLiteral("abc"), QString()));
        const QString stored = PasswordHash::hash(QStringLiteral(" abc "));
        QVERIFY(PasswordHash::verify(QStringLiteral(" abc "), stored));
        // The blanks are part of the password, so the trimmed form does not match.
        QVERIFY(!PasswordHash::verify(QStringLiteral("abc"), stored));
    }
};

QTEST_MAIN(TestPasswordRule)
#include "tst_passwordrule.moc"
