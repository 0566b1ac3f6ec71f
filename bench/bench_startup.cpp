// From the login's Return to the painted main window, against a bare Qt
// program doing the same on Return: it reads the operator's row, checks the
// password with the same Argon2id verification, closes its dialog and shows
// a comparable main window (menus, tool bar, a list beside an MDI area, a
// status bar) over the screen until it is painted. The program takes the
// path tradedesk takes: LoginWindow, then StartUp::openMainWindow. Rounds
// interleave; the figure is the median of the per-round ratios.
// With DURORA_STARTUP_TRACE set, the program's steps print as they pass.
//
// Usage: bench_startup [rounds=7]   (DURORA_DATA must name the build's data folder)
#include "bench/BenchFigures.h"
#include "bench/BenchServer.h"
#include "engine/data/DataModule.h"
#include "client/mainwindow/MainWindow.h"
#include "client/mainwindow/StartUp.h"
#include "client/FeatureWindows.h"
#include "client/session/ClientStyle.h"
#include "engine/session/DataSources.h"
#include "engine/session/LoginAttempts.h"
#include "client/session/LoginWindow.h"
#include "client/session/LoginWindowKind.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

const QString kUser = QStringLiteral("王五");
const QString kPassword = QStringLiteral("秘'密12");

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Waits, taking events, until the widget has painted once.
class Painted : public QObject {
public:
    explicit Painted(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_done = true;
        return false;
    }
    void wait()
    {
        while (!m_done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }

private:
    bool m_done = false;
};

void pressReturn(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

double program(const QString &database)
{
    DataModule dm;
    LoginAttempts attempts;
    DataSources::readMachine(dm.session());
    dm.session().accountNo = database;
    auto login = std::make_unique<LoginWindow>(LoginWindowKind::login(), dm, attempts);
    login->show();
    QCoreApplication::processEvents();
    login->findChild<QComboBox *>(QStringLiteral("userBox"))->setEditText(kUser);
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("passwordBox"));
    password->setText(kPassword);
    QElapsedTimer t;
    t.start();
    pressReturn(password);
    if (!login->loginSucceeded())
        die("login", QStringLiteral("refused"));
    login.reset();
    std::unique_ptr<MainWindow> main = StartUp::openMainWindow(dm, attempts);
    Painted(main.get()).wait();
    const double ms = t.nsecsElapsed() / 1e6;
    main.reset();
    return ms;
}

// The bare program's main window: about as many menus, tools and panes.
void buildBareWindow(QMainWindow &w)
{
    for (int m = 0; m < 8; ++m) {
        QMenu *menu = w.menuBar()->addMenu(QStringLiteral("菜单%1").arg(m));
        for (int a = 0; a < 8; ++a)
            menu->addAction(QStringLiteral("命令%1").arg(a));
    }
    QToolBar *tools = w.addToolBar(QStringLiteral("工具"));
    for (int a = 0; a < 24; ++a)
        tools->addAction(w.style()->standardIcon(QStyle::StandardPixmap(a % 20)), QStringLiteral("工具%1").arg(a));
    auto *splitter = new QSplitter(&w);
    auto *list = new QListWidget(splitter);
    for (int i = 0; i < 30; ++i)
        list->addItem(QStringLiteral("项目%1").arg(i));
    auto *area = new QMdiArea(splitter);
    area->setBackground(QColor(0x80, 0x80, 0x80));
    splitter->addWidget(list);
    splitter->addWidget(area);
    w.setCentralWidget(splitter);
    for (int i = 0; i < 4; ++i)
        w.statusBar()->addWidget(new QLabel(QStringLiteral("状态%1").arg(i)));
}

double bare(QSqlDatabase d)
{
    auto dialog = std::make_unique<QDialog>();
    auto *layout = new QVBoxLayout(dialog.get());
    auto *user = new QLineEdit(kUser, dialog.get());
    auto *password = new QLineEdit(kPassword, dialog.get());
    layout->addWidget(user);
    layout->addWidget(password);
    bool ok = false;
    QObject::connect(password, &QLineEdit::returnPressed, dialog.get(), [&] {
        QSqlQuery q(d);
        q.prepare(QStringLiteral("SELECT \"password\" FROM \"clientright\" WHERE \"clientname\" = ?"));
        q.addBindValue(user->text());
        ok = q.exec() && q.next() && PasswordHash::verify(password->text(), q.value(0).toString());
        dialog->accept();
    });
    dialog->show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    pressReturn(password);
    if (!ok)
        die("bare login", QStringLiteral("refused"));
    dialog.reset();
    QMainWindow w;
    buildBareWindow(w);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    Painted(&w).wait();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DURORA_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    ClientStyle::apply(app);
    registerFeatureWindows();
    ScriptedPrompt prompt;  // a notice would stop the run; none is expected
    const int rounds = std::max(5, app.arguments().value(1, QStringLiteral("7")).toInt());

    const ServerChoice choice = bench::sqliteChoice(home.filePath(QStringLiteral("data")));
    Settings settings;
    settings.setServer(choice);
    settings.setValue(QStringLiteral("client/loginwait"), 0);
    auto server = db::DbServer::fromChoice(choice);
    const QString database = QStringLiteral("startup");
    if (db::Result r = bench::restoreTemplate(*server, database); !r)
        die("restore template", r.message());
    QSqlDatabase d = server->open(database, QStringLiteral("bare")).value();
    QSqlQuery q(d);
    q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\", \"password\", \"usedflag\", \"superflag\") "
                             "VALUES (1, '01', ?, ?, ?, ?)"));
    q.addBindValue(kUser);
    q.addBindValue(PasswordHash::hash(kPassword));
    q.addBindValue(false);
    q.addBindValue(true);
    if (!q.exec())
        die("operator", q.lastError().text());

    bench::interleave(QStringLiteral("login_to_main"), rounds, [&] { return program(database); }, [&] { return bare(d); })
        .print({});
    return 0;
}
