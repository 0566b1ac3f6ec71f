#pragma once
// The login attempts left, shared by the start-up login window and the
// operator-change window for the whole run: only the start-up login resets
// it, so failures there leave fewer for later operator changes. A try is
// taken before the password is checked, in one atomic step, and given back
// when it turned out not to be a failure.
#include <atomic>

class LoginAttempts {
public:
    static constexpr int Allowed = 3;

    void reset() { m_left.store(Allowed); }
    // Takes one attempt; false (and nothing taken) when none is left.
    bool take()
    {
        int left = m_left.load();
        while (left > 0)
            if (m_left.compare_exchange_weak(left, left - 1))
                return true;
        return false;
    }
    // The taken attempt was not a failure (logged in, or told to wait).
    void giveBack() { ++m_left; }
    bool exhausted() const { return m_left.load() <= 0; }
    int left() const { return m_left.load(); }

private:
    std::atomic<int> m_left{Allowed};
};
