/*
 * Tests the set-manager wizard by working its windows as a user would: it finds widgets by object
 * name, clicks buttons, checks radios and types key by key. It then checks titles, sizes, button
 * texts, the prompts shown and the databases left behind. ScriptedPrompt records every message the
 * wizard shows and supplies scripted answers; said() turns them into "caption|text" strings for
 * comparison. walkTo starts a Wizard and steps through the windows listed in kPaths, so each test
 * begins at the window it examines. Fixture provides the settings, server and folders for each
 * test.
 */
#include "platform/ui/ScriptedPrompt.h"
#include "setmanager/AccountSets.h"
#include "setmanager/BackupWindow.h"
#include "setmanager/CreateWindow.h"
#include "setmanager/DataFiles.h"
#include "setmanager/DeleteWindow.h"
#include "setmanager/FinishWindow.h"
#include "setmanager/RestoreWindow.h"
#include "setmanager/ServerWindow.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/TaskWindow.h"
#include "setmanager/ServerConnection.h"
#include "setmanager/ServerProbe.h"
#include "setmanager/Wizard.h"
#include "tests/support/TestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace setmanager;
using testing::Fixture;

namespace {

// Takes the typed name as the server's address: the test server listens on
// a socket folder, which no host lookup finds.
class SocketProbe : public ServerProbe {
public:
    // Returns the typed name unchanged as the address, so the wizard's lookup always succeeds with
    // the test server's name.
    QString resolve(const QString &name) override { return name; }
};

// "caption|text" of every prompt, in order.
QStringList said(const ScriptedPrompt &prompt)
{
    // Lists what was shown, in order, as "caption|text", so a QCOMPARE failure shows every message
    // at once.
    QStringList out;
    for (const ScriptedPrompt::Entry &e : prompt.entries())
        out << e.caption + u'|' + e.text;
    return out;
}

QString info(const char *text)
{
    // Builds the entry said() gives for a message under the caption the wizard uses for its
    // information messages. The text is taken as UTF-8, so Chinese literals can be passed as
    // char*.
    return QStringLiteral("信息提示|") + QString::fromUtf8(text);
}

QString tip(const char *text)
{
    // Same as info(), but with the caption of the backup and restore questions and results.
    return QStringLiteral("提示信息|") + QString::fromUtf8(text);
}

// The one visible window, or nothing when none or several are.
QWidget *shown(const Wizard &w)
{
    // If two windows are visible, the result is nullptr. Comparisons against a single expected
    // window then fail instead of picking one at random.
    QWidget *found = nullptr;
    for (QWidget *window : w.windows()) {
        if (window->isVisible()) {
            if (found)
                return nullptr;
            found = window;
        }
    }
    return found;
}

// A null window gives a null child, so lookups after a walk that stopped early do not call
// findChild on nullptr.
template<typename T>
T *child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// When the button is missing, the returned text names it, for example "<no nextButton>", so a
// failed comparison shows which button was not found.
QString buttonText(QWidget *window, const char *name)
{
    auto *b = child<QPushButton>(window, name);
    return b ? b->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Presses a button the user can see and use.
bool press(QWidget *window, const char *name)
{
    // Refuses hidden or disabled buttons with a warning, so a test that presses a button also
    // proves a user could. click() emits clicked at once, so the wizard has reacted before press
    // returns.
    auto *b = child<QPushButton>(window, name);
    if (!b || !b->isVisible() || !b->isEnabled()) {
        qWarning("cannot press %s on %s", name, window ? qPrintable(window->objectName()) : "nothing");
        return false;
    }
    b->click();
    return true;
}

bool choose(QWidget *window, const char *radio)
{
    // Checks the radio directly, without checking that it is visible or enabled. Checking one
    // radio of an exclusive group unchecks the others.
    auto *r = child<QRadioButton>(window, radio);
    if (!r) {
        qWarning("no %s", radio);
        return false;
    }
    r->setChecked(true);
    return true;
}

// The windows of a run, and how the user reaches each from the start: the
// task chosen, then "下一步" on every window before it ("单机" on the server
// window). Backup and restore pass the set choice too.
enum class Step { Task, Server, Create, SetChoice, Delete, Backup, Restore };

// One way through the wizard: the step reached, the task radio chosen first, how many times next
// is pressed, and an accessor for the window that must then be shown.
struct Path {
    Step step;
    const char *task;
    int nexts;
    QWidget *(*window)(const Wizard &);
};

// Every Step needs a row, because walkTo dereferences the find_if result unchecked. For example,
// Delete means choose deleteRadio and press next three times: task, server and set choice windows.
const Path kPaths[] = {
    {Step::Task, "createRadio", 0, [](const Wizard &w) -> QWidget * { return w.taskWindow(); }},
    {Step::Server, "createRadio", 1, [](const Wizard &w) -> QWidget * { return w.serverWindow(); }},
    {Step::Create, "createRadio", 2, [](const Wizard &w) -> QWidget * { return w.createWindow(); }},
    {Step::SetChoice, "deleteRadio", 2, [](const Wizard &w) -> QWidget * { return w.setChoiceWindow(); }},
    {Step::Delete, "deleteRadio", 3, [](const Wizard &w) -> QWidget * { return w.deleteWindow(); }},
    {Step::Backup, "backupRadio", 3, [](const Wizard &w) -> QWidget * { return w.backupWindow(); }},
    {Step::Restore, "restoreRadio", 3, [](const Wizard &w) -> QWidget * { return w.restoreWindow(); }},
};

// Starts the run and walks it to the step's window; nullptr, after a
// warning, when the run stops anywhere else.
QWidget *walkTo(Wizard &w, Step step)
{
    // Looks up the path for the step, starts a run, chooses the task on the task window, then
    // presses next the listed number of times.
    const Path &path = *std::find_if(std::begin(kPaths), std::end(kPaths), [step](const Path &p) { return p.step == step; });
    w.start();
    if (!choose(shown(w), path.task))
        return nullptr;
    // The first press leaves the task window. Before the second press, the server window has
    // localRadio checked. With Step::Create, nexts is 2, so the run goes task, next, local, next,
    // and lands on the create window.
    for (int i = 0; i < path.nexts; ++i) {
        if (i == 1 && !choose(shown(w), "localRadio"))
            return nullptr;
        if (!press(shown(w), "nextButton"))
            return nullptr;
    }
    QWidget *at = shown(w);
    // The run must end on exactly the window the path names. Otherwise the window it reached is
    // named in a warning and nullptr is returned.
    if (!at || at != path.window(w)) {
        qWarning("the run stopped at %s", at ? qPrintable(at->objectName()) : "no window");
        return nullptr;
    }
    return at;
}

// A missing box fails the calling test through QVERIFY2. The box is cleared before typing, so
// earlier text never mixes in.
void type(QWidget *window, const char *box, const QString &text)
{
    auto *e = child<QLineEdit>(window, box);
    QVERIFY2(e, box);
    e->clear();
    // Key by key, Chinese too, so the box's own checks see every keystroke.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Gives a placeholder text when the box is missing, so comparisons fail readably.
QString boxText(QWidget *window, const char *box)
{
    auto *e = child<QLineEdit>(window, box);
    return e ? e->text() : QStringLiteral("<no box>");
}

// Returns the display text of every row in one column of the window's account grid. If there is no
// grid, the result is the single placeholder item.
QStringList gridColumn(QWidget *window, int column)
{
    QStringList out;
    auto *grid = child<QTableView>(window, "accountGrid");
    if (!grid)
        return {QStringLiteral("<no grid>")};
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

// A set description with a fixed administrator "admin" and password "pwd", for sets made directly
// and not through the wizard.
NewAccountSet newSet(const QString &code, const QString &name)
{
    NewAccountSet s;
    s.code = code;
    s.name = name;
    s.adminName = QStringLiteral("admin");
    s.adminPassword = QStringLiteral("pwd");
    return s;
}

// Operator names in clientid order, which lets tests see which operators a backup or restore kept.
// The result is empty if the database does not open or the query fails.
QStringList operators(db::DbServer &server, const QString &database)
{
    QStringList out;
    ServerConnection c(server, database);
    QSqlQuery q(c.db());
    if (c.isOpen() && q.exec(QStringLiteral("SELECT \"clientname\" FROM \"clientright\" ORDER BY \"clientid\"")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// Inserts an operator whose "no" is the id as text. Returns false if the database does not open or
// the insert fails.
bool addOperator(db::DbServer &server, const QString &database, int id, const QString &name)
{
    ServerConnection c(server, database);
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\") VALUES (?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(QString::number(id));
    q.addBindValue(name);
    return c.isOpen() && q.exec();
}

// Runs the backup task for `code` into `file`, answering the question with OK.
bool backupThroughWizard(const QString &file)
{
    // Walks to the backup window without selecting a row on the set choice window. Tests call it
    // with a single set, which is the one backed up.
    Wizard w;
    QWidget *backup = walkTo(w, Step::Backup);
    if (!backup)
        return false;
    // Sets the file path directly, not key by key.
    child<QLineEdit>(backup, "fileBox")->setText(file);
    // Succeeds only if next could be pressed and the cancel button afterwards reads "完成", which is
    // how a finished backup shows in these tests.
    return press(backup, "nextButton") && buttonText(backup, "cancelButton") == u"完成";
}

}  // namespace

class TestWizard : public QObject {
    Q_OBJECT
private slots:
    // Checks the first window's layout and texts, then that moving forward sets the task flag and
    // moving back clears every flag.
    void taskWindowOpensTheRun()
    {
        Fixture f;
        Wizard w;
        // start() shows only the task window. shown() returns it because it is the single visible
        // window.
        w.start();
        QWidget *task = shown(w);
        QCOMPARE(task, static_cast<QWidget *>(w.taskWindow()));
        QCOMPARE(task->windowTitle(), QStringLiteral("帐套管理"));
        QCOMPARE(task->size(), QSize(300, 312));
        QStringList radios;
        for (const char *name : {"createRadio", "deleteRadio", "backupRadio", "restoreRadio"})
            radios << child<QRadioButton>(task, name)->text();
        QCOMPARE(radios, (QStringList{"创 建 数 据 帐 套", "删 除 数 据 帐 套", "备 份 数 据 帐 套", "恢 复 数 据 帐 套"}));
        // Create is the preselected task, and back is disabled on the first window.
        QVERIFY(child<QRadioButton>(task, "createRadio")->isChecked());
        QCOMPARE(buttonText(task, "backButton"), QStringLiteral("上一步(B)"));
        QVERIFY(!child<QPushButton>(task, "backButton")->isEnabled());
        // The button texts are compared exactly, including which parentheses are full-width: the
        // task window's back is "(B)", the server window's back is "（B）".
        QCOMPARE(buttonText(task, "nextButton"), QStringLiteral("下一步（N）"));
        QCOMPARE(buttonText(task, "cancelButton"), QStringLiteral("取消"));

        // Forward sets the task; back clears every task flag.
        QVERIFY(choose(task, "restoreRadio"));
        QVERIFY(press(task, "nextButton"));
        QWidget *server = shown(w);
        QCOMPARE(server, static_cast<QWidget *>(w.serverWindow()));
        // Choosing restore and pressing next sets only the restore flag and moves to the server
        // window.
        QVERIFY(w.state().restore && !w.state().create);
        QCOMPARE(server->size(), QSize(300, 312));
        QCOMPARE(child<QGroupBox>(server, "serverGroup")->title(), QStringLiteral("请选择登陆SQL SERVER的信息"));
        // On arrival at the server window, neither the network nor the local radio is checked.
        QVERIFY(!child<QRadioButton>(server, "networkRadio")->isChecked());
        QVERIFY(!child<QRadioButton>(server, "localRadio")->isChecked());
        QCOMPARE(child<QLabel>(server, "nameLabel")->text(), QStringLiteral("服务器名:"));
        // The busy label already holds its text but stays hidden until work starts.
        QVERIFY(!child<QLabel>(server, "busyLabel")->isVisible());
        QCOMPARE(child<QLabel>(server, "busyLabel")->text(), QStringLiteral("正在创建相应的数据，请稍侯......"));
        QCOMPARE(buttonText(server, "backButton"), QStringLiteral("上一步（B）"));
        QCOMPARE(buttonText(server, "nextButton"), QStringLiteral("下一步（N）"));
        // Back returns to the same task window object and clears every task flag, so a new choice
        // starts clean.
        QVERIFY(press(server, "backButton"));
        QCOMPARE(shown(w), task);
        QVERIFY(!w.state().create && !w.state().remove && !w.state().backup && !w.state().restore);
    }

    void serverChoiceFillsTheName()
    {
        Fixture f;
        // The computer name shown for a local server comes from this settings key.
        Settings().setValue(QStringLiteral("machine/computername"), QStringLiteral("KASSE-2"));
        Wizard w;
        QWidget *server = walkTo(w, Step::Server);
        QVERIFY(server);
        auto *name = child<QComboBox>(server, "nameBox");
        // Choosing local renames the label, fills the name box from the settings and locks it.
        QVERIFY(choose(server, "localRadio"));
        QCOMPARE(child<QLabel>(server, "nameLabel")->text(), QStringLiteral("计算机名："));
        QCOMPARE(name->currentText(), QStringLiteral("KASSE-2"));
        QVERIFY(!name->isEnabled());
        // Choosing network renames the label again, empties the name box and unlocks it for
        // typing.
        QVERIFY(choose(server, "networkRadio"));
        QCOMPARE(child<QLabel>(server, "nameLabel")->text(), QStringLiteral("服务器名："));
        QCOMPARE(name->currentText(), QString());
        QVERIFY(name->isEnabled());
    }

    // Each row gives the radio to check (empty for none), the name to enter and the one message
    // expected. A row with neither radio checked gets the same empty-computer-name message as
    // local. Blank names count as empty.
    void serverStepRefuses_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen, no name") << "" << "  " << info("计算机名不能为空！");
        QTest::newRow("local, no name") << "localRadio" << "" << info("计算机名不能为空！");
        QTest::newRow("network, no name") << "networkRadio" << " " << info("服务器名不能为空！");
        // Names in the .invalid domain do not resolve, so this row reaches the unknown-server
        // message.
        QTest::newRow("network, unknown name") << "networkRadio" << "nosuchhost.invalid" << info("服务器连接失败！可能是所输入的服务器名有误，请重新输入。");
        // localhost resolves, but nothing listens on port 1, so the connection itself fails.
        QTest::newRow("network, nobody answers") << "networkRadio" << "localhost" << info("服务器连接失败！请检查数据库连接!");
    }
    void serverStepRefuses()
    {
        QFETCH(QString, radio);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Fixture f;
        // No PostgreSQL server listens on port 1 of this machine.
        ServerChoice choice = f.choice();
        // Writes port 1 to the settings, so any server the wizard tries is unreachable.
        choice.port = 1;
        Settings().setServer(choice);
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *server = walkTo(w, Step::Server);
        QVERIFY(server);
        // For local, the name comes from the settings key, not from the disabled box.
        if (radio == u"localRadio")
            Settings().setValue(QStringLiteral("machine/computername"), name);
        if (!radio.isEmpty())
            QVERIFY(choose(server, qPrintable(radio)));
        if (radio != u"localRadio")
            child<QComboBox>(server, "nameBox")->setEditText(name);
        QVERIFY(press(server, "nextButton"));
        // Exactly one message is shown, the window stays on the server step, and the stored
        // backend is still SQLite. A refusal writes no settings and makes no catalogue.
        QCOMPARE(said(prompt), QStringList{message});
        QCOMPARE(shown(w), server);
        QCOMPARE(Settings().server().backend, QStringLiteral("sqlite"));
        QVERIFY(!f.server().exists(QStringLiteral("system")));
    }

    // Needs a PostgreSQL server; without one the test is skipped.
    void networkServerIsWrittenToTheSettings()
    {
        if (!testing::postgresConfigured())
            QSKIP("no PostgreSQL server configured");
        Fixture f(QStringLiteral("postgres"));
        const ServerChoice pg = f.choice();
        // The settings start on this machine's SQLite folder.
        ServerChoice start = pg;
        start.backend = QStringLiteral("sqlite");
        start.dataDir = QDir(f.home()).filePath(QStringLiteral("data"));
        Settings().setServer(start);
        ScriptedPrompt prompt;
        SocketProbe probe;
        // The probe passes the typed socket folder through unchanged as the address.
        Wizard w(&probe);
        QWidget *server = walkTo(w, Step::Server);
        QVERIFY(server);
        QVERIFY(choose(server, "networkRadio"));
        child<QComboBox>(server, "nameBox")->setEditText(pg.host);
        QVERIFY(press(server, "nextButton"));
        // No message is shown and the run moves on to the create window.
        QCOMPARE(said(prompt), QStringList());
        QCOMPARE(shown(w), static_cast<QWidget *>(w.createWindow()));
        // The settings now name the PostgreSQL backend with the server's host and port.
        const ServerChoice written = Settings().server();
        QCOMPARE(written.backend, QStringLiteral("postgres"));
        QCOMPARE(written.host, pg.host);
        QCOMPARE(written.port, pg.port);
        // The catalogue was made on that server, not in the SQLite folder.
        QVERIFY(AccountSets(written).catalogue().exists());
        QVERIFY(!QFile::exists(QDir(start.dataDir).filePath(QStringLiteral("system.sqlite"))));
    }

    void createMakesTheSetAndFinishListsAll_data() { testing::addBackendRows(); }
    // Runs per backend. Walking to the create window already makes the catalogue if it is missing.
    void createMakesTheSetAndFinishListsAll()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *create = walkTo(w, Step::Create);
        QVERIFY(create);
        // The catalogue is made when missing.
        QVERIFY(f.server().exists(QStringLiteral("system")));
        QCOMPARE(create->windowTitle(), QStringLiteral("帐套管理"));
        QCOMPARE(create->size(), QSize(300, 312));
        QCOMPARE(child<QGroupBox>(create, "newSetGroup")->title(), QStringLiteral("输入新建帐套的基本信息"));
        QCOMPARE(child<QLabel>(create, "codeNote")->text(), QStringLiteral("编码由3-10位字符组成"));
        // The back button is hidden on the create window.
        QVERIFY(!child<QPushButton>(create, "backButton")->isVisible());
        // A set made directly, after the walk, must also appear in the finish window's list, so
        // the list is read when creating finishes.
        QVERIFY(AccountSets(f.choice()).create(newSet(QStringLiteral("Old"), QStringLiteral("老帐套"))));

        // The first letter shows in upper case.
        type(create, "codeEdit", QStringLiteral("shop01"));
        // Only the first letter is upper-cased: "shop01" becomes "Shop01".
        QCOMPARE(boxText(create, "codeEdit"), QStringLiteral("Shop01"));
        type(create, "nameEdit", QStringLiteral("门店"));
        type(create, "adminEdit", QStringLiteral("店长"));
        // The password contains a space and Chinese characters. The confirmation must match it
        // exactly.
        type(create, "passwordEdit", QStringLiteral("秘密 pw"));
        type(create, "confirmEdit", QStringLiteral("秘密 pw"));
        QVERIFY(press(create, "nextButton"));
        QCOMPARE(said(prompt), QStringList());
        QWidget *finish = shown(w);
        QCOMPARE(finish, static_cast<QWidget *>(w.finishWindow()));
        QCOMPARE(finish->size(), QSize(300, 312));
        // The finish grid lists every set with its code, its name and, in column 2, its creation
        // date. The new set's date is today.
        QCOMPARE(gridColumn(finish, 0), (QStringList{"Old", "Shop01"}));
        QCOMPARE(gridColumn(finish, 1), (QStringList{"老帐套", "门店"}));
        QCOMPARE(gridColumn(finish, 2).last(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Next is disabled on the finish window; only finishButton ends the run.
        QVERIFY(!child<QPushButton>(finish, "nextButton")->isEnabled());
        QCOMPARE(buttonText(finish, "finishButton"), QStringLiteral("完成"));
        // The new set's only operator is the administrator typed in the wizard.
        QCOMPARE(operators(f.server(), QStringLiteral("Shop01")), QStringList{QStringLiteral("店长")});

        // Pressing finish emits finished exactly once and hides every window.
        QSignalSpy ended(&w, &Wizard::finished);
        QVERIFY(press(finish, "finishButton"));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(shown(w), nullptr);
    }

    // codeAfter is the code box's content after the refusal. It is empty when the code itself was
    // refused, because the box is cleared. It is "Abc" when the code was accepted and the refusal
    // came later. Several rows carry differing passwords ("pwd" and "pw") yet expect a code or
    // name message, so those checks come before the password comparison. "taken" collides with
    // TAKEN regardless of case.
    void createRefuses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codeAfter");
        QTest::newRow("no code") << "" << "公司" << "boss" << "pwd" << "pw" << info("帐套编码不能为空！") << "";
        QTest::newRow("no name") << "abc" << "" << "boss" << "pwd" << "pw" << info("帐套名称不能为空！") << "Abc";
        QTest::newRow("short code") << "ab" << "公司" << "boss" << "pwd" << "pw" << info("帐套编码由3-10位字母和数字组成！") << "";
        QTest::newRow("taken in another case") << "taken" << "公司" << "boss" << "pwd" << "pw" << info("帐套编码不能重复！") << "";
        QTest::newRow("no operator") << "abc" << "公司" << "" << "pwd" << "pw" << info("用户名称不能为空！") << "Abc";
        QTest::newRow("no password") << "abc" << "公司" << "boss" << "" << "" << info("密码不能为空！") << "Abc";
        QTest::newRow("passwords differ") << "abc" << "公司" << "boss" << "pwd" << "pWd" << info("两次输入的密码不一致！") << "Abc";
    }
    void createRefuses()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, admin);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, codeAfter);
        Fixture f;
        // The existing set is TAKEN; it alone must remain after any refusal.
        QVERIFY(AccountSets(f.choice()).create(newSet(QStringLiteral("TAKEN"), QStringLiteral("已有"))));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *create = walkTo(w, Step::Create);
        QVERIFY(create);
        type(create, "codeEdit", code);
        type(create, "nameEdit", name);
        type(create, "adminEdit", admin);
        type(create, "passwordEdit", password);
        type(create, "confirmEdit", confirm);
        QVERIFY(press(create, "nextButton"));
        QCOMPARE(said(prompt), QStringList{message});
        QCOMPARE(shown(w), create);
        QCOMPARE(boxText(create, "codeEdit"), codeAfter);
        // After a refusal, the catalogue still holds one set, and the server holds only TAKEN and
        // system, so nothing was half-made.
        QCOMPARE(AccountSets(f.choice()).list()->size(), 1);
        QCOMPARE(f.server().databases(), (QStringList{"TAKEN", "system"}));
    }

    void codeBoxIsCheckedAsFocusMoves()
    {
        Fixture f;
        QVERIFY(AccountSets(f.choice()).create(newSet(QStringLiteral("ABC"), QStringLiteral("已有"))));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *create = walkTo(w, Step::Create);
        QVERIFY(create);
        // The window must be active for focus changes to be delivered, and the checks run on focus
        // changes.
        QApplication::setActiveWindow(create);
        auto *code = child<QLineEdit>(create, "codeEdit");
        auto *name = child<QLineEdit>(create, "nameEdit");
        auto *admin = child<QLineEdit>(create, "adminEdit");
        // Focus starts in the code box.
        QCOMPARE(QApplication::focusWidget(), code);

        // Leaving the code box with a listed code, in another letter case.
        type(create, "codeEdit", QStringLiteral("abc"));
        // Moving focus from the code box to another box checks the code. A duplicate is reported,
        // the box is cleared and focus goes back to the code box.
        admin->setFocus();
        QCOMPARE(said(prompt), QStringList{info("帐套编码不能重复！")});
        QCOMPARE(code->text(), QString());
        QCOMPARE(QApplication::focusWidget(), code);

        // Entering the name box with a code too short.
        prompt.clear();
        type(create, "codeEdit", QStringLiteral("xy"));
        // Focusing the name box with a two-letter code gives the length message. The code is again
        // cleared and focused.
        name->setFocus();
        QCOMPARE(said(prompt), QStringList{info("帐套编码由3-10位字母和数字组成！")});
        QCOMPARE(code->text(), QString());
        QCOMPARE(QApplication::focusWidget(), code);

        // A good code passes; the box takes no more than ten characters.
        prompt.clear();
        type(create, "codeEdit", QStringLiteral("abcdefghijk"));
        // Eleven letters typed, ten kept, first upper-cased: "abcdefghijk" becomes "Abcdefghij".
        QCOMPARE(code->text(), QStringLiteral("Abcdefghij"));
        name->setFocus();
        QCOMPARE(said(prompt), QStringList());
        QCOMPARE(QApplication::focusWidget(), name);
        // Digits end the code: no letter after them, no other sign.
        type(create, "codeEdit", QStringLiteral("ab1c-2"));
        // For "ab1c-2", the 'c' after a digit and the '-' are dropped, while the final '2' is
        // accepted: "Ab12".
        QCOMPARE(code->text(), QStringLiteral("Ab12"));
    }

    void deleteAsksAndNoChangesNothing_data() { testing::addBackendRows(); }
    // Runs per backend with two sets, so the test can see that only the selected one is removed.
    void deleteAsksAndNoChangesNothing()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("First"), QStringLiteral("一号"))));
        QVERIFY(sets.create(newSet(QStringLiteral("Second"), QStringLiteral("二号"))));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *choice = walkTo(w, Step::SetChoice);
        QVERIFY(choice);
        QCOMPARE(choice, static_cast<QWidget *>(w.setChoiceWindow()));
        QCOMPARE(choice->windowTitle(), QStringLiteral("选择帐套"));
        // The set choice window has its own title and size, hides back and makes next the default
        // button, so Enter moves on.
        QCOMPARE(choice->size(), QSize(292, 285));
        QCOMPARE(gridColumn(choice, 0), (QStringList{"First", "Second"}));
        auto *grid = child<QTableView>(choice, "accountGrid");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("帐套编码"));
        QVERIFY(!child<QPushButton>(choice, "backButton")->isVisible());
        QVERIFY(child<QPushButton>(choice, "nextButton")->isDefault());
        // Selects row 1, the second set, before pressing next.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QVERIFY(press(choice, "nextButton"));

        QWidget *remove = shown(w);
        QCOMPARE(remove, static_cast<QWidget *>(w.deleteWindow()));
        QCOMPARE(remove->windowTitle(), QStringLiteral("删除帐套"));
        QCOMPARE(remove->size(), QSize(292, 284));
        // The delete window shows the selected set's name, read-only.
        QCOMPARE(boxText(remove, "nameBox"), QStringLiteral("二号"));
        QVERIFY(child<QLineEdit>(remove, "nameBox")->isReadOnly());

        // Answering No to the warning leaves the set, its database and the catalogue entry as they
        // were. Cancel keeps its text.
        prompt.answer(Prompt::Answer::No);
        QVERIFY(press(remove, "nextButton"));
        QCOMPARE(said(prompt), QStringList{QStringLiteral("警告|该操作将删除现有数据库，确认删除吗？")});
        QCOMPARE(prompt.entries().first().kind, Prompt::Kind::WarningYesNo);
        QVERIFY(sets.databaseExists(QStringLiteral("Second")));
        QCOMPARE(sets.list()->size(), 2);
        QCOMPARE(buttonText(remove, "cancelButton"), QStringLiteral("取消"));

        prompt.clear();
        // Answering Yes deletes the set: the warning is followed by a success message, and the
        // other set is untouched.
        prompt.answer(Prompt::Answer::Yes);
        QVERIFY(press(remove, "nextButton"));
        QCOMPARE(said(prompt), (QStringList{QStringLiteral("警告|该操作将删除现有数据库，确认删除吗？"), info("数据库删除成功！")}));
        QVERIFY(!sets.databaseExists(QStringLiteral("Second")));
        QVERIFY(sets.databaseExists(QStringLiteral("First")));
        QCOMPARE(sets.list()->size(), 1);
        // No file of the deleted set stays behind, its lock file included.
        if (backend == u"sqlite")
            QCOMPARE(QDir(f.choice().dataDir).entryList({QStringLiteral("Second.*")}, QDir::Files), QStringList());
        // After deleting, next is disabled and cancel reads "完成". Pressing it ends the run once.
        QVERIFY(!child<QPushButton>(remove, "nextButton")->isEnabled());
        QCOMPARE(buttonText(remove, "cancelButton"), QStringLiteral("完成"));
        QSignalSpy ended(&w, &Wizard::finished);
        QVERIFY(press(remove, "cancelButton"));
        QCOMPARE(ended.size(), 1);
    }

    void deleteOfASetInUseChangesNothing()
    {
        Fixture f;
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Busy"), QStringLiteral("忙"))));
        // Keeps a connection to Busy open as clerk during the deletion attempt.
        f.connect(QStringLiteral("Busy"), QStringLiteral("clerk"));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *remove = walkTo(w, Step::Delete);
        QVERIFY(remove);
        QVERIFY(press(remove, "nextButton"));
        // The press shows two prompts, the second an error. The set and its catalogue entry
        // remain, and next stays enabled so the user can try again.
        QCOMPARE(prompt.entries().size(), 2);
        QCOMPARE(prompt.entries().last().kind, Prompt::Kind::Error);
        QVERIFY(sets.databaseExists(QStringLiteral("Busy")));
        QCOMPARE(sets.list()->size(), 1);
        QVERIFY(child<QPushButton>(remove, "nextButton")->isEnabled());
    }

    void backupTwiceToOneFileKeepsTheSecond_data() { testing::addBackendRows(); }
    // Backs up twice into the same file with an operator added in between, then restores. The file
    // must hold the second backup.
    void backupTwiceToOneFileKeepsTheSecond()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Shopbk_data"));
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        {
            ScriptedPrompt prompt;
            Wizard w;
            QWidget *backup = walkTo(w, Step::Backup);
            QVERIFY(backup);
            QCOMPARE(backup, static_cast<QWidget *>(w.backupWindow()));
            QCOMPARE(backup->windowTitle(), QStringLiteral("数据备份"));
            QCOMPARE(backup->size(), QSize(292, 285));
            // The backup window shows the set's name. Pressing next with an empty file box asks
            // for a file name; no question about the backup is shown.
            QCOMPARE(boxText(backup, "nameBox"), QStringLiteral("门店"));
            QCOMPARE(child<QLabel>(backup, "busyLabel")->text(), QStringLiteral("数据库正在备份之中......"));
            QVERIFY(press(backup, "nextButton"));
            QCOMPARE(said(prompt), QStringList{tip("请输入数据库备份文件名！")});
            // Cancel at the question stops.
            prompt.clear();
            prompt.answer(Prompt::Answer::Cancel);
            // Spaces around the path are trimmed: the backup later appears at the path itself.
            child<QLineEdit>(backup, "fileBox")->setText(QStringLiteral("  ") + file + QStringLiteral(" "));
            QVERIFY(press(backup, "nextButton"));
            QCOMPARE(said(prompt), QStringList{tip("确定要备份数据库吗?)")});
            // Cancel at the OK/Cancel question writes no file.
            QCOMPARE(prompt.entries().first().kind, Prompt::Kind::OkCancel);
            QVERIFY(!QFile::exists(file));
            prompt.clear();
            // After clear(), no Cancel answer is scripted, so the question goes through and the
            // backup is written.
            QVERIFY(press(backup, "nextButton"));
            QCOMPARE(said(prompt), (QStringList{tip("确定要备份数据库吗?)"), tip("数据库备份完毕！")}));
            QVERIFY(QFile::exists(file));
            // When done, next is disabled, cancel reads "完成" and the busy label is hidden again.
            QVERIFY(!child<QPushButton>(backup, "nextButton")->isEnabled());
            QCOMPARE(buttonText(backup, "cancelButton"), QStringLiteral("完成"));
            QVERIFY(!child<QLabel>(backup, "busyLabel")->isVisible());
        }
        // Operator 2 is added after the first backup and operator 3 after the second. The restore
        // brings back admin and second only, so the second backup replaced the first in the file.
        QVERIFY(addOperator(sets.server(), QStringLiteral("Shop"), 2, QStringLiteral("second")));
        {
            ScriptedPrompt prompt;
            QVERIFY(backupThroughWizard(file));
        }
        QVERIFY(addOperator(sets.server(), QStringLiteral("Shop"), 3, QStringLiteral("third")));
        QVERIFY(sets.restore(QStringLiteral("Shop"), file));
        QCOMPARE(operators(sets.server(), QStringLiteral("Shop")), (QStringList{"admin", "second"}));
    }

    // The target folder does not exist, so the backup fails after the question and the
    // connection-failure message is shown. backupThroughWizard then returns false.
    void backupFailureSaysSo()
    {
        Fixture f;
        QVERIFY(AccountSets(f.choice()).create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        ScriptedPrompt prompt;
        QVERIFY(!backupThroughWizard(QDir(f.home()).filePath(QStringLiteral("no/such/folder/file"))));
        QCOMPARE(said(prompt), (QStringList{tip("确定要备份数据库吗?)"),
                                            info("连接数据库失败，\n\n请核实是否已正确安装 MS SQL Server2000！")}));
    }

    void fileButtonsOfferTheBackupFolder()
    {
        Fixture f;
        QVERIFY(AccountSets(f.choice()).create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        const QString folder = QDir(f.home()).filePath(QStringLiteral("backup"));
        // The default backup folder is "backup" under the fixture's home.
        QCOMPARE(DataFiles::backupDir(), folder);
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *backup = walkTo(w, Step::Backup);
        QVERIFY(backup);
        QString title, directory, proposed;
        QStringList filters;
        // The file dialog is modal and runs inside click(). This zero-delay timer fires inside the
        // dialog's event loop, records what it offers and accepts it, so click() returns.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            proposed = dialog->selectedFiles().value(0);
            static_cast<QDialog *>(dialog)->accept();
        });
        child<QToolButton>(backup, "fileBoxButton")->click();
        QCOMPARE(title, QStringLiteral("保存文件"));
        QCOMPARE(directory, folder);
        QCOMPARE(filters, QStringList{QStringLiteral("数据库文件 (*)")});
        // The dialog proposes the set code followed by "bk_data" in the backup folder. Accepting
        // it puts that path in the file box, and next writes the backup there.
        QCOMPARE(proposed, QDir(folder).filePath(QStringLiteral("Shopbk_data")));
        QCOMPARE(boxText(backup, "fileBox"), QDir(folder).filePath(QStringLiteral("Shopbk_data")));
        QVERIFY(press(backup, "nextButton"));
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("Shopbk_data"))));

        // The restore window's file button; a cancelled dialog keeps the file chosen before.
        Wizard again;
        QWidget *restore = walkTo(again, Step::Restore);
        QVERIFY(restore);
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            // Selects the backup written above by its bare name in the dialog's folder. The box
            // then receives the full path.
            dialog->selectFile(QStringLiteral("Shopbk_data"));
            static_cast<QDialog *>(dialog)->accept();
        });
        child<QToolButton>(restore, "fileBoxButton")->click();
        QCOMPARE(title, QStringLiteral("读取文件"));
        QCOMPARE(directory, folder);
        QCOMPARE(boxText(restore, "fileBox"), QDir(folder).filePath(QStringLiteral("Shopbk_data")));
        // Closing the second dialog rejects it. The box keeps the file chosen before and is not
        // emptied.
        QTimer::singleShot(0, this, [&] { QApplication::activeModalWidget()->close(); });
        child<QToolButton>(restore, "fileBoxButton")->click();
        QCOMPARE(boxText(restore, "fileBox"), QDir(folder).filePath(QStringLiteral("Shopbk_data")));
    }

    void restoreOverAnExistingSetAsksFirst_data() { testing::addBackendRows(); }
    // Runs per backend. The backup is taken before "later" is added, so a completed restore shows
    // by "later" disappearing.
    void restoreOverAnExistingSetAsksFirst()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Shopbk_data"));
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        QVERIFY(sets.backup(QStringLiteral("Shop"), file));
        QVERIFY(addOperator(sets.server(), QStringLiteral("Shop"), 2, QStringLiteral("later")));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *restore = walkTo(w, Step::Restore);
        QVERIFY(restore);
        QCOMPARE(restore, static_cast<QWidget *>(w.restoreWindow()));
        QCOMPARE(restore->windowTitle(), QStringLiteral("数据恢复"));
        QCOMPARE(restore->size(), QSize(292, 285));
        QCOMPARE(boxText(restore, "nameBox"), QStringLiteral("门店"));
        child<QLineEdit>(restore, "fileBox")->setText(file);

        // Answers are used in order: OK to the question, then No to the overwrite warning. The set
        // is unchanged, and cancel keeps its text.
        prompt.answer({Prompt::Answer::Ok, Prompt::Answer::No});
        QVERIFY(press(restore, "nextButton"));
        QCOMPARE(said(prompt), (QStringList{tip("确定要恢复数据库吗?)"), QStringLiteral("恢复警告|该操作将删除现有数据库，确认恢复吗？")}));
        QCOMPARE(prompt.entries().last().kind, Prompt::Kind::WarningYesNo);
        QCOMPARE(operators(sets.server(), QStringLiteral("Shop")), (QStringList{"admin", "later"}));
        QCOMPARE(buttonText(restore, "cancelButton"), QStringLiteral("取消"));

        prompt.clear();
        // OK and Yes restore the backup. "later" is gone, next is disabled, cancel reads "完成", and
        // the catalogue still lists one set.
        prompt.answer({Prompt::Answer::Ok, Prompt::Answer::Yes});
        QVERIFY(press(restore, "nextButton"));
        QCOMPARE(said(prompt), (QStringList{tip("确定要恢复数据库吗?)"), QStringLiteral("恢复警告|该操作将删除现有数据库，确认恢复吗？"),
                                            tip("数据库已被恢复，请核实！")}));
        QCOMPARE(operators(sets.server(), QStringLiteral("Shop")), QStringList{"admin"});
        QVERIFY(!child<QPushButton>(restore, "nextButton")->isEnabled());
        QCOMPARE(buttonText(restore, "cancelButton"), QStringLiteral("完成"));
        QCOMPARE(sets.list()->size(), 1);
    }

    void restoreOntoADroppedSetRecreatesItWithoutAsking_data() { testing::addBackendRows(); }
    void restoreOntoADroppedSetRecreatesItWithoutAsking()
    {
        QFETCH(QString, backend);
        Fixture f(backend);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Shopbk_data"));
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        QVERIFY(sets.backup(QStringLiteral("Shop"), file));
        // The database is dropped, but the set stays in the catalogue, so the walk still offers it
        // for choice.
        QVERIFY(sets.server().drop(QStringLiteral("Shop")));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *restore = walkTo(w, Step::Restore);
        QVERIFY(restore);
        child<QLineEdit>(restore, "fileBox")->setText(file);
        QVERIFY(press(restore, "nextButton"));
        // With no database to replace, no overwrite warning is shown and a different completion
        // message follows the question. The file box is emptied.
        QCOMPARE(said(prompt), (QStringList{tip("确定要恢复数据库吗?)"), tip("数据库恢复完成！")}));
        QVERIFY(sets.databaseExists(QStringLiteral("Shop")));
        QCOMPARE(operators(sets.server(), QStringLiteral("Shop")), QStringList{"admin"});
        QCOMPARE(boxText(restore, "fileBox"), QString());
        QCOMPARE(buttonText(restore, "cancelButton"), QStringLiteral("完成"));
    }

    // An empty or missing file is refused before the question, with one information message. A
    // damaged file gets both questions and then an error, whose text is not compared.
    void restoreRefuses_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("error");
        QTest::newRow("no file") << "" << QStringList{info("请输入数据库备份文件名！")} << false;
        QTest::newRow("missing file") << "gone" << QStringList{info("没有找到该数据库文件，请核实！")} << false;
        // A damaged file is refused by the server; the set stays as it was.
        QTest::newRow("damaged file") << "damaged" << QStringList{tip("确定要恢复数据库吗?)"), QStringLiteral("恢复警告|该操作将删除现有数据库，确认恢复吗？")} << true;
    }
    void restoreRefuses()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        QFETCH(bool, error);
        Fixture f;
        QTemporaryDir dir;
        if (file == u"damaged") {
            QFile out(dir.filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            // 4096 'x' bytes that the server refuses as a backup.
            out.write(QByteArray(4096, 'x'));
        }
        AccountSets sets(f.choice());
        QVERIFY(sets.create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        QVERIFY(addOperator(sets.server(), QStringLiteral("Shop"), 2, QStringLiteral("kept")));
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *restore = walkTo(w, Step::Restore);
        QVERIFY(restore);
        // The "no file" row leaves the box empty. Other rows give a path in the temporary folder.
        child<QLineEdit>(restore, "fileBox")->setText(file.isEmpty() ? QString() : dir.filePath(file));
        QVERIFY(press(restore, "nextButton"));
        QStringList got = said(prompt);
        if (error) {
            QCOMPARE(prompt.entries().last().kind, Prompt::Kind::Error);
            // The error's text depends on the server, so only its kind is checked before it is
            // removed.
            got.removeLast();
        }
        QCOMPARE(got, messages);
        QCOMPARE(shown(w), restore);
        QVERIFY(child<QPushButton>(restore, "nextButton")->isEnabled());
        // After any refusal, the window stays, next stays enabled and "kept" is still an operator,
        // so the set was not touched.
        QCOMPARE(operators(sets.server(), QStringLiteral("Shop")), (QStringList{"admin", "kept"}));
    }

    void choiceWithoutSetsSaysSo()
    {
        // With no sets, the choice grid is empty. Next shows the choose-a-database message and
        // stays on the window.
        Fixture f;
        ScriptedPrompt prompt;
        Wizard w;
        QWidget *choice = walkTo(w, Step::SetChoice);
        QVERIFY(choice);
        QCOMPARE(gridColumn(choice, 0), QStringList());
        QVERIFY(press(choice, "nextButton"));
        QCOMPARE(said(prompt), QStringList{info("请选择数据库名称！")});
        QCOMPARE(shown(w), choice);
    }

    // Each row ends a run at one window, by pressing cancel, by closing the window or by pressing
    // Escape.
    void closingAnyStepEndsTheRun_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("how");
        QTest::newRow("task window, cancel") << Step::Task << "cancel";
        QTest::newRow("task window, close") << Step::Task << "close";
        QTest::newRow("server window, close") << Step::Server << "close";
        QTest::newRow("create window, cancel") << Step::Create << "cancel";
        QTest::newRow("set choice, escape") << Step::SetChoice << "escape";
        QTest::newRow("delete window, close") << Step::Delete << "close";
        QTest::newRow("backup window, cancel") << Step::Backup << "cancel";
        QTest::newRow("restore window, close") << Step::Restore << "close";
    }
    void closingAnyStepEndsTheRun()
    {
        QFETCH(Step, step);
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(AccountSets(f.choice()).create(newSet(QStringLiteral("Shop"), QStringLiteral("门店"))));
        ScriptedPrompt prompt;
        Wizard w;
        QSignalSpy ended(&w, &Wizard::finished);
        QWidget *window = walkTo(w, step);
        QVERIFY(window);
        if (how == u"cancel")
            QVERIFY(press(window, "cancelButton"));
        else if (how == u"close")
            window->close();
        else
            QTest::keyClick(window, Qt::Key_Escape);
        // Whatever the window and method, finished is emitted once, no window stays visible and no
        // message is shown.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(shown(w), nullptr);
        QCOMPARE(said(prompt), QStringList());
    }
};

// QTEST_MAIN creates a QApplication, which the wizard's windows and file dialogs need.
QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
