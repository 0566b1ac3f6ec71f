#pragma once
// The conditions of a list filter. A row belongs to the list only if every
// condition holds. The database applies what SQL can state; the rest is
// tested row by row. The values of the search controls come from the
// criteria the window handed down.
#include "engine/data/CriteriaValues.h"
#include "engine/data/Dataset.h"

#include <QList>
#include <QString>

struct FilterCondition {
    // NotDraft: a document saved at least once (drafts have negative ids).
    enum class Kind { Equal, Range, Flag, NotDraft };
    Kind kind = Kind::Equal;
    QString field;
    QString control;      // Equal: search control; Range: the "from" picker
    QString literal;      // Equal with a fixed text instead of a control
    QString toControl;    // Range: the "to" picker
    bool flag = false;    // Flag: the value the field must have

    static FilterCondition equal(const QString &field, const QString &control);
    static FilterCondition equalText(const QString &field, const QString &text);
    static FilterCondition range(const QString &field, const QString &from, const QString &to);
    static FilterCondition isFlag(const QString &field, bool value);
    static FilterCondition notDraft(const QString &idField);
};

class ListFilter {
public:
    ListFilter() = default;
    explicit ListFilter(QList<FilterCondition> conditions) : m_conditions(std::move(conditions)) {}
    const QList<FilterCondition> &conditions() const { return m_conditions; }
    bool accepts(const Dataset &dataset, const Dataset::Row &row, const CriteriaValues &criteria) const;
    // The conditions SQL can state, with their values, as one condition.
    Dataset::Condition where(const Dataset &dataset, const CriteriaValues &criteria) const;
    // Whether some condition is left for a row test.
    bool needsRowTest(const schema::Table &table) const;
    // The conditions where() leaves out.
    bool acceptsRest(const Dataset &dataset, const Dataset::Row &row, const CriteriaValues &criteria) const;

private:
    static bool inSql(const FilterCondition &c, const schema::Table &table);
    static bool holds(const FilterCondition &c, const Dataset &dataset, const Dataset::Row &row,
                      const CriteriaValues &criteria);

    QList<FilterCondition> m_conditions;
};
