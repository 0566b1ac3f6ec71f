#pragma once
// The working operator changes the own password: the rules of the window
// "更改密码", the old password verified against its hash, the new one
// stored as a hash. No widgets.
#include <QSqlDatabase>
#include <QString>

struct PasswordChange {
    enum class Outcome { Changed, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;  // shown by the window; Failed carries the database's text
};

namespace PasswordService {

QString changedText();  // "密码修改成功！"

// The name is taken trimmed; the passwords as typed, under PasswordRule.
PasswordChange change(const QSqlDatabase &database, const QString &operatorName, const QString &oldPassword,
                      const QString &newPassword, const QString &confirmation);

}  // namespace PasswordService
