/*
 * Drives the password-change dialog through its named line edits and OK button against a session
 * fixture holding one operator. The tests check the layout, the refusal for a wrong old password,
 * the refusal for a mismatched confirmation, and the accepted change. Each test builds its own
 * Window, so every case starts from a fresh fixture, a freshly stored operator and a new dialog.
 */
#include "client/session/PasswordWindow.h"
#include "tests/client/session/SessionFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testing::SessionFixture;

namespace {

// Members are initialised in declaration order, so the fixture exists before the dialog is built
// from its data module.
struct Window {
    SessionFixture f;
    PasswordWindow w{f.dm};
    Window()
    {
        f.addOperator(1, QStringLiteral("Admin"), QStringLiteral("secret1"));
        f.connect();
        // The session name must be the stored operator's name, because the refusal text checked
        // below names that operator.
        f.dm.session().operatorName = QStringLiteral("Admin");
        w.show();
    }
    QLineEdit *box(const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name)); }
    // Fills all three boxes before one click, so each test judges a single submit; an unknown box
    // name gives null and crashes at setText.
    void type(const QString &oldText, const QString &newText, const QString &confirmation)
    {
        box("oldPassword")->setText(oldText);
        box("newPassword")->setText(newText);
        box("confirmPassword")->setText(confirmation);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    }
};

}  // namespace

class TestPasswordWindow : public QObject {
    Q_OBJECT
private slots:
    void pictureFillsTheTop()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.w));
        QCOMPARE(t.w.findChild<QWidget *>(QStringLiteral("picture"))->geometry().top(), 0);
    }

    void wrongOldPasswordKeepsTheWindowAsTyped()
    {
        Window t;
        QCOMPARE(t.w.windowTitle(), QStringLiteral("更改密码"));
        // A wrong old password must leave every box as typed and the stored hash still matching
        // the original password.
        t.type(QStringLiteral("nope"), QStringLiteral("abcd"), QStringLiteral("abcd"));
        QCOMPARE(t.f.prompt.lastText(), QStringLiteral("原密码错误，你不能修改Admin用户的密码！"));
        QVERIFY(t.w.isVisible());
        QCOMPARE(t.box("oldPassword")->text(), QStringLiteral("nope"));
        QCOMPARE(t.box("newPassword")->text(), QStringLiteral("abcd"));
        QCOMPARE(t.box("confirmPassword")->text(), QStringLiteral("abcd"));
        QVERIFY(PasswordHash::verify(QStringLiteral("secret1"), t.f.storedPassword(QStringLiteral("Admin"))));
    }

    void mismatchIsRefused()
    {
        Window t;
        t.type(QStringLiteral("secret1"), QStringLiteral("abcd"), QStringLiteral("abcx"));
        QCOMPARE(t.f.prompt.lastText(), QStringLiteral("确认密码不相同，请确认！！"));
        QVERIFY(t.w.isVisible());
    }

    void changeClosesTheWindow()
    {
        Window t;
        t.type(QStringLiteral("secret1"), QStringLiteral("abc"), QStringLiteral("abc"));
        // The prompt list is compared whole, so the success message must be the only prompt shown.
        QCOMPARE(t.f.prompt.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QVERIFY(!t.w.isVisible());
        QCOMPARE(t.w.result(), int(QDialog::Accepted));
        QVERIFY(PasswordHash::verify(QStringLiteral("abc"), t.f.storedPassword(QStringLiteral("Admin"))));
    }
};

QTEST_MAIN(TestPasswordWindow)
#include "tst_passwordwindow.moc"
