#pragma once
// The one backup format of both backends: a SQLite file holding the tables of
// a catalogue or an account set in their stored column order.
#include "platform/db/DbError.h"
#include "schema/Schema.h"

#include <QSqlDatabase>
#include <QString>

namespace db {

// Opens the file read-only and checks that it is an intact SQLite database
// holding every table of the catalogue or of an account set. On success
// *layout says which.
Result checkBackupFile(const QString &file, const schema::Database **layout = nullptr);

// Checks that file is there and is an intact backup of an account set; the
// refusal says which of these it is not.
Result checkAccountSetBackup(const QString &file);

// Builds the layout's tables afresh on target (an empty database) and copies
// the known columns of the file's rows into them, converted to the column
// types. Nothing else of the file arrives: no trigger, view, extra table or
// column. A value that is not of its column's type stops the copy.
Result loadBackupFile(const QString &file, const schema::Database &layout, QSqlDatabase target);

// Creates (or empties) a file only its owner may read and write.
bool createPrivateFile(const QString &file);

// Writes the tables of the layout from a live connection into a new backup
// file; an existing file is replaced only once the new one is complete.
Result writeBackupFile(QSqlDatabase source, const schema::Database &layout, const QString &file);

// Writes the schema's empty tables (with seed rows) as a backup file.
Result writeEmptyBackupFile(const schema::Database &layout, const QString &file);

// Moves a finished temporary file over the target atomically.
Result replaceFile(const QString &temporary, const QString &target);

// Settings applied to every SQLite connection we open.
void applySqlitePragmas(QSqlDatabase database);

}  // namespace db
