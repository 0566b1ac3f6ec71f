// Pictures of the receipt window's supplier and goods picks over an account
// set, and of the windows with the picture strip, for looking at by eye:
// echo "$PW" | pick_shots <folder> [database] (the password of operator
// "admin"). Not a test; run it with DURORA_HOME naming a
// home that holds the account set.
#include "engine/data/DataModule.h"
#include "client/documents/DocumentWindow.h"
#include "client/frame/LookupField.h"
#include "client/trade/PurchaseDocuments.h"
#include "client/session/ClientStyle.h"
#include "engine/session/LoginAttempts.h"
#include "engine/session/LoginService.h"
#include "client/session/LoginWindow.h"
#include "client/session/LoginWindowKind.h"
#include "client/session/PasswordWindow.h"
#include "platform/ui/DataGrid.h"
#include "platform/settings/Settings.h"
#include "platform/ui/LookupDialog.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

namespace {

// Saves the next pick dialog as a picture once it has painted, then closes it.
void shootNextPick(const QString &file)
{
    QTimer::singleShot(300, [file] {
        auto *dialog = qobject_cast<LookupDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no pick dialog");
            return;
        }
        if (!dialog->grab().save(file))
            qWarning("cannot write %s", qPrintable(file));
        dialog->reject();
    });
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: pick_shots <folder> [database]");
        return 2;
    }
    ClientStyle::apply(app);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString database = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("DEMO");
    Settings().registerDataSource(DataModule::DataSourceName, {database, {}, QStringLiteral("sa"), {}, {}});
    DataModule dm;
    if (const db::Result r = dm.connectAccountSet(); !r) {
        qWarning("connect: %s", qPrintable(r.message()));
        return 1;
    }
    // Adding a document needs a logged-in operator: "admin", password on standard input.
    const LoginResult login0 = LoginService::check(dm.database(), QStringLiteral("admin"), QTextStream(stdin).readLine());
    if (!login0.session) {
        qWarning("log in as admin: %s", qPrintable(login0.message));
        return 1;
    }
    dm.session().operatorName = login0.operatorName;
    dm.session().loggedIn = login0.session;
    DocumentWindow w(PurchaseDocuments::receipt(), &dm);
    w.resize(1280, 720);
    w.show();
    QApplication::setActiveWindow(&w);
    w.runCommand(EditCommands::Add);
    shootNextPick(folder + QStringLiteral("/supplier-pick.png"));
    qobject_cast<LookupField *>(w.editor(QStringLiteral("supplier")))->button()->click();
    w.findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
    shootNextPick(folder + QStringLiteral("/goods-pick.png"));
    QTest::keyClick(w.lineGrid(), Qt::Key_F4);

    LoginAttempts attempts;
    LoginWindow login(LoginWindowKind::login(), dm, attempts);
    login.show();
    login.grab().save(folder + QStringLiteral("/login.png"));
    LoginWindow change(LoginWindowKind::operatorChange(), dm, attempts);
    change.show();
    change.grab().save(folder + QStringLiteral("/operator-change.png"));
    PasswordWindow password(dm);
    password.show();
    password.grab().save(folder + QStringLiteral("/password.png"));
    return 0;
}
