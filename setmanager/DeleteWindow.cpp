/*
 * Shows the chosen set's name, read-only, and deletes that set from the catalogue and the server
 * after the user confirms a warning.
 */
#include "setmanager/DeleteWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/Messages.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/Wizard.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace setmanager {

DeleteWindow::DeleteWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Dialog, QStringLiteral("DeleteWindow"), QStringLiteral("删除帐套"), QSize(292, 284), 44)
{
    body()->setContentsMargins(24, 18, 24, 4);
    m_name = addLabelledBox(body(), QStringLiteral("nameBox"), QStringLiteral("帐套名称"));
    m_name->setReadOnly(true);
    body()->addStretch(1);

    m_back = addButton(QStringLiteral("backButton"), QStringLiteral("上一步(B)"), QStringLiteral("Alt+B"));
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &DeleteWindow::back);
    m_next = addButton(QStringLiteral("nextButton"), QStringLiteral("下一步(N)"), QStringLiteral("Alt+N"));
    connect(m_next, &QPushButton::clicked, this, &DeleteWindow::next);
    m_cancel = addButton(QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { this->wizard().end(); });
}

void DeleteWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    // The name is filled in from the shared wizard state on every show.
    m_name->setText(wizard().state().chosenName);
}

void DeleteWindow::back()
{
    m_name->clear();
    // Clearing the shared restore flag means the set choice window is reached with restore no
    // longer set.
    wizard().state().restore = false;
    wizard().go(this, wizard().setChoiceWindow());
}

void DeleteWindow::next()
{
    // "No" leaves the database and the catalogue as they are.
    if (!Prompt::warningYesNo(msg::deleteQuestion(), msg::deleteCaption(), this))
        return;
    db::Result r;
    {
        // A BusyScope without a label, held only while the removal runs.
        BusyScope busy;
        r = wizard().accountSets().remove(wizard().state().chosenCode);
    }
    if (!r) {
        Prompt::error(r.message(), this);
        return;
    }
    Prompt::info(msg::deleted(), msg::infoCaption(), this);
    // Called only after a successful removal, with the next, back and cancel buttons.
    finishTask(m_next, m_back, m_cancel);
}

}  // namespace setmanager
