/*
 * Restores the account set in use from a chosen file. accept checks the boxes and that the file
 * exists, asks for confirmation, asks again when a database of that name already exists, and then
 * runs the restore on a worker thread. m_chosen keeps the last accepted file, so a cancelled
 * browse puts it back in the box.
 */
#include "client/admin/SetRestoreWindow.h"

#include "engine/admin/AccountSetBackup.h"
#include "engine/data/DataModule.h"
#include "client/frame/LoggedIn.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

SetRestoreWindow::SetRestoreWindow(DataModule &dm, QWidget *parent)
    : SetFileDialog(dm, {QStringLiteral("TForm39"), QStringLiteral("数据恢复"), QStringLiteral("系统数据库"), QStringLiteral("备份数据库"),
                         QStringLiteral("数据库正在恢复之中......"), QStringLiteral("openButton")},
                    parent)
{
}

void SetRestoreWindow::browse()
{
    QFileDialog dialog(this, QStringLiteral("读取文件"), backupFolder(), QStringLiteral("数据库文件 (*)"));
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelled: the file chosen before stays.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_chosen = dialog.selectedFiles().constFirst();
    // The box is overwritten even after a cancel, so text typed by hand since the last browse
    // gives way to m_chosen.
    fileBox()->setText(m_chosen);
}

void SetRestoreWindow::accept()
{
    if (!checkBoxes())
        return;
    if (!QFileInfo(fileName()).isFile()) {
        Prompt::info(QStringLiteral("没有找到该数据库文件，请核实！"), infoCaption(), this);
        fileBox()->setFocus();
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定要恢复数据库吗?)"), Prompt::defaultCaption(), this))
        return;
    const ServerChoice server = Settings().server();
    const QString database = databaseName();
    // Whether the database exists is checked before the work starts; it decides both the extra
    // warning and the message afterwards.
    const bool existed = db::DbServer::fromChoice(server)->exists(database);
    if (existed && !Prompt::warningYesNo(QStringLiteral("该操作将删除现有数据库，确认恢复吗？"), QStringLiteral("恢复警告"), this))
        return;
    const QString file = fileName();
    const OperatorSession *by = LoggedIn::operatorOf(&dataModule(), this);
    if (!by)
        return;
    const db::Result r = runInBackground([server, database, file, by = *by] { return AccountSetBackup::restore(server, database, file, by); });
    if (!r) {
        Prompt::warning(QStringLiteral("数据库恢复失败，原有数据未作改动。\n\n") + r.message(), infoCaption(), this);
        return;
    }
    // Replacing an existing set ends the dialog's work. Creating a new set instead clears the file
    // box and leaves the dialog ready for another restore.
    if (existed) {
        Prompt::info(QStringLiteral("数据库已被恢复，请核实！"), Prompt::defaultCaption(), this);
        markFinished();
    } else {
        Prompt::info(QStringLiteral("数据库恢复完成！"), infoCaption(), this);
        fileBox()->clear();
    }
}
