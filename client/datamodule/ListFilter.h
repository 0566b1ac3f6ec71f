#pragma once
// The conditions of a list filter. A row belongs to the list only if every
// condition holds.
#include "client/datamodule/Dataset.h"

#include <QList>
#include <QString>

class CriteriaSource;

struct FilterCondition {
    enum class Kind { Equal, Range, Flag };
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
};

class ListFilter {
public:
    ListFilter() = default;
    explicit ListFilter(QList<FilterCondition> conditions) : m_conditions(std::move(conditions)) {}
    const QList<FilterCondition> &conditions() const { return m_conditions; }
    // Without a criteria source every control reads as empty.
    bool accepts(const Dataset &dataset, const Dataset::Row &row, const CriteriaSource *criteria) const;

private:
    QList<FilterCondition> m_conditions;
};
