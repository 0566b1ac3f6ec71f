/*
 * Backs up the account set in use to a file the user names. browse proposes a file in the backup
 * folder named after the account number. accept checks the boxes, asks for confirmation and runs
 * the backup on a worker thread through the shared dialog. On success it marks the window
 * finished.
 */
#include "client/admin/SetBackupWindow.h"

#include "engine/admin/AccountSetBackup.h"
#include "engine/data/DataModule.h"
#include "client/frame/LoggedIn.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

SetBackupWindow::SetBackupWindow(DataModule &dm, QWidget *parent)
    : SetFileDialog(dm, {QStringLiteral("TForm38"), QStringLiteral("数据备份"), QStringLiteral("系统数据库名称"), QStringLiteral("数据库备份名称"),
                         QStringLiteral("数据库正在备份之中......"), QStringLiteral("saveButton")},
                    parent)
{
}

QString SetBackupWindow::proposedName() const { return databaseName() + QStringLiteral("bk_data"); }

void SetBackupWindow::browse()
{
    // The backup folder is created first so the save dialog can open in it; account "001" would
    // propose backup/001bk_data.
    QDir().mkpath(backupFolder());
    QFileDialog dialog(this, QStringLiteral("保存文件"), QDir(backupFolder()).filePath(proposedName()),
                       QStringLiteral("数据库文件 (*)"));
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileBox()->setText(dialog.selectedFiles().constFirst());
}

void SetBackupWindow::accept()
{
    if (!checkBoxes())
        return;
    if (!Prompt::confirm(QStringLiteral("确定要备份数据库吗?)"), Prompt::defaultCaption(), this))
        return;
    const ServerChoice server = Settings().server();
    const QString database = databaseName();
    const QString file = fileName();
    // Without a logged-in operator, the backup does not start.
    const OperatorSession *by = LoggedIn::operatorOf(&dataModule(), this);
    if (!by)
        return;
    // The lambda captures copies of server, database, file and the session, so the worker reads
    // none of the window's members.
    const db::Result r = runInBackground([server, database, file, by = *by] { return AccountSetBackup::backup(server, database, file, by); });
    if (!r) {
        Prompt::warning(QStringLiteral("数据库备份失败，\n\n") + r.message(), infoCaption(), this);
        return;
    }
    Prompt::info(QStringLiteral("数据库备份完毕！"), Prompt::defaultCaption(), this);
    // After a failure the window stays usable for another try; only success switches the buttons
    // to the finished state.
    markFinished();
}
