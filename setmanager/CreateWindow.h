#pragma once
// Create task: code and name of the new account set and its first operator.
#include "setmanager/WizardWindow.h"

class QLabel;
class QLineEdit;

namespace setmanager {

class CreateWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit CreateWindow(Wizard &wizard);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void focusMoved(QWidget *from, QWidget *to);
    bool leaveCode();
    void enterName();
    void refuseCode(const QString &message);
    void back();
    void next();

    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_admin;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QLabel *m_busy;
    QPushButton *m_back;
};

}  // namespace setmanager
