/*
 * Builds the window body shared by file tasks: a read-only box for the chosen account set's name,
 * a file box whose browse button calls the subclass's browse, a busy label, and back, next and
 * cancel buttons that call the subclass's back and next or end the wizard. The name box is
 * refilled from the wizard state on every show, and subclasses call checkNameChosen, clearBoxes
 * and finish around their own task.
 */
#include "setmanager/FileTaskWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/Messages.h"
#include "setmanager/Wizard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace setmanager {

FileTaskWindow::FileTaskWindow(Wizard &wizard, const Texts &texts)
    : WizardWindow(wizard, Frame::Dialog, texts.objectName, texts.caption, QSize(292, 285), 44)
{
    body()->setContentsMargins(24, 12, 24, 4);
    m_name = addLabelledBox(body(), QStringLiteral("nameBox"), texts.nameLabel);
    // Read-only because the name comes only from the wizard state, which showEvent copies in.
    m_name->setReadOnly(true);
    body()->addSpacing(4);
    auto *fileLabel = new QLabel(texts.fileLabel, this);
    m_file = new FileNameBox(QStringLiteral("fileBox"), this);
    fileLabel->setBuddy(m_file->edit());
    body()->addWidget(fileLabel);
    body()->addWidget(m_file);
    m_busy = busyLabel(texts.busyText);
    body()->addWidget(m_busy);
    body()->addStretch(1);
    // browse is pure virtual here; the lambda dispatches to the subclass when the button is
    // clicked.
    connect(m_file->browseButton(), &QToolButton::clicked, this, [this] { browse(); });

    m_back = addButton(QStringLiteral("backButton"), QStringLiteral("上一步(B)"), QStringLiteral("Alt+B"));
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    m_next = addButton(QStringLiteral("nextButton"), QStringLiteral("下一步(N)"), QStringLiteral("Alt+N"));
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    m_cancel = addButton(QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { this->wizard().end(); });
}

void FileTaskWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    // Refreshed on each show, so the box follows whichever set was chosen before this window
    // appeared.
    m_name->setText(wizard().state().chosenName);
}

bool FileTaskWindow::checkNameChosen()
{
    if (!m_name->text().isEmpty())
        return true;
    // An empty box means no set was chosen; the user is told and focus goes back to the box.
    Prompt::info(msg::chooseDatabase(), msg::infoCaption(), this);
    m_name->setFocus();
    return false;
}

void FileTaskWindow::clearBoxes()
{
    m_name->clear();
    m_file->edit()->clear();
}

void FileTaskWindow::finish()
{
    finishTask(m_next, m_back, m_cancel);
}

}  // namespace setmanager
