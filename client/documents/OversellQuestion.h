#pragma once
// Runs a save or an audit that the oversell guard may stop with a warning:
// the warning is asked as a question, and only "确定" runs the command again
// with the clerk's consent. A refusal or a failure comes back as it is.
#include "engine/documents/OversellGuard.h"

#include <functional>
#include <optional>

class QWidget;

namespace OversellQuestion {

// nullopt when the clerk answered the warning with "取消".
std::optional<db::Result> run(QWidget *parent, int operatorId, const std::function<db::Result(OversellGuard::Answer *)> &command);

}  // namespace OversellQuestion
