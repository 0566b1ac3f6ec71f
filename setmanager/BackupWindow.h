#pragma once
// Backup task: write the chosen account set to a backup file.
#include "setmanager/WizardWindow.h"

class QLabel;
class QLineEdit;

namespace setmanager {

class BackupWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit BackupWindow(Wizard &wizard);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void browse();
    void back();
    void next();

    QLineEdit *m_name;
    FileNameBox *m_file;
    QLabel *m_busy;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
};

}  // namespace setmanager
