#pragma once
// "备份和恢复": a small dialog of its own that opens the backup or the
// restore window. Freed when closed.
#include "client/frame/BusinessWindow.h"

class DataModule;
class QPushButton;
class QRadioButton;

class BackupChoiceWindow : public BusinessWindow {
    Q_OBJECT
public:
    explicit BackupChoiceWindow(DataModule *dm, QWidget *parent = nullptr);

    QRadioButton *backupChoice() const { return m_backup; }
    QRadioButton *restoreChoice() const { return m_restore; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose();

    DataModule *m_dm;
    QRadioButton *m_backup;
    QRadioButton *m_restore;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
