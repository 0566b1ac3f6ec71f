#pragma once
// Database errors classified once for both backends, and the result type that
// services return.
#include <QSqlError>
#include <QString>

namespace db {

enum class ErrorKind {
    None = 0,
    KeyViolation = 9729,   // duplicate key
    MissingValue = 9732,   // required value missing
    Other = 1,
};

ErrorKind classify(const QSqlError &error);

// A failure carries the text to show; success carries nothing.
class Result {
public:
    Result() = default;
    static Result failure(QString message, ErrorKind kind = ErrorKind::Other)
    {
        Result r;
        r.m_ok = false;
        r.m_message = std::move(message);
        r.m_kind = kind;
        return r;
    }
    static Result fromSqlError(const QSqlError &error)
    {
        return failure(error.text(), classify(error));
    }
    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &message() const { return m_message; }
    ErrorKind kind() const { return m_kind; }

private:
    bool m_ok = true;
    QString m_message;
    ErrorKind m_kind = ErrorKind::None;
};

}  // namespace db
