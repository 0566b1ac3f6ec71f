/*
 * Maps the Yes/No/Cancel answer onto the caller's save, cancel and stillEntering callbacks.
 */
#include "client/frame/CloseQuestion.h"

#include "platform/ui/Prompt.h"

bool CloseQuestion::ask(QWidget *window, const QString &question, const Answers &answers)
{
    switch (Prompt::yesNoCancel(question, Prompt::defaultCaption(), window)) {
    case Prompt::Answer::Yes:
        answers.save();
        return false;
    case Prompt::Answer::No:
        answers.cancel();
        // After cancelling, the window may close only if nothing is still being entered.
        return !answers.stillEntering();
    default:
        return false;
    }
}
