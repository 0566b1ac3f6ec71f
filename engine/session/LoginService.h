#pragma once
// Checks an operator's name and password against clientright. No widgets:
// the login windows turn the outcome into their messages and counter.
// Wrong passwords are counted per operator in the account set; past a few,
// each next try must wait longer, whatever program or workstation makes it.
#include "engine/session/OperatorSession.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct LoginResult {
    enum class Outcome { LoggedIn, UnknownName, WrongPassword, Waiting, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;      // the text to show when not logged in
    int operatorId = 0;   // clientid
    QString operatorName; // clientname as stored
    bool canUnaudit = false;
    int failedBefore = 0; // wrong passwords since the operator's last login
    QString notice;       // after a login that followed failures: how many
    std::optional<OperatorSession> session;  // the proof of a login; only check() makes one

    bool loggedIn() const { return outcome == Outcome::LoggedIn; }
};

namespace LoginService {

QString unknownNameText();     // "请确认登录的用户名是否正确！"
QString wrongPasswordText();   // "请确认登录的密码是否正确！"
QString waitText(int seconds);
QString failedBeforeText(int failures);

// Seconds an operator must wait after this many wrong passwords in a row.
int waitAfter(int failures);

// The name matches whatever its letter case (an exact match wins); the
// password is verified against the stored Argon2id hash, as typed. While the
// operator must still wait, the password is not even looked at. The try is
// counted before the password is checked, in one transaction under the
// failures' lock, so tries made at once all count and no more of them reach
// the password than the free ones. now is the time of the try; by default
// the database server's clock.
LoginResult check(const QSqlDatabase &database, const QString &name, const QString &password,
                  const QDateTime &now = QDateTime());

}  // namespace LoginService
