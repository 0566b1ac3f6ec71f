#include "platform/db/DbError.h"

namespace db {

ErrorKind classify(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return ErrorKind::None;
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
    return ErrorKind::Other;
}

}  // namespace db
