#pragma once
// Long work (a backup, a restore, a report run) off the window's thread: the
// caller waits in a local event loop, so the windows keep drawing, and the
// work's progress steps reach the caller's thread as they come. The work must
// touch no widget and open its own connection when it needs one.
#include "platform/db/DbError.h"

#include <functional>

class BackgroundWork {
public:
    // Called from the worker thread with the step reached.
    using Step = std::function<void(int step)>;
    enum class Input { Allowed, Blocked };

    // Runs work on a worker thread and returns its result once it ends.
    // onStep sees each step on the calling thread (steps still queued when
    // the work ends are dropped). With Input::Blocked the clerk's clicks and
    // keys wait until the work is done.
    static db::Result run(const std::function<db::Result(const Step &step)> &work, const Step &onStep = {},
                          Input input = Input::Allowed);
};
