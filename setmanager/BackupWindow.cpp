#include "setmanager/BackupWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/DataFiles.h"
#include "setmanager/Messages.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/Wizard.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace setmanager {

BackupWindow::BackupWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Dialog, QStringLiteral("BackupWindow"), QStringLiteral("数据备份"), QSize(292, 285), 44)
{
    body()->setContentsMargins(24, 12, 24, 4);
    m_name = addLabelledBox(body(), QStringLiteral("nameBox"), QStringLiteral("系统数据库名称"));
    m_name->setReadOnly(true);
    body()->addSpacing(4);
    auto *fileLabel = new QLabel(QStringLiteral("备份数据库名称"), this);
    m_file = new FileNameBox(QStringLiteral("fileBox"), this);
    fileLabel->setBuddy(m_file->edit());
    body()->addWidget(fileLabel);
    body()->addWidget(m_file);
    m_busy = busyLabel(QStringLiteral("数据库正在备份之中......"));
    body()->addWidget(m_busy);
    body()->addStretch(1);
    connect(m_file->browseButton(), &QToolButton::clicked, this, &BackupWindow::browse);

    m_back = addButton(QStringLiteral("backButton"), QStringLiteral("上一步(B)"), QStringLiteral("Alt+B"));
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &BackupWindow::back);
    m_next = addButton(QStringLiteral("nextButton"), QStringLiteral("下一步(N)"), QStringLiteral("Alt+N"));
    connect(m_next, &QPushButton::clicked, this, &BackupWindow::next);
    m_cancel = addButton(QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { this->wizard().end(); });
}

void BackupWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    m_name->setText(wizard().state().chosenName);
}

void BackupWindow::browse()
{
    const QString folder = DataFiles::backupDir();
    QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("保存文件"), folder, QStringLiteral("数据库文件 (*)"));
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A backup replaces the file it is written to, as the task says.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(wizard().state().chosenCode + QStringLiteral("bk_data"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->edit()->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void BackupWindow::back()
{
    m_name->clear();
    m_file->edit()->clear();
    WizardState &s = wizard().state();
    s.remove = s.restore = false;
    wizard().go(this, wizard().setChoiceWindow());
}

void BackupWindow::next()
{
    if (m_name->text().isEmpty()) {
        Prompt::info(msg::chooseDatabase(), msg::infoCaption(), this);
        m_name->setFocus();
        return;
    }
    const QString file = m_file->edit()->text().trimmed();
    if (file.isEmpty()) {
        Prompt::info(msg::backupFileEmpty(), Prompt::defaultCaption(), this);
        m_file->edit()->setFocus();
        return;
    }
    if (!Prompt::confirm(msg::backupQuestion(), Prompt::defaultCaption(), this))
        return;
    db::Result r;
    {
        BusyScope busy(m_busy);
        r = wizard().accountSets().backup(wizard().state().chosenCode, file);
    }
    if (!r) {
        Prompt::info(msg::serverFailed(), msg::infoCaption(), this);
        return;
    }
    Prompt::info(msg::backupDone(), Prompt::defaultCaption(), this);
    finishTask(m_next, m_back, m_cancel);
}

}  // namespace setmanager
