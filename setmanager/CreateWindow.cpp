/*
 * Shows the wizard page where the user enters a new set's code and name, its first operator, and
 * the password twice, then creates the set. The code is checked at three points: CodeValidator as
 * it is typed, focusMoved when the focus leaves the code box or enters the name box, and next
 * through AccountSets::check before anything is created. back clears every box and returns to the
 * server window. A successful creation disables back and moves on to the finish window.
 */
#include "setmanager/CreateWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/FinishWindow.h"
#include "setmanager/Messages.h"
#include "setmanager/ServerWindow.h"
#include "setmanager/Wizard.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>

namespace setmanager {

namespace {

// A letter, shown in upper case, then letters, then digits; ten at most.
class CodeValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The first character is upper-cased in place as it is typed. Invalid makes the line edit
    // reject the keystroke, and Intermediate lets typing go on. For example, "a" becomes "A"
    // (Intermediate), "ab1" becomes "Ab1" (Acceptable), and "a1b" is Invalid.
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        input[0] = input[0].toUpper();
        static const QRegularExpression rule(QStringLiteral("^[A-Za-z][A-Za-z]*[0-9]*$"));
        if (input.size() > 10 || !rule.match(input).hasMatch())
            return Invalid;
        return input.size() < 3 ? Intermediate : Acceptable;
    }
};

}  // namespace

CreateWindow::CreateWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Window, QStringLiteral("CreateWindow"), QStringLiteral("帐套管理"), QSize(300, 312), 48)
{
    auto *group = new QGroupBox(QStringLiteral("输入新建帐套的基本信息"), this);
    group->setObjectName(QStringLiteral("newSetGroup"));
    auto *form = new QFormLayout(group);
    form->setContentsMargins(8, 6, 8, 6);
    form->setVerticalSpacing(4);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Each box gets an object name, a maximum length and a row in the group's form.
    auto box = [this, form](const QString &name, const QString &label, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(width);
        form->addRow(label, e);
        return e;
    };
    // The limit of 10 matches the validator's upper bound.
    m_code = box(QStringLiteral("codeEdit"), QStringLiteral("帐套编码"), 10);
    m_code->setValidator(new CodeValidator(m_code));
    auto *note = new QLabel(QStringLiteral("编码由3-10位字符组成"), this);
    note->setObjectName(QStringLiteral("codeNote"));
    note->setStyleSheet(QStringLiteral("color: #555;"));
    form->addRow(QString(), note);
    m_name = box(QStringLiteral("nameEdit"), QStringLiteral("帐套名称"), 10);
    // The first operator, who administers the others.
    m_admin = box(QStringLiteral("adminEdit"), QStringLiteral("用户名称"), 10);
    m_password = box(QStringLiteral("passwordEdit"), QStringLiteral("密码"), 64);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = box(QStringLiteral("confirmEdit"), QStringLiteral("确认密码"), 64);
    m_confirm->setEchoMode(QLineEdit::Password);
    body()->setContentsMargins(10, 6, 10, 0);
    body()->addWidget(group);
    // The label is shown only while BusyScope holds it during the creation in next.
    m_busy = busyLabel(QStringLiteral("数据库正在创建之中,请稍侯......"));
    body()->addWidget(m_busy);
    body()->addStretch(1);

    m_back = addButton(QStringLiteral("backButton"), QStringLiteral("上一步（B）"), QStringLiteral("Alt+B"));
    // The button is kept hidden but stored, so that next can disable it after a successful
    // creation.
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &CreateWindow::back);
    connect(addButton(QStringLiteral("nextButton"), QStringLiteral("下一步（N）"), QStringLiteral("Alt+N")),
            &QPushButton::clicked, this, &CreateWindow::next);
    connect(addButton(QStringLiteral("cancelButton"), QStringLiteral("取消")), &QPushButton::clicked, this,
            [this] { this->wizard().end(); });
    // focusChanged is application-wide, so focusMoved filters out changes that do not happen
    // inside this window.
    connect(qApp, &QApplication::focusChanged, this, &CreateWindow::focusMoved);
}

void CreateWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    m_code->setFocus();
}

// Leaving the code box and entering the name box check the code, as the
// user moves within this window (not when another window takes the focus).
void CreateWindow::focusMoved(QWidget *from, QWidget *to)
{
    // A refused code stops here, so the name check does not prompt a second time after refuseCode
    // has moved the focus back.
    if (!to || to->window() != this || !isVisible())
        return;
    if (from == m_code && !leaveCode())
        return;
    if (to == m_name)
        enterName();
}

bool CreateWindow::leaveCode()
{
    const QString code = m_code->text().trimmed();
    // An empty code is let through here; next's check reports it.
    if (code.isEmpty())
        return true;
    // find compares without case, so "abc" is refused when "ABC" is already listed.
    if (const db::Expected<std::optional<AccountRow>> listed = wizard().accountSets().catalogue().find(code); *listed) {
        refuseCode(msg::codeDuplicate());
        return false;
    }
    return true;
}

void CreateWindow::enterName()
{
    // Only the length of the trimmed code is checked here. For example, "Ab" is refused when the
    // user moves on to the name box.
    if (m_code->text().trimmed().size() < 3)
        refuseCode(msg::codeRule());
}

void CreateWindow::refuseCode(const QString &message)
{
    Prompt::info(message, msg::infoCaption(), this);
    // Clearing the code and moving the focus back makes the user type a new code before going on.
    m_code->clear();
    m_code->setFocus();
}

void CreateWindow::back()
{
    // Clearing every box makes a later visit start blank.
    for (QLineEdit *e : {m_code, m_name, m_admin, m_password, m_confirm})
        e->clear();
    wizard().go(this, wizard().serverWindow());
}

void CreateWindow::next()
{
    NewAccountSet set;
    set.code = m_code->text().trimmed();
    set.name = m_name->text();
    set.adminName = m_admin->text().trimmed();
    set.adminPassword = m_password->text();
    AccountSets &sets = wizard().accountSets();
    // Failures about the code clear the code box through refuseCode, found by comparing the
    // message text; any other failure is only shown.
    if (db::Result r = sets.check(set); !r) {
        if (r.message() == msg::codeDuplicate() || r.message() == msg::codeRule())
            refuseCode(r.message());
        else
            Prompt::info(r.message(), msg::infoCaption(), this);
        return;
    }
    // The passwords are compared only after check passes, and only the confirm box is cleared.
    if (m_password->text() != m_confirm->text()) {
        Prompt::info(msg::passwordMismatch(), msg::infoCaption(), this);
        m_confirm->clear();
        m_confirm->setFocus();
        return;
    }
    db::Result r;
    {
        // The inner scope ends the busy display before any prompt is shown.
        BusyScope busy(m_busy);
        r = sets.create(set);
    }
    if (!r) {
        Prompt::error(r.message(), this);
        return;
    }
    // Once the set exists, the user can no longer step back to this page.
    m_back->setEnabled(false);
    wizard().go(this, wizard().finishWindow());
}

}  // namespace setmanager
