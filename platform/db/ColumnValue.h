#pragma once
// Values as a column of the schema holds them in memory, whatever the backend:
// qlonglong, QString, double, Money, bool, or a local QDateTime to the
// millisecond. The dialect converts these to and from what a driver takes.
#include "schema/Schema.h"

#include <QDateTime>
#include <QVariant>

namespace db {

// The value as the column would read it back once stored; null stays null,
// and a date or time that cannot be read becomes null.
QVariant columnValue(const QVariant &value, schema::ColumnType type);

// "true", "1" and "t" (any case) are true as text; otherwise QVariant::toBool.
bool boolValue(const QVariant &value);
// A date (at midnight), a date and time, or ISO text; invalid otherwise.
QDateTime dateTimeValue(const QVariant &value);

}  // namespace db
