#pragma once
// The table definitions of the catalogue and of an account set, read from
// schema/*.schema (embedded as resources). One source for both backends.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace schema {

enum class ColumnType { Integer, Text, Number, Money, Bool, DateTime };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;          // text width in characters; 0 = unbounded
    bool required = false;  // NOT NULL
    bool autoNumber = false; // the database numbers it on insert
    QString defaultValue;   // literal; "now" stamps the current date and time
    // The schema version that brought the column (0: the first). Rows older
    // than the column read `was` in it: an upgrade fills it in, and so does
    // the restore of a backup written before.
    int since = 0;
    QVariant was;
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<Index> indexes;
    // Report work tables: refilled by every run, only ever from checked
    // columns of the same widths, and worth nothing after a crash.
    bool scratch = false;
    // The schema version that brought the table in; older account sets and
    // backups lack it until they are upgraded.
    int since = 1;

    int columnIndex(const QString &column) const;  // case-insensitive, -1 if absent
    const Column *column(const QString &column) const;
};

struct SeedRow {
    QString table;
    QVariantList values;  // in column order
};

struct Database {
    QString name;  // "system" or "template"
    // Raised with every change to tables or columns; travels in every backup
    // and is recorded in every database built from the schema.
    int version = 0;
    QList<Table> tables;
    QList<SeedRow> seeds;
    const Table *table(const QString &name) const;  // exact name
};

// The catalogue database "system" and the account-set template.
const Database &catalogue();
const Database &accountSet();

// Searches both databases.
const Table *findTable(const QString &name);

// Parses the text form; throws std::runtime_error with a line number on errors.
Database parse(const QString &name, const QString &text);

QString typeName(ColumnType type);

}  // namespace schema
