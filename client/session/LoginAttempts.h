#pragma once
// The login attempts left, shared by the start-up login window and the
// operator-change window for the whole run: only the start-up login resets
// it, so failures there leave fewer for later operator changes.
class LoginAttempts {
public:
    static constexpr int Allowed = 3;

    void reset() { m_left = Allowed; }
    void failed() { --m_left; }
    bool exhausted() const { return m_left <= 0; }
    int left() const { return m_left; }

private:
    int m_left = Allowed;
};
