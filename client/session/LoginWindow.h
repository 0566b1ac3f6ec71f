#pragma once
// "系统登陆": an operator logs in against clientright. The start-up kind
// connects to the chosen account set when shown; the operator-change kind
// reconnects and lets another operator take over. Both count failures in
// the one LoginAttempts of the run.
#include "client/session/LoginWindowKind.h"

#include <QDialog>

class DataModule;
class LoginAttempts;
class QComboBox;
class QLineEdit;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(const LoginWindowKind &kind, DataModule &dataModule, LoginAttempts &attempts, QWidget *parent = nullptr);

    bool loginSucceeded() const { return m_succeeded; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectAccountSet();
    void reloadOperators();
    void tryLogin();

    const LoginWindowKind &m_kind;
    DataModule &m_dm;
    LoginAttempts &m_attempts;
    QComboBox *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    bool m_succeeded = false;
};
