#pragma once
// The account-set session of the services' tests, with a scripted Prompt
// for the windows.
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/session/AccountSetSession.h"

namespace testing {

struct SessionFixture : AccountSetSession {
    using AccountSetSession::AccountSetSession;
    ScriptedPrompt prompt;  // no real message box ever blocks a test
};

}  // namespace testing
