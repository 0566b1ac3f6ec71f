/*
 * Converts loosely typed values into the Qt type each column kind stores, with shared helpers for
 * reading booleans and date-times; null or invalid input gives an empty QVariant.
 */
#include "platform/db/ColumnValue.h"

#include "platform/db/Money.h"

namespace db {

using schema::ColumnType;

bool boolValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        // Text is trimmed and lowercased, so " True " and "T" count as true while "yes" gives
        // false.
        const QString s = value.toString().trimmed().toLower();
        return s == u"true" || s == u"1" || s == u"t";
    }
    return value.toBool();
}

QDateTime dateTimeValue(const QVariant &value)
{
    // A QDate becomes its midnight; a value that does not convert is then tried as an ISO 8601
    // string.
    QDateTime dt = value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(value.toString(), Qt::ISODate);
    return dt;
}

QVariant columnValue(const QVariant &value, ColumnType type)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::Integer: return value.toLongLong();
    case ColumnType::Text: return value.toString();
    case ColumnType::Number: return value.toDouble();
    case ColumnType::Money: return QVariant::fromValue(Money::fromVariant(value));
    case ColumnType::Bool: return boolValue(value);
    case ColumnType::DateTime: {
        // Stored as local wall-clock time to the millisecond.
        const QDateTime dt = dateTimeValue(value);
        // Rebuilt from the date and the milliseconds since midnight, so the result is a local time
        // whatever time spec the input carried; an unreadable date-time becomes null.
        return dt.isValid() ? QVariant(QDateTime(dt.date(), QTime::fromMSecsSinceStartOfDay(dt.time().msecsSinceStartOfDay())))
                            : QVariant();
    }
    }
    return value;
}

}  // namespace db
