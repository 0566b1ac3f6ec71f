/*
 * Builds filter conditions through named constructors and tests a dataset row against all of them.
 * accepts() looks up each condition's field by name, reads that value from the row (null when the
 * field is unknown), and rejects the row at the first condition that fails. An empty condition
 * list accepts every row. Control names are resolved through the CriteriaSource, and a condition
 * whose control reads empty lets the row through.
 */
#include "client/datamodule/ListFilter.h"

#include "client/datamodule/CriteriaSource.h"

#include <QDateTime>

FilterCondition FilterCondition::equal(const QString &field, const QString &control)
{
    FilterCondition c;
    c.kind = Kind::Equal;
    c.field = field;
    c.control = control;
    return c;
}

// Leaves control empty, which is what makes accepts() use the literal text.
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

bool ListFilter::accepts(const Dataset &dataset, const Dataset::Row &row, const CriteriaSource *criteria) const
{
    for (const FilterCondition &c : m_conditions) {
        const int i = dataset.fieldIndex(c.field);
        // An unknown field gives a null value; for a Flag condition it reads as false.
        const QVariant value = i >= 0 ? row.at(i) : QVariant();
        switch (c.kind) {
        case FilterCondition::Kind::Equal: {
            // A set control name takes precedence over the literal; with no criteria source the
            // text is empty, so the condition passes.
            const QString text = c.control.isEmpty() ? c.literal : (criteria ? criteria->criterionText(c.control) : QString());
            // Exact: same characters, case-sensitive, no trimming.
            if (!text.isEmpty() && Dataset::valueText(value) != text)
                return false;
            break;
        }
        case FilterCondition::Kind::Range: {
            const QDate from = criteria ? criteria->criterionDate(c.control) : QDate();
            const QDate to = criteria ? criteria->criterionDate(c.toControl) : QDate();
            // If either end of the range is empty, the condition is skipped, so a half-filled
            // range does not filter.
            if (!from.isValid() || !to.isValid())
                break;
            // Whole days: the time of day does not count.
            const QDate day = value.toDateTime().date();
            // Both bounds are inclusive; a row without a valid date fails once both ends are set.
            if (!day.isValid() || day < from || day > to)
                return false;
            break;
        }
        case FilterCondition::Kind::Flag:
            // Flag conditions need no criteria source and always apply.
            if (value.toBool() != c.flag)
                return false;
            break;
        }
    }
    return true;
}
