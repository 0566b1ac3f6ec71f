/*
 * A fixed-size dialog offers two radio buttons, with backup preselected, and an OK and Cancel
 * strip. OK opens the chosen task window modally, as a child of this dialog, and closes the choice
 * when the task returns; Cancel closes it at once. The dialog and the task window both delete
 * themselves when closed.
 */
#include "client/admin/BackupChoiceWindow.h"

#include "client/admin/SetBackupWindow.h"
#include "client/admin/SetRestoreWindow.h"
#include "client/session/DialogParts.h"

#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

BackupChoiceWindow::BackupChoiceWindow(DataModule *dm, QWidget *parent)
    : BusinessWindow(QStringLiteral("TForm29"), QStringLiteral("备份和恢复"), parent), m_dm(dm)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(268, 243);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DialogParts::addStrip(layout, this, 268, 113);
    auto *choices = new QVBoxLayout;
    choices->setContentsMargins(60, 12, 20, 4);
    choices->setSpacing(10);
    m_backup = new QRadioButton(QStringLiteral("  数  据  备  份"), this);
    m_backup->setObjectName(QStringLiteral("backupChoice"));
    m_backup->setChecked(true);
    m_restore = new QRadioButton(QStringLiteral("  数  据  恢  复"), this);
    m_restore->setObjectName(QStringLiteral("restoreChoice"));
    choices->addWidget(m_backup);
    choices->addWidget(m_restore);
    layout->addLayout(choices);
    const DialogParts::Buttons buttons = DialogParts::addButtonStrip(layout, this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &BackupChoiceWindow::choose);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void BackupChoiceWindow::showEvent(QShowEvent *event)
{
    BusinessWindow::showEvent(event);
    // A window of its own: nothing places it unless we do.
    if (isWindow())
        DialogParts::centreOnMainWindow(this);
}

void BackupChoiceWindow::choose()
{
    // exec runs a nested event loop, and this window may be closed and deleted during it; the
    // QPointer turns null in that case, so close is not called on a freed object.
    QPointer<BackupChoiceWindow> self(this);
    // Both branches are cast to QDialog so the conditional has one type. The task window is
    // parented to this dialog.
    QDialog *task = m_backup->isChecked() ? static_cast<QDialog *>(new SetBackupWindow(*m_dm, this))
                                          : static_cast<QDialog *>(new SetRestoreWindow(*m_dm, this));
    task->setAttribute(Qt::WA_DeleteOnClose);
    task->exec();
    // The choice has been made: the window goes once the task window is done.
    if (self)
        close();
}
