#pragma once
// The criteria a clerk chose in a criteria strip, as plain values by control
// name: the text of each search control and the date of each date picker.
// The window hands a copy down when the clerk searches; a control not in it
// reads as empty.
#include <QDate>
#include <QHash>
#include <QString>

struct CriteriaValues {
    QHash<QString, QString> texts;
    QHash<QString, QDate> dates;

    QString text(const QString &control) const { return texts.value(control); }
    // An invalid date when the picker is empty.
    QDate date(const QString &control) const { return dates.value(control); }
};
