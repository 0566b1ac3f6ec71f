/*
 * Builds the header condition and its values in the order of their placeholders: the audit flag,
 * then the allowed criteria, then the two date bounds.
 */
#include "engine/reports/PivotHeaderFilter.h"

#include "engine/data/DayBounds.h"
#include "platform/db/SqlDialect.h"

PivotHeaderFilter PivotHeaderFilter::of(const QSqlDatabase &database, const PivotFamily &family, const PivotCriteria &criteria)
{
    using schema::ColumnType;
    const db::SqlDialect &dialect = db::SqlDialect::of(database);
    const auto q = [](const QString &identifier) { return db::SqlDialect::quote(identifier); };
    PivotHeaderFilter f;
    // Only the columns a family allows reach the statement text.
    QStringList conditions = {QStringLiteral("h.%1 = ?").arg(q(QStringLiteral("auditflag")))};
    f.binds << dialect.toDb(true, ColumnType::Bool);
    // QMap walks its keys in sorted order, which keeps the placeholders and values aligned. Empty
    // values and columns the family does not allow add nothing.
    for (auto it = criteria.header.cbegin(); it != criteria.header.cend(); ++it) {
        if (it.value().isEmpty() || !family.headerCriteria.contains(it.key()))
            continue;
        conditions << QStringLiteral("h.%1 = ?").arg(q(it.key()));
        f.binds << it.value();
    }
    if (criteria.hasDateRange()) {
        conditions << QStringLiteral("h.%1 >= ?").arg(q(QStringLiteral("date"))) << QStringLiteral("h.%1 < ?").arg(q(QStringLiteral("date")));
        // dayBounds must give exactly two values, the lower bound and then the upper, for the two
        // placeholders.
        f.binds << dayBounds(dialect, criteria.from, criteria.to);
    }
    f.where = conditions.join(QStringLiteral(" AND "));
    return f;
}
