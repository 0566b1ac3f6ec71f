#pragma once
// Sessions for tests, made the only way there is: the operator gets a known
// password and logs in through LoginService, as the login window would.
#include "engine/session/OperatorSession.h"

#include <QSqlDatabase>
#include <QString>

namespace testing {

// The password logIn gives every operator it logs in.
QString knownPassword();
// The hash of a password, made once per test program (hashing is slow on purpose).
QString hashedPassword(const QString &password);

// Gives operator operatorId the known password and logs it in; a failed login
// ends the test program.
OperatorSession logIn(QSqlDatabase db, int operatorId);

}  // namespace testing
