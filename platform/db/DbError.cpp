#include "platform/db/DbError.h"

#include "platform/db/ConnectionWatch.h"
#include "platform/db/StorageTexts.h"
#include "platform/log/ErrorLog.h"

#include <QStringList>

namespace db {

namespace {

bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// SQLite's extended codes keep the primary code in their low byte; the
// server's SQLSTATEs are five characters, never all digits below 10000.
int sqlitePrimary(const QString &code)
{
    bool number = false;
    const int n = code.toInt(&number);
    return number && code.size() < 5 ? (n & 0xff) : -1;
}

}  // namespace

ErrorKind classify(const QSqlError &error)
{
    // Qt refuses a statement on a closed connection without a word.
    if (error.type() == QSqlError::NoError)
        return ErrorKind::ConnectionLost;
    const QString code = error.nativeErrorCode();
    // SQLite extended codes: 1555 primary key, 2067 unique, 1299 not null.
    // PostgreSQL SQLSTATE: 23505 unique violation, 23502 not null violation.
    if (code == u"1555" || code == u"2067" || code == u"23505")
        return ErrorKind::KeyViolation;
    if (code == u"1299" || code == u"23502")
        return ErrorKind::MissingValue;
    // Qt's SQLite driver reports the primary result code (19) for every
    // constraint; the message tells which.
    if (code == u"19") {
        const QString text = error.databaseText();
        if (text.contains(u"UNIQUE constraint failed"))
            return ErrorKind::KeyViolation;
        if (text.contains(u"NOT NULL constraint failed"))
            return ErrorKind::MissingValue;
    }
    // No connection could be made: the driver files it under ConnectionError
    // with the server's words and no SQLSTATE.
    if (error.type() == QSqlError::ConnectionError && code.isEmpty())
        return ErrorKind::Unreachable;
    // The server's connection exception class, and the session ended by an
    // administrator, a crash or a shutdown; libpq's own failures on a broken
    // session carry no SQLSTATE at all.
    if (code.startsWith(u"08") || isOneOf(code, {"57P01", "57P02", "57P03"})
        || (code.isEmpty() && !error.databaseText().isEmpty()))
        return ErrorKind::ConnectionLost;
    // Disk full: the server's 53100, SQLite's SQLITE_FULL.
    if (code == u"53100" || sqlitePrimary(code) == 13)
        return ErrorKind::StorageFull;
    // SQLite's SQLITE_READONLY and its kinds; the server in read-only mode.
    if (sqlitePrimary(code) == 8 || code == u"25006")
        return ErrorKind::ReadOnly;
    return ErrorKind::Other;
}

namespace {

// Another writer holds what this statement needs: SQLite busy or locked,
// PostgreSQL deadlock, lock not available, serialization failure.
bool isContention(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const int primary = sqlitePrimary(code);
    return primary == 5 || primary == 6 || isOneOf(code, {"40P01", "55P03", "40001"});
}

}  // namespace

QString clerkText(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (isContention(error))
        return texts::contention();
    switch (classify(error)) {
    case ErrorKind::KeyViolation: return texts::keyViolation();
    case ErrorKind::MissingValue: return texts::missingValue();
    case ErrorKind::ConnectionLost: return texts::connectionLost();
    case ErrorKind::Unreachable: return texts::serverUnreachable();
    case ErrorKind::StorageFull: return texts::storageFull();
    case ErrorKind::ReadOnly: return code == u"25006" ? texts::serverReadOnly() : texts::readOnly();
    default: break;
    }
    // SQLite cannot open the file, or it is not a database.
    if (sqlitePrimary(code) == 14)
        return texts::cannotOpenFile();
    if (sqlitePrimary(code) == 26 || sqlitePrimary(code) == 11)
        return texts::damaged();
    return texts::failed();
}

Result Result::namingField(const QString &caption) const
{
    QString name = caption.simplified().remove(u' ');
    while (name.endsWith(u':') || name.endsWith(u'：'))
        name.chop(1);
    Result r = *this;
    if (!m_field.isEmpty() && !name.isEmpty())
        r.m_message = m_fieldText.arg(name);
    return r;
}

Result Result::lostConnection()
{
    ConnectionWatch::reportLost();
    return failure(texts::connectionLost(), ErrorKind::ConnectionLost);
}

Result Result::fromSqlError(const QSqlError &error)
{
    Result r = failure(clerkText(error), classify(error));
    r.m_detail = error.text();
    ErrorLog::write(QStringLiteral("database"),
                    QStringLiteral("%1 (code %2)").arg(error.type() == QSqlError::NoError ? QStringLiteral("connection closed") : error.text(),
                                                       error.nativeErrorCode()));
    if (r.kind() == ErrorKind::ConnectionLost)
        ConnectionWatch::reportLost();
    return r;
}

}  // namespace db
