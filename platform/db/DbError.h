#pragma once
// Database errors classified once for both backends, and the result type that
// services return: done, refused (the system's own words) or failed.
#include <QSqlError>
#include <QString>

namespace db {

enum class ErrorKind {
    None = 0,
    KeyViolation = 9729,   // duplicate key
    MissingValue = 9732,   // required value missing
    Other = 1,
    ConnectionLost = 2,    // a connection that worked is gone
    Unreachable = 3,       // no connection could be made
    StorageFull = 4,       // the disk (or the server's) is full
    ReadOnly = 5,          // the database or its folder takes no writes
};

// A failed statement's error by its cause. A failure Qt reports without any
// error is one on a closed connection, and counts as ConnectionLost.
ErrorKind classify(const QSqlError &error);
// What a clerk is told about a database error (never the database's own words).
QString clerkText(const QSqlError &error);

class Result {
public:
    enum class Status { Done, Refused, Failed };

    Result() = default;
    static Result done() { return {}; }
    // The system declines: the text is its own and is shown as it stands.
    static Result refused(QString text)
    {
        Result r;
        r.m_status = Status::Refused;
        r.m_message = std::move(text);
        return r;
    }
    static Result failure(QString message, ErrorKind kind = ErrorKind::Other)
    {
        Result r;
        r.m_status = Status::Failed;
        r.m_message = std::move(message);
        r.m_kind = kind;
        return r;
    }
    // A refusal of one field's value; text names the field as %1. A window
    // that shows the field under a caption says it with namingField().
    static Result refusedField(const QString &field, const QString &text)
    {
        Result r = refused(text.arg(field));
        r.m_field = field;
        r.m_fieldText = text;
        return r;
    }
    // Work on a connection found closed; ConnectionWatch hears of it too.
    static Result lostConnection();
    // message() is a text a clerk may see, chosen by the kind of error;
    // detail() keeps the database's own text, which also goes to the log.
    // A lost connection is also told to ConnectionWatch.
    static Result fromSqlError(const QSqlError &error);

    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Done; }
    bool isRefused() const { return m_status == Status::Refused; }
    bool isFailed() const { return m_status == Status::Failed; }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }
    ErrorKind kind() const { return m_kind; }
    // The field a refusal is about; empty for others.
    const QString &field() const { return m_field; }
    // The caption as a label shows it ("经 手 人:") names the field without
    // the spacing and the colon.
    Result namingField(const QString &caption) const;

private:
    Status m_status = Status::Done;
    QString m_message;
    QString m_detail;
    ErrorKind m_kind = ErrorKind::None;
    QString m_field;
    QString m_fieldText;
};

}  // namespace db
