/*
 * Wizard page that backs up the chosen account set to a file. browse fills the file box; next
 * checks the choice and the file, asks for confirmation, runs AccountSets::backup and then
 * finishes. back returns to the set-choice page.
 */
#include "setmanager/BackupWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/DataFiles.h"
#include "setmanager/Messages.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/Wizard.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace setmanager {

BackupWindow::BackupWindow(Wizard &wizard)
    : FileTaskWindow(wizard, {QStringLiteral("BackupWindow"), QStringLiteral("数据备份"), QStringLiteral("系统数据库名称"),
                              QStringLiteral("备份数据库名称"), QStringLiteral("数据库正在备份之中......")})
{
}

void BackupWindow::browse()
{
    // The folder is created first so the dialog can open in it. The suggested name is the chosen
    // code followed by bk_data, so code 001 gives 001bk_data.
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
        fileBox()->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void BackupWindow::back()
{
    clearBoxes();
    WizardState &s = wizard().state();
    // Both the remove and restore flags are cleared, so the choice page starts with no pending
    // task.
    s.remove = s.restore = false;
    wizard().go(this, wizard().setChoiceWindow());
}

void BackupWindow::next()
{
    if (!checkNameChosen())
        return;
    const QString file = fileBox()->text().trimmed();
    if (file.isEmpty()) {
        Prompt::info(msg::backupFileEmpty(), Prompt::defaultCaption(), this);
        fileBox()->setFocus();
        return;
    }
    if (!Prompt::confirm(msg::backupQuestion(), Prompt::defaultCaption(), this))
        return;
    db::Result r;
    {
        // The busy note shows only while the backup runs; its scope closes before any message box
        // opens.
        BusyScope busy(busyNote());
        r = wizard().accountSets().backup(wizard().state().chosenCode, file);
    }
    if (!r) {
        // Any failure shows the generic server message; the text carried in r is not shown.
        Prompt::info(msg::serverFailed(), msg::infoCaption(), this);
        return;
    }
    Prompt::info(msg::backupDone(), Prompt::defaultCaption(), this);
    finish();
}

}  // namespace setmanager
