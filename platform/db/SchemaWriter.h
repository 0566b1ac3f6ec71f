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
// a column the source is too old to have takes the layout's value for older rows.
Result copyRows(QSqlDatabase source, QSqlDatabase target, const schema::Database &layout);

// Picks the layout whose tables the database holds: catalogue or account set.
const schema::Database *layoutOf(QSqlDatabase database);

// The database must hold every table of the layout with its columns in order;
// with a version, only the columns that version had.
Result checkLayout(QSqlDatabase database, const schema::Database &layout, int version = 0);

// Brings a database made by an older version up to its layout's version, in
// one transaction: adds the columns that came later, filled with what older
// rows hold, with their indexes. Nothing happens when it is up to date.
Result upgradeSchema(QSqlDatabase database);

// Creates the layout's indexes the database lacks: a set made before an index
// was added to the schema gets it the first time it is opened. An index
// changes no table, so the schema version and old backups stay as they are.
Result addMissingIndexes(QSqlDatabase database, const schema::Database &layout);

}  // namespace db
