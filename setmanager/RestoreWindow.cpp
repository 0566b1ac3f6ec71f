#include "setmanager/RestoreWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/DataFiles.h"
#include "setmanager/Messages.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/Wizard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace setmanager {

RestoreWindow::RestoreWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Dialog, QStringLiteral("RestoreWindow"), QStringLiteral("数据恢复"), QSize(292, 285), 44)
{
    body()->setContentsMargins(24, 12, 24, 4);
    m_name = addLabelledBox(body(), QStringLiteral("nameBox"), QStringLiteral("系统数据库"));
    m_name->setReadOnly(true);
    body()->addSpacing(4);
    auto *fileLabel = new QLabel(QStringLiteral("备份数据库"), this);
    m_file = new FileNameBox(QStringLiteral("fileBox"), this);
    fileLabel->setBuddy(m_file->edit());
    body()->addWidget(fileLabel);
    body()->addWidget(m_file);
    m_busy = busyLabel(QStringLiteral("数据库正在恢复之中......"));
    body()->addWidget(m_busy);
    body()->addStretch(1);
    connect(m_file->browseButton(), &QToolButton::clicked, this, &RestoreWindow::browse);

    m_back = addButton(QStringLiteral("backButton"), QStringLiteral("上一步(B)"), QStringLiteral("Alt+B"));
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &RestoreWindow::back);
    m_next = addButton(QStringLiteral("nextButton"), QStringLiteral("下一步(N)"), QStringLiteral("Alt+N"));
    connect(m_next, &QPushButton::clicked, this, &RestoreWindow::next);
    m_cancel = addButton(QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { this->wizard().end(); });
}

void RestoreWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    m_name->setText(wizard().state().chosenName);
}

void RestoreWindow::browse()
{
    const QString folder = DataFiles::backupDir();
    QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("读取文件"), folder, QStringLiteral("数据库文件 (*)"));
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_chosenFile = QDir::toNativeSeparators(dialog.selectedFiles().first());
    // A cancelled dialog keeps the file chosen before.
    m_file->edit()->setText(m_chosenFile);
}

void RestoreWindow::back()
{
    m_name->clear();
    m_file->edit()->clear();
    m_chosenFile.clear();
    wizard().state().remove = false;
    wizard().go(this, wizard().setChoiceWindow());
}

bool RestoreWindow::restore()
{
    db::Result r;
    {
        BusyScope busy(m_busy);
        r = wizard().accountSets().restore(wizard().state().chosenCode, m_file->edit()->text().trimmed());
    }
    if (!r) {
        // The database is as it was: restore replaces it only when the file was read completely.
        Prompt::error(r.message(), this);
        return false;
    }
    return true;
}

void RestoreWindow::next()
{
    if (m_name->text().isEmpty()) {
        Prompt::info(msg::chooseDatabase(), msg::infoCaption(), this);
        m_name->setFocus();
        return;
    }
    const QString file = m_file->edit()->text().trimmed();
    if (file.isEmpty()) {
        Prompt::info(msg::backupFileEmpty(), msg::infoCaption(), this);
        m_file->edit()->setFocus();
        return;
    }
    if (!QFileInfo(file).isFile()) {
        Prompt::info(msg::backupFileMissing(), msg::infoCaption(), this);
        m_file->edit()->setFocus();
        return;
    }
    if (!Prompt::confirm(msg::restoreQuestion(), Prompt::defaultCaption(), this))
        return;
    AccountSets &sets = wizard().accountSets();
    if (!sets.ping()) {
        Prompt::info(msg::serverFailed(), msg::infoCaption(), this);
        return;
    }
    if (!sets.databaseExists(wizard().state().chosenCode)) {
        if (!restore())
            return;
        Prompt::info(msg::restoredNew(), Prompt::defaultCaption(), this);
        finishTask(m_next, m_back, m_cancel);
        m_file->edit()->clear();
        return;
    }
    if (!Prompt::yesNo(msg::restoreReplaceQuestion(), msg::restoreReplaceCaption(), this))
        return;
    if (!restore())
        return;
    Prompt::info(msg::restoredOver(), Prompt::defaultCaption(), this);
    finishTask(m_next, m_back, m_cancel);
}

}  // namespace setmanager
