/*
 * Implements the login dialog for both kinds. The constructor builds the picture, the editable
 * name combo with a one-column table drop-down, the password box and the button strip. Showing the
 * dialog connects the account set and fills the names. OK, or Enter in the password box, runs
 * tryLogin, which draws on the shared attempt counter, checks the credentials through LoginService
 * and on success writes the operator into the DataModule's session. done closes the operators
 * dataset however the dialog ends.
 */
#include "client/session/LoginWindow.h"

#include "engine/data/DataModule.h"
#include "engine/session/DataSources.h"
#include "client/session/DialogParts.h"
#include "engine/session/LoginAttempts.h"
#include "engine/session/LoginService.h"
#include "client/session/StartupTrace.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>

namespace {
// Name of the DataModule dataset whose clientname column fills the name drop-down.
const QString kOperators = QStringLiteral("wwTable99");
}

LoginWindow::LoginWindow(const LoginWindowKind &kind, DataModule &dataModule, LoginAttempts &attempts, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_dm(dataModule), m_attempts(attempts)
{
    setObjectName(kind.objectName);
    setWindowTitle(QStringLiteral("系统登陆"));
    setFixedSize(kind.size);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The picture takes two fifths of the dialog height with integer division, e.g. 229 * 2 / 5 =
    // 91 pixels for the start-up kind.
    DialogParts::addStrip(layout, this, kind.size.width(), kind.size.height() * 2 / 5);

    auto *form = new QGridLayout;
    form->setContentsMargins(28, 14, 28, 10);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("userBox"));
    m_user->setEditable(true);
    // NoInsert keeps typed names out of the list, so the model holds only what reloadOperators
    // loads.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    // The drop-down is a grid with the one column "用户名称".
    auto *names = new QStandardItemModel(0, 1, m_user);
    names->setHorizontalHeaderLabels({QStringLiteral("用户名称")});
    m_user->setModel(names);
    auto *view = new QTableView(m_user);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_user->setView(view);
    // The filter goes on the combo and on its line edit, because an editable combo's key presses
    // reach the line edit.
    m_user->installEventFilter(this);
    if (m_user->lineEdit())
        m_user->lineEdit()->installEventFilter(this);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordBox"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*" for every character
    m_password->installEventFilter(this);

    auto *userLabel = new QLabel(kind.userLabel, this);
    auto *passwordLabel = new QLabel(kind.passwordLabel, this);
    userLabel->setBuddy(m_user);
    passwordLabel->setBuddy(m_password);
    form->addWidget(userLabel, 0, 0);
    form->addWidget(m_user, 0, 1);
    form->addWidget(passwordLabel, 1, 0);
    form->addWidget(m_password, 1, 1);
    layout->addLayout(form, 1);

    const DialogParts::Buttons buttons = DialogParts::addButtonStrip(layout, this);
    connect(buttons.ok, &QPushButton::clicked, this, &LoginWindow::tryLogin);

    // The start-up login keeps the splash up for a while (a setting; 0 in tests).
    if (kind.startUp)
        if (const int wait = Settings().loginWaitMilliseconds(); wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
}

void LoginWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, e.g. restoring after minimising; only a
    // show caused by the program reconnects, reloads and, for the start-up kind, resets the
    // counter.
    if (event->spontaneous())
        return;
    connectAccountSet();
    reloadOperators();
    if (m_kind.startUp)
        m_attempts.reset();
    m_user->setFocus();
}

void LoginWindow::connectAccountSet()
{
    // For the start-up kind a failed registration ends here with an information prompt and no
    // connection attempt; the operator-change kind only reconnects.
    if (m_kind.startUp && !DataSources::registerAccountSet(m_dm.session())) {
        Prompt::info(DataSources::failedText(), Prompt::defaultCaption(), this);
        return;
    }
    if (db::Result r = m_dm.connectAccountSet(); !r)
        Prompt::error(r.message(), this);
}

void LoginWindow::reloadOperators()
{
    auto *names = static_cast<QStandardItemModel *>(m_user->model());
    const QString typed = m_user->currentText();
    // The typed text is saved before the rows are cleared and is put back after the reload; the
    // early returns below skip putting it back.
    names->removeRows(0, names->rowCount());
    Dataset *operators = m_dm.dataset(kOperators);
    if (!operators || !m_dm.isConnected())
        return;
    // Closing and reopening on the current database makes the list follow the account set that was
    // just connected.
    operators->close();
    operators->setConnection(m_dm.database());
    if (!operators->open())
        return;
    const int column = operators->fieldIndex(QStringLiteral("clientname"));
    for (int row = 0; row < operators->rowCount(); ++row)
        names->appendRow(new QStandardItem(operators->valueAt(row, column).toString()));
    m_user->setCurrentIndex(-1);
    m_user->setEditText(typed);
}

void LoginWindow::tryLogin()
{
    // The attempt counts before the password is checked.
    if (!m_attempts.take()) {
        Prompt::info(m_kind.exhaustedText, Prompt::defaultCaption(), this);
        reject();
        return;
    }
    // The trace clock restarts at each start-up login attempt, so later marks count from the
    // latest Return.
    if (m_kind.startUp)
        StartupTrace::start();
    const LoginResult r = LoginService::check(m_dm.database(), m_user->currentText(), m_password->text());
    // Only a wrong name or a wrong password keeps the attempt used; every other outcome hands it
    // back.
    if (r.outcome != LoginResult::Outcome::UnknownName && r.outcome != LoginResult::Outcome::WrongPassword)
        m_attempts.giveBack();
    StartupTrace::mark("password checked");
    switch (r.outcome) {
    case LoginResult::Outcome::Failed:
        Prompt::error(r.message, this);
        return;
    case LoginResult::Outcome::UnknownName:
    case LoginResult::Outcome::WrongPassword:
        Prompt::info(r.message, Prompt::defaultCaption(), this);
        m_password->clear();
        if (r.outcome == LoginResult::Outcome::UnknownName)
            m_user->setFocus();
        else
            m_password->setFocus();
        return;
    case LoginResult::Outcome::Waiting:
        // Not a wrong password: the try was not made.
        Prompt::info(r.message, Prompt::defaultCaption(), this);
        m_password->clear();
        m_password->setFocus();
        return;
    case LoginResult::Outcome::LoggedIn:
        break;
    }
    if (!r.notice.isEmpty())
        Prompt::info(r.notice, Prompt::defaultCaption(), this);
    Session &s = m_dm.session();
    s.operatorName = r.operatorName;
    // The start-up login sets operatorId, while an operator change records switchedOperatorId
    // instead; the name and the rights are replaced in both cases.
    if (m_kind.startUp)
        s.operatorId = r.operatorId;
    else
        s.switchedOperatorId = r.operatorId;
    s.canUnaudit = r.canUnaudit;
    s.loggedIn = r.session;
    m_user->setEditText(QString());
    m_password->clear();
    // m_succeeded is set before accept(), so loginSucceeded() is already true when done() runs.
    m_succeeded = true;
    accept();
    StartupTrace::mark("login accepted");
}

void LoginWindow::done(int result)
{
    // Accept, reject and closing the window all pass through done, so the operators dataset is
    // closed on every way out.
    if (Dataset *operators = m_dm.dataset(kOperators))
        operators->close();
    QDialog::done(result);
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes Enter, so it never also triggers the default OK button, and
        // tryLogin runs once per key press.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the user box moves on; in the password box it logs in.
            if (watched == m_password)
                tryLogin();
            else
                m_password->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
