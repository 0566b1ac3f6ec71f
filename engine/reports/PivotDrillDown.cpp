/*
 * Lists the documents behind one pivot row and finds the source document that a stock note names.
 * rows joins the family's line table to its header table and reuses PivotHeaderFilter's condition
 * and values, so it selects the same headers as the run, and then narrows them to one goods and
 * colour. Sizes, quantity and amount are multiplied by the header's direction, so the rows add up
 * to the report row. sourceOf tries each kind whose name begins the reference, looking up the rest
 * of the reference as that kind's number.
 */
#include "engine/reports/PivotDrillDown.h"

#include "engine/reports/PivotHeaderFilter.h"
#include "platform/db/SqlDialect.h"
#include "schema/SizeColumns.h"

#include <QSqlQuery>

namespace {

using db::SqlDialect;
using schema::ColumnType;

QString q(const QString &identifier) { return SqlDialect::quote(identifier); }

db::Result queryError(const QSqlQuery &query) { return db::Result::fromSqlError(query.lastError()); }

}  // namespace

QString PivotDrillDown::partnerField(const PivotFamily &family)
{
    // The partner is the first of customer and supplier that the family allows as a criterion:
    // sales and profit give customer, purchase gives supplier, and inventory lists neither, so it
    // gets an empty string.
    for (const char *partner : {"customer", "supplier"})
        if (family.headerCriteria.contains(QLatin1String(partner)))
            return QString::fromLatin1(partner);
    return {};
}

db::Result PivotDrillDown::rows(const QSqlDatabase &database, const PivotFamily &family, const PivotCriteria &criteria,
                                const QString &goods, const QString &colour, QList<DrillDownRow> *rows)
{
    rows->clear();
    const SqlDialect &dialect = SqlDialect::of(database);
    const PivotHeaderFilter filter = PivotHeaderFilter::of(database, family, criteria);
    const QString partner = partnerField(family);
    const bool stockNotes = family.headerTable == u"stock";
    // The first eight positions are fixed because the loop below reads them by index. A NULL
    // column keeps the position when the family has no partner, and also for the reference unless
    // the header table is stock.
    QStringList columns{QStringLiteral("h.") + q(family.headerKey), QStringLiteral("h.\"no\""), QStringLiteral("h.\"date\""),
                        partner.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("h.") + q(partner),
                        QStringLiteral("h.\"warehouse\""), QStringLiteral("h.\"type\""),
                        stockNotes ? QStringLiteral("h.\"salesorderno\"") : QStringLiteral("NULL"), QStringLiteral("h.\"direction\"")};
    // The size columns follow from position 8 on, each signed by the header's direction: with
    // direction -1, a line's 3 becomes -3.
    for (int k = 1; k <= schema::SizeColumns::count; ++k)
        columns << QStringLiteral("l.%1 * h.\"direction\"").arg(q(schema::SizeColumns::name(k)));
    columns << QStringLiteral("l.%1 * h.\"direction\"").arg(q(schema::SizeColumns::quantity())) << QStringLiteral("l.\"amount\" * h.\"direction\"");
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // The filter's placeholders come before the goods and colour ones in the text, so its values
    // must be bound first.
    query.prepare(QStringLiteral("SELECT %1 FROM %2 l JOIN %3 h ON h.%4 = l.%4 WHERE %5 AND l.\"goodsid\" = ? AND l.\"colorno\" = ? "
                                 "ORDER BY h.\"date\", h.%4")
                      .arg(columns.join(QStringLiteral(", ")), q(family.lineTable), q(family.headerTable), q(family.headerKey),
                           filter.where));
    for (const QVariant &v : filter.binds)
        query.addBindValue(v);
    query.addBindValue(goods);
    query.addBindValue(colour);
    if (!query.exec())
        return queryError(query);
    while (query.next()) {
        DrillDownRow r;
        r.id = query.value(0).toLongLong();
        r.no = query.value(1).toString();
        // The date is read as a date-time and then cut to its day.
        r.date = dialect.fromDb(query.value(2), ColumnType::DateTime).toDateTime().date();
        r.partner = query.value(3).toString();
        r.warehouse = query.value(4).toString();
        r.type = query.value(5).toString();
        r.reference = query.value(6).toString();
        r.direction = query.value(7).toInt();
        for (int k = 0; k < schema::SizeColumns::count; ++k)
            r.sizes[k] = query.value(8 + k).toLongLong();
        // Positions 16 and 17 are the quantity and the amount only while SizeColumns::count is 8
        // (8 header columns + 8 sizes). The loop above uses the count itself.
        r.quantity = query.value(16).toLongLong();
        r.amount = dialect.fromDb(query.value(17), ColumnType::Money).value<Money>();
        *rows << r;
    }
    return {};
}

db::Result PivotDrillDown::sourceOf(const QSqlDatabase &database, const QString &reference,
                                    const QList<const DocumentKind *> &kinds, Source *source)
{
    *source = {};
    for (const DocumentKind *kind : kinds) {
        // A kind is skipped when its name does not begin the reference, or when the name is the
        // whole reference and no number is left.
        if (!reference.startsWith(kind->name) || reference.size() == kind->name.size())
            continue;
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q(kind->idField), q(kind->headerTable), q(kind->noField));
        // For a kind with a nonzero direction, only headers of that direction match the number.
        if (kind->direction != 0)
            sql += QStringLiteral(" AND \"direction\" = ?");
        QSqlQuery query(database);
        query.setForwardOnly(true);
        query.prepare(sql);
        query.addBindValue(reference.mid(kind->name.size()));
        if (kind->direction != 0)
            query.addBindValue(kind->direction);
        if (!query.exec())
            return queryError(query);
        // The first kind with a matching header wins, and the later kinds are not queried. When no
        // header matches, the next kind is tried.
        if (query.next()) {
            source->kind = kind;
            source->id = query.value(0).toLongLong();
            return {};
        }
    }
    // When no kind matches, *source stays reset with a null kind, and the call still succeeds.
    return {};
}
