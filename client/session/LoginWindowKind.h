#pragma once
// What tells the two login windows "系统登陆" apart: the start-up login
// ("TForm3") and the operator change ("TForm42").
#include <QSize>
#include <QString>

struct LoginWindowKind {
    QString objectName;
    QSize size;
    QString userLabel;
    QString passwordLabel;
    QString exhaustedText;  // shown when no attempt is left
    bool startUp = false;   // waits when created; registers "Zorvik" and resets the counter when shown

    static const LoginWindowKind &login();
    static const LoginWindowKind &operatorChange();
};
