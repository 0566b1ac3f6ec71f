#pragma once
// Creates the tables of a schema database on a connection, and copies rows
// between two connections of the same layout.
#include "platform/db/DbError.h"
#include "schema/Schema.h"

#include <QSqlDatabase>

namespace db {

// Creates every table and index, then inserts the seed rows, in one transaction.
Result createTables(QSqlDatabase database, const schema::Database &layout, bool withSeeds);

// Copies every row of the layout's tables from source into target, whose
// tables must exist and be empty. Values pass through each side's dialect;
// a table newer than sourceVersion is not in the source and stays empty, a
// column the source is too old to have takes the layout's value for older rows.
Result copyRows(QSqlDatabase source, QSqlDatabase target, const schema::Database &layout, int sourceVersion);

// Picks the layout whose tables the database holds: catalogue or account set.
const schema::Database *layoutOf(QSqlDatabase database);

// The version the database records about itself; sets written before
// versions were recorded hold the tables of version 1.
int recordedVersion(QSqlDatabase database);

// The database must hold every table of the layout with its columns in order;
// with a version, only the tables and columns that version had.
Result checkLayout(QSqlDatabase database, const schema::Database &layout, int version = 0);

// Brings a database made by an older version up to its layout's version, in
// one transaction that other upgraders wait for: adds the tables and columns
// that came later (columns filled with what older rows hold), with their
// indexes. Nothing happens when it is up to date; refused when it is newer.
Result upgradeSchema(QSqlDatabase database);

// Creates the layout's indexes the database lacks: a set made before an index
// was added to the schema gets it the first time it is opened. An index
// changes no table, so the schema version and old backups stay as they are.
Result addMissingIndexes(QSqlDatabase database, const schema::Database &layout);

}  // namespace db
