/*
 * Restore window: browse picks an existing backup file, and next checks the chosen set and the
 * file, asks for confirmation, checks the server and then restores into the chosen set's database,
 * asking again before replacing one that exists. The restore runs with the busy label shown, and
 * back clears the boxes and returns to the set choice window.
 */
#include "setmanager/RestoreWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/DataFiles.h"
#include "setmanager/Messages.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/Wizard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace setmanager {

RestoreWindow::RestoreWindow(Wizard &wizard)
    : FileTaskWindow(wizard, {QStringLiteral("RestoreWindow"), QStringLiteral("数据恢复"), QStringLiteral("系统数据库"),
                              QStringLiteral("备份数据库"), QStringLiteral("数据库正在恢复之中......")})
{
}

void RestoreWindow::browse()
{
    const QString folder = DataFiles::backupDir();
    // Created first so the dialog opens in a folder that exists.
    QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("读取文件"), folder, QStringLiteral("数据库文件 (*)"));
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_chosenFile = QDir::toNativeSeparators(dialog.selectedFiles().first());
    // A cancelled dialog keeps the file chosen before.
    fileBox()->setText(m_chosenFile);
}

void RestoreWindow::back()
{
    clearBoxes();
    m_chosenFile.clear();
    // Resets the wizard's remove flag before leaving for the set choice window.
    wizard().state().remove = false;
    wizard().go(this, wizard().setChoiceWindow());
}

bool RestoreWindow::restore()
{
    // Declared outside the inner scope so the result outlives BusyScope; the busy label is gone by
    // the time any error is shown.
    db::Result r;
    {
        BusyScope busy(busyNote());
        r = wizard().accountSets().restore(wizard().state().chosenCode, fileBox()->text().trimmed());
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
    if (!checkNameChosen())
        return;
    const QString file = fileBox()->text().trimmed();
    if (file.isEmpty()) {
        Prompt::info(msg::backupFileEmpty(), msg::infoCaption(), this);
        fileBox()->setFocus();
        return;
    }
    // isFile is false both for a missing path and for a folder, so both get the missing-file
    // message.
    if (!QFileInfo(file).isFile()) {
        Prompt::info(msg::backupFileMissing(), msg::infoCaption(), this);
        fileBox()->setFocus();
        return;
    }
    if (!Prompt::confirm(msg::restoreQuestion(), Prompt::defaultCaption(), this))
        return;
    AccountSets &sets = wizard().accountSets();
    // The server is pinged before any database lookup, so an unreachable server stops here with
    // its own message.
    if (!sets.ping()) {
        Prompt::info(msg::serverFailed(), msg::infoCaption(), this);
        return;
    }
    // With no database under this code the restore goes ahead without a second question; otherwise
    // the user must also agree to replace it, and declining either question leaves everything
    // unchanged.
    if (!sets.databaseExists(wizard().state().chosenCode)) {
        if (!restore())
            return;
        Prompt::info(msg::restoredNew(), Prompt::defaultCaption(), this);
        finish();
        fileBox()->clear();
        return;
    }
    if (!Prompt::warningYesNo(msg::restoreReplaceQuestion(), msg::restoreReplaceCaption(), this))
        return;
    if (!restore())
        return;
    Prompt::info(msg::restoredOver(), Prompt::defaultCaption(), this);
    finish();
}

}  // namespace setmanager
