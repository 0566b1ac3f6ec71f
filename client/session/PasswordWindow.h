#pragma once
// "更改密码" ("TForm37"): the working operator changes the own password.
#include <QDialog>

class DataModule;
class QLineEdit;

class PasswordWindow : public QDialog {
    Q_OBJECT
public:
    explicit PasswordWindow(DataModule &dataModule, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void change();

    DataModule &m_dm;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
};
