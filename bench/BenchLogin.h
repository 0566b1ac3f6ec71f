#pragma once
// Operators for the benchmarks, logged in the only way there is: through
// LoginService with a password the benchmark gave them.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <optional>

namespace bench {

// Adds operators 1..count ("操作员1" ...) with the benchmark's password and every right.
db::Result addOperators(QSqlDatabase d, int count);
// Logs in as one of the operators addOperators made, trying the others while
// one must wait (a program killed while logging in leaves a try counted).
std::optional<OperatorSession> logIn(QSqlDatabase d, int count, int first = 1);

}  // namespace bench
