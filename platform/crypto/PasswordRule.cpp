#include "platform/crypto/PasswordRule.h"

#include <QList>

namespace PasswordRule {

QString lengthText() { return QStringLiteral("密码由3--20个字符组成！！"); }

bool acceptable(const QString &password)
{
    const qsizetype length = password.toUcs4().size();
    if (length < MinLength || length > MaxLength)
        return false;
    // Blanks alone would be an empty password by another name.
    return !password.trimmed().isEmpty();
}

}  // namespace PasswordRule
