#pragma once
// A range of whole days over a datetime column: from the first day's start up
// to the start of the day after the last, bound as datetimes in the stored
// form of the backend, so the time of day never counts.
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QVariantList>

inline QVariantList dayBounds(const db::SqlDialect &dialect, QDate from, QDate to)
{
    return {dialect.toDb(from.startOfDay(), schema::ColumnType::DateTime),
            dialect.toDb(to.addDays(1).startOfDay(), schema::ColumnType::DateTime)};
}
