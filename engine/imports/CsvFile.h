#pragma once
// A CSV file as spreadsheet programs save it: UTF-8 with or without a byte
// order mark, UTF-16 with one, or GB18030 (what Chinese spreadsheet programs
// write by default); fields separated by commas, quoted with "" where they
// hold commas, quotes or line breaks. Records keep the line of the file they
// start on, the title row being line 1.
#include "platform/db/DbError.h"

#include <QList>
#include <QStringList>

struct CsvRecord {
    int line = 0;
    QStringList fields;
};

struct CsvTable {
    QString encoding;          // "UTF-8", "UTF-16", "GB18030"
    QStringList titles;        // the first record
    QList<CsvRecord> records;  // the others; blank ones are left out
};

namespace CsvFile {

// Text of the bytes: a byte order mark names the encoding, text that is valid
// UTF-8 is UTF-8, anything else is read as GB18030.
db::Result decode(const QByteArray &bytes, QString *text, QString *encoding);
db::Result parse(const QString &text, CsvTable *table);
db::Result read(const QString &path, CsvTable *table);

}  // namespace CsvFile
