/*
 * Builds the change-password dialog and passes the three typed passwords, with the session's
 * operator name, to PasswordService::change. The dialog shows the returned message and closes only
 * when the change succeeds. Enter steps through the boxes and confirms from the last one.
 */
#include "client/session/PasswordWindow.h"

#include "engine/data/DataModule.h"
#include "client/session/DialogParts.h"
#include "engine/session/PasswordService.h"
#include "platform/ui/Prompt.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PasswordWindow::PasswordWindow(DataModule &dataModule, QWidget *parent) : QDialog(parent), m_dm(dataModule)
{
    setObjectName(QStringLiteral("TForm37"));
    setWindowTitle(QStringLiteral("更改密码"));
    setFixedSize(265, 255);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DialogParts::addStrip(layout, this, 265, 88);

    auto *form = new QGridLayout;
    form->setContentsMargins(28, 12, 28, 8);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    // Each row names its box, its label and the member that receives the created QLineEdit, so the
    // loop builds all three boxes the same way.
    const struct {
        const char *name;
        QString label;
        QLineEdit **box;
    } rows[] = {{"oldPassword", QStringLiteral("原密码"), &m_old},
                {"newPassword", QStringLiteral("新密 码"), &m_new},
                {"confirmPassword", QStringLiteral("确认密码"), &m_confirm}};
    int r = 0;
    for (const auto &row : rows) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(row.name));
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*" for every character
        box->installEventFilter(this);
        auto *label = new QLabel(row.label, this);
        label->setBuddy(box);
        form->addWidget(label, r, 0);
        form->addWidget(box, r, 1);
        *row.box = box;
        ++r;
    }
    layout->addLayout(form, 1);

    const DialogParts::Buttons buttons = DialogParts::addButtonStrip(layout, this);
    connect(buttons.ok, &QPushButton::clicked, this, &PasswordWindow::change);
}

void PasswordWindow::change()
{
    const PasswordChange r = PasswordService::change(m_dm.database(), m_dm.session().operatorName, m_old->text(),
                                                     m_new->text(), m_confirm->text());
    // Failed is shown as an error and keeps the dialog open; every other outcome shows its message
    // as information, and only Changed accepts.
    if (r.outcome == PasswordChange::Outcome::Failed) {
        Prompt::error(r.message, this);
        return;
    }
    Prompt::info(r.message, Prompt::defaultCaption(), this);
    if (r.outcome == PasswordChange::Outcome::Changed)
        accept();
}

bool PasswordWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next box; in the last one it confirms.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_confirm)
                change();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
