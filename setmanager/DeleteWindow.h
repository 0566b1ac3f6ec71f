#pragma once
// Delete task: drop the chosen account set and its catalogue row.
#include "setmanager/WizardWindow.h"

class QLineEdit;

namespace setmanager {

class DeleteWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit DeleteWindow(Wizard &wizard);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void back();
    void next();

    QLineEdit *m_name;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
};

}  // namespace setmanager
