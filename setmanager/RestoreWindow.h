#pragma once
// Restore task: bring the chosen account set back from a backup file.
#include "setmanager/WizardWindow.h"

class QLabel;
class QLineEdit;

namespace setmanager {

class RestoreWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit RestoreWindow(Wizard &wizard);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void browse();
    void back();
    void next();
    bool restore();

    QLineEdit *m_name;
    FileNameBox *m_file;
    QString m_chosenFile;
    QLabel *m_busy;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
};

}  // namespace setmanager
