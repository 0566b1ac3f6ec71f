#pragma once
// What a list filter reads from the window that shows the list: the current
// text of a named search control and the date of a named date picker.
#include <QDate>
#include <QString>

class CriteriaSource {
public:
    virtual ~CriteriaSource() = default;
    virtual QString criterionText(const QString &control) const = 0;
    // An invalid date when the picker is empty.
    virtual QDate criterionDate(const QString &control) const = 0;
};
