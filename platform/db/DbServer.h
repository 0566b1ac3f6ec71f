#pragma once
// "The database server of this machine": lists, creates, drops, backs up,
// restores and opens databases by name. SQLite folder or PostgreSQL server.
#include "platform/db/DbError.h"
#include "platform/db/Expected.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

struct ServerChoice;

namespace db {

class DbServer {
public:
    virtual ~DbServer();

    static std::unique_ptr<DbServer> fromChoice(const ServerChoice &choice);

    // Database names are letters, digits and underscores, a letter first.
    static bool isValidName(const QString &name);

    virtual QString backendName() const = 0;
    virtual QStringList databases() = 0;
    virtual bool exists(const QString &name) = 0;
    // Creates an empty database; refused when it exists.
    virtual Result create(const QString &name) = 0;
    // Refused while any connection uses the database.
    virtual Result drop(const QString &name) = 0;
    virtual Result backup(const QString &name, const QString &file) = 0;
    // Replaces (or creates) the database from a backup file. The existing
    // database is replaced only after the file was read completely, and is
    // held exclusively throughout: refused while in use, and no client opens
    // it meanwhile.
    virtual Result restore(const QString &name, const QString &file) = 0;
    // True while a connection other than this program's own open() ones, or
    // one of another program or workstation, uses the database.
    virtual bool inUse(const QString &name) = 0;
    // Makes a new database from a backup file; refused (kind KeyViolation)
    // when the database exists or another program is making it right now.
    virtual Result createFrom(const QString &name, const QString &file) = 0;
    // Opens a named connection to the database; the connection stays
    // registered until close().
    virtual Expected<QSqlDatabase> open(const QString &name, const QString &connectionName) = 0;
    virtual void close(const QString &connectionName);
    // Connects a connection that was lost again under its name, so that
    // every holder of it goes on with it; its prepared statements are dropped
    // and prepared afresh on their next use.
    virtual Result reopen(const QString &connectionName);
    // The connection is open and, on the server, its session still stands.
    static bool isAlive(const QSqlDatabase &database);
    // Checks that the server answers.
    virtual Result ping() = 0;
    // Puts back what a restore, create or delete that was killed left of the
    // server's databases (one closed to clients or renamed aside, a scratch
    // copy); nothing of a run that still goes on. Both programs call it as
    // they start.
    virtual void recoverInterrupted() = 0;

    // The server's current date and time.
    static QDateTime now(QSqlDatabase database);

protected:
    static Result invalidName(const QString &name);
};

}  // namespace db
