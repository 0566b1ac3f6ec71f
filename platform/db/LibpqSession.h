#pragma once
// The libpq session behind a QPSQL connection, for what Qt's driver does
// not offer (COPY, the session's own state); nullptr for other drivers.
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>

namespace db {

inline PGconn *libpqSession(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // Qt's driver hands the session out as a "PGconn*" (named by the struct behind it).
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

}  // namespace db
