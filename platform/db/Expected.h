#pragma once
// A value, or the Result that says why there is none. The value of a failed
// Expected is a default one (an invalid connection, an empty list), so a
// caller that has already reported the failure may still read it.
#include "platform/db/DbError.h"

#include <utility>

namespace db {

template <typename T>
class Expected {
public:
    Expected(T value) : m_value(std::move(value)) {}
    // A done Result carries no value: it counts as a failure.
    Expected(Result failure) : m_result(failure.ok() ? Result::failure(QStringLiteral("no value")) : std::move(failure)) {}

    bool ok() const { return m_result.ok(); }
    explicit operator bool() const { return ok(); }
    const Result &result() const { return m_result; }

    const T &value() const { return m_value; }
    T &value() { return m_value; }
    const T &operator*() const { return m_value; }
    T &operator*() { return m_value; }
    const T *operator->() const { return &m_value; }
    T *operator->() { return &m_value; }
    // Moves the value out, leaving a default one: a connection handed on
    // this way is not also held here until the end of the caller's scope.
    T take() { return std::exchange(m_value, T{}); }

private:
    T m_value{};
    Result m_result;
};

}  // namespace db
