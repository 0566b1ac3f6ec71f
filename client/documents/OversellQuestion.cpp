/*
 * Wraps a command in the oversell guard's question-and-retry exchange.
 */
#include "client/documents/OversellQuestion.h"

#include "platform/ui/Prompt.h"

namespace OversellQuestion {

std::optional<db::Result> run(QWidget *parent, int operatorId, const std::function<db::Result(OversellGuard::Answer *)> &command)
{
    OversellGuard::Answer answer;
    answer.operatorId = operatorId;
    const db::Result first = command(&answer);
    if (!answer.question)
        return first;
    if (!Prompt::confirm(first.message(), Prompt::defaultCaption(), parent))
        return std::nullopt;
    // The second run keeps the same operator, clears the question and sets goOn as the clerk's
    // consent.
    answer.question = false;
    answer.goOn = true;
    return command(&answer);
}

}  // namespace OversellQuestion
