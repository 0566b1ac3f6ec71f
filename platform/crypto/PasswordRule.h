#pragma once
// The one rule for a new operator password, used wherever one is chosen:
// the account-set creation, the password change and the rights window.
// Passwords are taken as typed; blanks count like any other character.
#include <QString>

namespace PasswordRule {

inline constexpr int MinLength = 3;
inline constexpr int MaxLength = 20;

// "密码由3--20个字符组成！！"
QString lengthText();
// True for 3 to 20 characters (counted as the reader sees them, so a
// character outside the basic plane counts once) that are not all blanks.
bool acceptable(const QString &password);

}  // namespace PasswordRule
