#pragma once
// "数据恢复": replaces the account set in use with a backup file's.
#include "client/admin/SetFileDialog.h"

class SetRestoreWindow : public SetFileDialog {
    Q_OBJECT
public:
    explicit SetRestoreWindow(DataModule &dm, QWidget *parent = nullptr);

    // The file last picked in the open dialog.
    QString chosenFile() const { return m_chosen; }

private:
    void browse() override;
    void accept() override;

    QString m_chosen;
};
