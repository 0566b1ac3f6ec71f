#pragma once
// What the backup and restore windows share: the chosen set's name, a file
// box with its browse button, a busy label, and back/next/cancel buttons.
#include "setmanager/WizardWindow.h"

namespace setmanager {

class FileTaskWindow : public WizardWindow {
    Q_OBJECT
public:
    // The words that tell one file task's window from another.
    struct Texts {
        QString objectName;
        QString caption;
        QString nameLabel;
        QString fileLabel;
        QString busyText;
    };

protected:
    FileTaskWindow(Wizard &wizard, const Texts &texts);

    void showEvent(QShowEvent *event) override;

    QLineEdit *fileBox() const { return m_file->edit(); }
    // Shown while the task runs.
    QLabel *busyNote() const { return m_busy; }
    // False, after telling the user, while no account set is chosen.
    bool checkNameChosen();
    void clearBoxes();
    void finish();

private:
    virtual void browse() = 0;
    virtual void back() = 0;
    virtual void next() = 0;

    QLineEdit *m_name;
    FileNameBox *m_file;
    QLabel *m_busy;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
};

}  // namespace setmanager
