#pragma once
// Hears of every connection found lost, whichever code ran into it, and
// passes the news to whoever owns a long-lived connection (the client's data
// module), which then checks its own and connects again. Listeners are called
// on the thread that ran into the loss, and must not listen or stop themselves.
#include <functional>

namespace db {

class ConnectionWatch {
public:
    using Listener = std::function<void()>;
    // Returns the id stopListening() takes.
    static int listen(Listener listener);
    static void stopListening(int id);
    static void reportLost();
};

}  // namespace db
