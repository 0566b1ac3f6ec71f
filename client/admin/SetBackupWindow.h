#pragma once
// "数据备份": writes the account set in use to a file.
#include "client/admin/SetFileDialog.h"

class SetBackupWindow : public SetFileDialog {
    Q_OBJECT
public:
    explicit SetBackupWindow(DataModule &dm, QWidget *parent = nullptr);

    // The file name the save dialog proposes: AccountNo + "bk_data".
    QString proposedName() const;

private:
    void browse() override;
    void accept() override;
};
