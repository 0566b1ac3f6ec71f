/*
 * Drives LoginWindow in its login and operator-change kinds by typing into userBox and passwordBox
 * and clicking okButton. Each test then reads the scripted prompt's messages, the window's result
 * and the DataModule session. Operators adds two operators and holds one LoginAttempts that each
 * window in a test shares, so failures in one window count in the next. The cases cover the limit
 * of three wrong tries, the wait that follows even with a new LoginAttempts, names in other letter
 * case, the operator change, the Return key and the data source registered on show.
 */
#include "engine/session/DataSources.h"
#include "engine/session/LoginAttempts.h"
#include "client/session/LoginWindow.h"
#include "tests/client/session/SessionFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using testing::SessionFixture;

namespace {

struct Operators : SessionFixture {
    LoginAttempts attempts;
    Operators()
    {
        // Only Admin is added with true, which later shows as canUnaudit.
        addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"), true);
        addOperator(2, QStringLiteral("张三"), QStringLiteral("pw2"));
    }
};

QComboBox *userBox(QWidget &w) { return w.findChild<QComboBox *>(QStringLiteral("userBox")); }
QLineEdit *passwordBox(QWidget &w) { return w.findChild<QLineEdit *>(QStringLiteral("passwordBox")); }

// Sets both fields and presses OK; a refused try clears the password box.
void attempt(LoginWindow &w, const QString &name, const QString &password)
{
    userBox(w)->setEditText(name);
    passwordBox(w)->setText(password);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
}

}  // namespace

