#pragma once
// Checks an operator's name and password against clientright. No widgets:
// the login windows turn the outcome into their messages and counter.
#include <QSqlDatabase>
#include <QString>

struct LoginResult {
    enum class Outcome { LoggedIn, UnknownName, WrongPassword, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;      // the text to show when not logged in
    int operatorId = 0;   // clientid
    QString operatorName; // clientname as stored
    bool canUnaudit = false;

    bool loggedIn() const { return outcome == Outcome::LoggedIn; }
};

namespace LoginService {

QString unknownNameText();     // "请确认登录的用户名是否正确！"
QString wrongPasswordText();   // "请确认登录的密码是否正确！"

// The name matches whatever its letter case (an exact match wins); the
// password is verified against the stored Argon2id hash.
LoginResult check(const QSqlDatabase &database, const QString &name, const QString &password);

}  // namespace LoginService
