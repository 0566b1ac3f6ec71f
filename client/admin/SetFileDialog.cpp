/*
 * Base of the backup and restore dialogs. It builds the fixed layout and releases the data
 * module's account-set connection; done takes the connection up again, or else the destructor
 * does. Subclasses supply browse and accept; the shown ones call checkBoxes, then runInBackground
 * with their work, then markFinished on success. m_working blocks closing while the work runs, and
 * m_reconnected makes the reconnection happen only once.
 */
#include "client/admin/SetFileDialog.h"

#include "engine/data/DataModule.h"
#include "client/frame/BackgroundWork.h"
#include "client/session/DialogParts.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SetFileDialog::SetFileDialog(DataModule &dm, const Texts &texts, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    setFixedSize(268, 243);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DialogParts::addStrip(layout, this, 268, 64);

    auto *form = new QGridLayout;
    form->setContentsMargins(14, 8, 14, 2);
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(3);
    form->addWidget(new QLabel(texts.nameLabel, this), 0, 0, 1, 2);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setReadOnly(true);
    m_name->setText(dm.session().accountName);
    form->addWidget(m_name, 1, 0, 1, 2);
    form->addWidget(new QLabel(texts.fileLabel, this), 2, 0, 1, 2);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("fileBox"));
    form->addWidget(m_file, 3, 0);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(texts.buttonName);
    m_browse->setText(QStringLiteral("…"));
    form->addWidget(m_browse, 3, 1);
    m_busy = new QLabel(texts.busyText, this);
    m_busy->setObjectName(QStringLiteral("busyNote"));
    m_busy->setVisible(false);
    form->addWidget(m_busy, 4, 0, 1, 2);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 0);  // how long a set takes is not known beforehand
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(10);
    m_progress->setVisible(false);
    form->addWidget(m_progress, 5, 0, 1, 2);
    layout->addLayout(form);

    const DialogParts::Buttons buttons = DialogParts::addButtonStrip(layout, this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    // accept and browse are virtual, so the buttons reach the subclass's versions.
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_browse, &QToolButton::clicked, this, [this] { browse(); });

    // No dataset of the client holds the set while the window is open.
    m_dm.disconnectAccountSet();
}

SetFileDialog::~SetFileDialog()
{
    // A dialog destroyed without passing through done still gets the connection back, though any
    // failure goes unreported here.
    if (!m_reconnected)
        m_dm.connectAccountSet();
}

QString SetFileDialog::backupFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("backup")); }

QString SetFileDialog::infoCaption() { return QStringLiteral("信息提示"); }

// The account number, trimmed, is the database name the work acts on.
QString SetFileDialog::databaseName() const { return m_dm.session().accountNo.trimmed(); }

QString SetFileDialog::fileName() const { return m_file->text().trimmed(); }

bool SetFileDialog::checkBoxes()
{
    // The name box is read-only and filled from the session's account name, so it is empty only
    // when that name is.
    if (m_name->text().isEmpty()) {
        Prompt::info(QStringLiteral("请选择数据库名称！"), infoCaption(), this);
        m_name->setFocus();
        return false;
    }
    if (fileName().isEmpty()) {
        Prompt::info(QStringLiteral("请输入数据库备份文件名！"), infoCaption(), this);
        m_file->setFocus();
        return false;
    }
    return true;
}

db::Result SetFileDialog::runInBackground(const std::function<db::Result()> &work)
{
    m_working = true;
    m_busy->setVisible(true);
    m_progress->setVisible(true);
    // All three buttons are off during the work, so no second run and no close can start from
    // them.
    for (QWidget *w : {static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_browse)})
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const db::Result result =
        BackgroundWork::run([&work](const BackgroundWork::Step &) { return work(); }, {}, BackgroundWork::Input::Blocked);

    QApplication::restoreOverrideCursor();
    for (QWidget *w : {static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_browse)})
        w->setEnabled(true);
    m_busy->setVisible(false);
    m_progress->setVisible(false);
    m_working = false;
    return result;
}

void SetFileDialog::markFinished()
{
    // The connection is not restored here; that waits for done.
    m_ok->setEnabled(false);
    m_cancel->setText(QStringLiteral("完成"));
}

void SetFileDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DialogParts::centreOnMainWindow(this);
}

void SetFileDialog::done(int result)
{
    // Not while the work runs: the set would be left half done.
    if (m_working)
        return;
    QDialog::done(result);
    // The first completed done reconnects, and a failure is reported against the parent because
    // this dialog is closing; later calls and the destructor skip this step.
    if (!m_reconnected) {
        m_reconnected = true;
        if (const db::Result r = m_dm.connectAccountSet(); !r)
            Prompt::error(r.message(), parentWidget());
    }
}