class TestLoginWindow : public QObject {
    Q_OBJECT
private slots:
    void fourthPressEndsTheProgram()
    {
        Operators f;
        LoginWindow w(LoginWindowKind::login(), f.dm, f.attempts);
        w.show();
        QVERIFY(f.dm.isConnected());
        QCOMPARE(userBox(w)->count(), 2);

        attempt(w, QStringLiteral("nobody"), QStringLiteral("secret1"));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("请确认登录的用户名是否正确！"));
        QVERIFY(passwordBox(w)->text().isEmpty());
        attempt(w, QStringLiteral("Admin"), QStringLiteral("wrong"));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("请确认登录的密码是否正确！"));
        // After the third failure the window is still open, with three prompts logged.
        attempt(w, QStringLiteral("Admin"), QStringLiteral("wrong"));
        QVERIFY(w.isVisible());
        QCOMPARE(f.prompt.entries().size(), 3);

        // Whatever is typed now, even the right password.
        attempt(w, QStringLiteral("Admin"), QStringLiteral("secret1"));
        // The fourth press is refused with the stop message, and the window closes rejected with
        // no operator in the session.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("你无权进入系统，程序将停止运行！"));
        QCOMPARE(f.prompt.entries().last().caption, QStringLiteral("提示信息"));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.loginSucceeded());
        QVERIFY(f.dm.session().operatorName.isEmpty());
    }

    // The picture strip starts at the window's top edge, with no band above it.
    void pictureFillsTheTop()
    {
        Operators f;
        for (const LoginWindowKind &kind : {LoginWindowKind::login(), LoginWindowKind::operatorChange()}) {
            LoginWindow w(kind, f.dm, f.attempts);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.findChild<QWidget *>(QStringLiteral("picture"))->geometry().top(), 0);
            // When the variable is set, one picture per kind is saved, named by the kind's
            // objectName.
            if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
                w.grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/" + kind.objectName + ".png");
        }
    }

    void startUpFailuresLeaveFewerForTheOperatorChange()
    {
        Operators f;
        LoginWindow login(LoginWindowKind::login(), f.dm, f.attempts);
        login.show();
        attempt(login, QStringLiteral("Admin"), QStringLiteral("wrong"));
        attempt(login, QStringLiteral("Admin"), QStringLiteral("wrong"));
        // Two failures and then a success: the success prompt reports the 2 wrong passwords.
        attempt(login, QStringLiteral("Admin"), QStringLiteral("secret1"));
        QVERIFY(login.loginSucceeded());
        QCOMPARE(f.prompt.lastText(), QStringLiteral("自上次登录以来，密码已输错2次！"));

        LoginWindow change(LoginWindowKind::operatorChange(), f.dm, f.attempts);
        change.show();
        QCOMPARE(change.objectName(), QStringLiteral("TForm42"));
        // The shared attempts count 2 from start-up plus this 1, so the next press, with 张三's
        // right password, is refused and the session keeps Admin.
        attempt(change, QStringLiteral("张三"), QStringLiteral("wrong"));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("请确认登录的密码是否正确！"));
        attempt(change, QStringLiteral("张三"), QStringLiteral("pw2"));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("不能更换操作人员！"));
        QVERIFY(!change.isVisible());
        QVERIFY(!change.loginSucceeded());
        QCOMPARE(f.dm.session().operatorName, QStringLiteral("Admin"));
        QCOMPARE(f.dm.session().switchedOperatorId, 0);
    }

    // After three wrong passwords the next try must wait, in a restarted
    // program too; a refused early try costs none of the three.
    void waitingIsNoTry()
    {
        Operators f;
        {
            LoginWindow first(LoginWindowKind::login(), f.dm, f.attempts);
            first.show();
            for (int i = 0; i < 3; ++i)
                attempt(first, QStringLiteral("Admin"), QStringLiteral("wrong"));
        }
        // A new LoginAttempts object still sees the wait, so the count outlives the object that
        // recorded it.
        LoginAttempts restarted;
        LoginWindow w(LoginWindowKind::login(), f.dm, restarted);
        w.show();
        attempt(w, QStringLiteral("Admin"), QStringLiteral("secret1"));
        QVERIFY(!w.loginSucceeded());
        QVERIFY2(QRegularExpression(QStringLiteral("^密码错误次数过多，请[1-5]秒后再试！$")).match(f.prompt.lastText()).hasMatch(),
                 qPrintable(f.prompt.lastText()));
        // left() is still Allowed, because the try refused during the wait used none of the three.
        QCOMPARE(restarted.left(), LoginAttempts::Allowed);
        QVERIFY(passwordBox(w)->text().isEmpty());
    }

    void operatorChangeSetsTheSwitchedOperator()
    {
        Operators f;
        // The session is set up as if Admin had logged in at start-up.
        f.connect();  // as the start-up login left it
        f.dm.session().operatorId = 1;
        f.dm.session().operatorName = QStringLiteral("Admin");
        f.dm.session().canUnaudit = true;
        LoginWindow change(LoginWindowKind::operatorChange(), f.dm, f.attempts);
        change.show();
        attempt(change, QStringLiteral("张三"), QStringLiteral("pw2"));
        QVERIFY(change.loginSucceeded());
        QCOMPARE(f.dm.session().operatorName, QStringLiteral("张三"));
        QCOMPARE(f.dm.session().switchedOperatorId, 2);
        // operatorId keeps the start-up operator; only the name and switchedOperatorId change, and
        // canUnaudit follows 张三, who lacks it.
        QCOMPARE(f.dm.session().operatorId, 1);
        QVERIFY(!f.dm.session().canUnaudit);
    }

    void nameInOtherLetterCaseLogsIn()
    {
        Operators f;
        LoginWindow w(LoginWindowKind::login(), f.dm, f.attempts);
        w.show();
        attempt(w, QStringLiteral("aDMIN"), QStringLiteral("secret1"));
        QVERIFY(w.loginSucceeded());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(f.prompt.entries().isEmpty());
        const Session &s = f.dm.session();
        QCOMPARE(s.operatorName, QStringLiteral("Admin"));
        QCOMPARE(s.operatorId, 1);
        QVERIFY(s.canUnaudit);
        // After a success both fields are cleared.
        QVERIFY(userBox(w)->currentText().isEmpty());
        QVERIFY(passwordBox(w)->text().isEmpty());
    }

    void registersTheAccountSetWhenShown_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("trusted");
        QTest::newRow("version text") << "Debian GNU/Linux 12" << "";
        QTest::newRow("no version text") << "" << "yes";
    }
    void registersTheAccountSetWhenShown()
    {
        QFETCH(QString, version);
        QFETCH(QString, trusted);
        Operators f;
        Settings settings;
        settings.setValue(QStringLiteral("machine/computername"), QStringLiteral("KASSE1"));
        settings.setValue(QStringLiteral("machine/version"), version);
        settings.sync();
        // readMachine loads the machine settings just written into the session before the window
        // is built.
        DataSources::readMachine(f.dm.session());
        LoginWindow w(LoginWindowKind::login(), f.dm, f.attempts);
        w.show();
        // Showing the window registers "Zorvik" on database acct, with the server taken from
        // computername and the trusted value again chosen by the version text.
        const DataSource zorvik = Settings().dataSource(QStringLiteral("Zorvik"));
        QCOMPARE(zorvik.database, QStringLiteral("acct"));
        QCOMPARE(zorvik.server, QStringLiteral("KASSE1"));
        QCOMPARE(zorvik.lastUser, QStringLiteral("sa"));
        QCOMPARE(zorvik.trustedConnection, trusted);
        QVERIFY(f.dm.isConnected());
        QCOMPARE(f.dm.session().workDate, QDate::currentDate());
    }

    void enterMovesOnThenLogsIn()
    {
        Operators f;
        LoginWindow w(LoginWindowKind::login(), f.dm, f.attempts);
        w.show();
        // The window must be active for QApplication::focusWidget to report where the focus went.
        QApplication::setActiveWindow(&w);
        userBox(w)->setFocus();
        QTest::keyClicks(userBox(w), QStringLiteral("Admin"));
        // Return in the user box moves focus to the password box and leaves the window open;
        // Return in the password box logs in.
        QTest::keyClick(userBox(w)->lineEdit(), Qt::Key_Return);
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget(), passwordBox(w));
        QTest::keyClicks(passwordBox(w), QStringLiteral("secret1"));
        QTest::keyClick(passwordBox(w), Qt::Key_Return);
        QVERIFY(w.loginSucceeded());
    }
};

QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"
