/*
 * Builds filter conditions through named factories and evaluates them in two ways. holds() tests
 * one condition against a row in memory, and where() turns the conditions SQL can state into one
 * AND-joined condition with positional binds in matching order. inSql() decides the split: only an
 * Equal on a Number column stays out of SQL. acceptsRest() tests exactly those conditions,
 * needsRowTest() says whether there are any, and accepts() tests them all. An empty control text
 * or an empty picker drops its condition on both paths.
 */
#include "engine/data/ListFilter.h"

#include "engine/data/DayBounds.h"

#include "platform/db/SqlDialect.h"

#include <QDateTime>

FilterCondition FilterCondition::equal(const QString &field, const QString &control)
{
    FilterCondition c;
    c.kind = Kind::Equal;
    c.field = field;
    c.control = control;
    return c;
}

FilterCondition FilterCondition::equalText(const QString &field, const QString &text)
{
    FilterCondition c;
    c.kind = Kind::Equal;
    c.field = field;
    c.literal = text;
    return c;
}

FilterCondition FilterCondition::range(const QString &field, const QString &from, const QString &to)
{
    FilterCondition c;
    c.kind = Kind::Range;
    c.field = field;
    c.control = from;
    c.toControl = to;
    return c;
}

FilterCondition FilterCondition::isFlag(const QString &field, bool value)
{
    FilterCondition c;
    c.kind = Kind::Flag;
    c.field = field;
    c.flag = value;
    return c;
}

FilterCondition FilterCondition::notDraft(const QString &idField)
{
    FilterCondition c;
    c.kind = Kind::NotDraft;
    c.field = idField;
    return c;
}

bool ListFilter::holds(const FilterCondition &c, const Dataset &dataset, const Dataset::Row &row,
                       const CriteriaValues &criteria)
{
    const int i = dataset.fieldIndex(c.field);
    const QVariant value = i >= 0 ? row.at(i) : QVariant();
    switch (c.kind) {
    case FilterCondition::Kind::Equal: {
        // The fixed literal is used only when no control is named; an empty text from either
        // passes every row.
        const QString text = c.control.isEmpty() ? c.literal : criteria.text(c.control);
        // Exact: same characters, case-sensitive, no trimming.
        return text.isEmpty() || Dataset::valueText(value) == text;
    }
    case FilterCondition::Kind::Range: {
        const QDate from = criteria.date(c.control);
        const QDate to = criteria.date(c.toControl);
        // An empty picker at either end turns the range off rather than making it one-sided.
        if (!from.isValid() || !to.isValid())
            return true;
        // Whole days: the time of day does not count.
        const QDate day = value.toDateTime().date();
        // Both days are inclusive: from 3 March to 5 March keeps 5 March 23:59 and drops 6 March
        // 00:00. A null or unreadable value fails.
        return day.isValid() && day >= from && day <= to;
    }
    case FilterCondition::Kind::Flag:
        // A null value reads as false, so an unset flag matches false, as it does in where().
        return value.toBool() == c.flag;
    case FilterCondition::Kind::NotDraft:
        // A value of 0 counts as saved, and a null value converts to 0 and passes.
        return value.toLongLong() >= 0;
    }
    return true;
}

bool ListFilter::accepts(const Dataset &dataset, const Dataset::Row &row, const CriteriaValues &criteria) const
{
    for (const FilterCondition &c : m_conditions)
        if (!holds(c, dataset, row, criteria))
            return false;
    return true;
}

bool ListFilter::inSql(const FilterCondition &c, const schema::Table &table)
{
    // Numbers with a fraction read as text in ways SQL does not repeat.
    const schema::Column *column = table.column(c.field);
    // A field unknown to the table counts as stated in SQL, so it never reaches the row test.
    return !(c.kind == FilterCondition::Kind::Equal && column && column->type == schema::ColumnType::Number);
}

bool ListFilter::needsRowTest(const schema::Table &table) const
{
    for (const FilterCondition &c : m_conditions)
        if (!inSql(c, table))
            return true;
    return false;
}

bool ListFilter::acceptsRest(const Dataset &dataset, const Dataset::Row &row, const CriteriaValues &criteria) const
{
    for (const FilterCondition &c : m_conditions)
        if (!inSql(c, dataset.table()) && !holds(c, dataset, row, criteria))
            return false;
    return true;
}

Dataset::Condition ListFilter::where(const Dataset &dataset, const CriteriaValues &criteria) const
{
    using db::SqlDialect;
    const SqlDialect &dialect = SqlDialect::of(dataset.connection());
    // Matches nothing. It is used when a condition cannot be stated, so the list comes back empty
    // rather than unfiltered.
    const QString never = QStringLiteral("1 = 0");
    QStringList parts;
    Dataset::Condition out;
    for (const FilterCondition &c : m_conditions) {
        if (!inSql(c, dataset.table()))
            continue;
        const schema::Column *column = dataset.table().column(c.field);
        const QString col = column ? SqlDialect::quote(column->name) : QString();
        switch (c.kind) {
        case FilterCondition::Kind::Equal: {
            const QString text = c.control.isEmpty() ? c.literal : criteria.text(c.control);
            if (text.isEmpty())
                break;
            QString sql;
            QVariantList binds;
            // When textCondition cannot state this text for the column, no row matches, rather
            // than the condition being dropped.
            if (column && Dataset::textCondition(*column, text, dialect, &sql, &binds)) {
                parts << sql;
                out.binds << binds;
            } else {
                parts << never;
            }
            break;
        }
        case FilterCondition::Kind::Range: {
            const QDate from = criteria.date(c.control);
            const QDate to = criteria.date(c.toControl);
            if (!from.isValid() || !to.isValid())
                break;
            if (!column) {
                parts << never;
                break;
            }
            // Half-open bounds: 3 to 5 March binds the start of 3 March and the start of 6 March,
            // which keeps the same days as holds().
            parts << QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
            out.binds << dayBounds(dialect, from, to);
            break;
        }
        case FilterCondition::Kind::Flag:
            if (!column) {
                // Without a column the flag reads as false, so only a required true shuts out
                // every row.
                if (c.flag)
                    parts << never;
                break;
            }
            if (c.flag) {
                parts << col + QStringLiteral(" = ?");
            } else {
                // A flag never set reads as false.
                parts << QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(col);
            }
            // A single bind serves both forms; in the IS NULL form it is the value compared.
            out.binds << dialect.toDb(c.flag, schema::ColumnType::Bool);
            break;
        case FilterCondition::Kind::NotDraft:
            // An unknown id column adds nothing, matching holds(), where a null id converts to 0
            // and passes.
            if (column) {
                parts << col + QStringLiteral(" >= ?");
                out.binds << qlonglong(0);
            }
            break;
        }
    }
    // With no parts the text is empty and there are no binds.
    out.sql = parts.join(QStringLiteral(" AND "));
    return out;
}
