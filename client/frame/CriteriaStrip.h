#pragma once
// The criteria strip above a list: date ranges, fixed lists and lookups the
// list filter reads by name, with the search and clear buttons. Document
// windows and report windows describe their criteria and share the strip.
// A lookup lists the values of its dataset (with a second column where one is
// described); what the clerk types narrows the list to the values holding it.
#include "engine/data/CriteriaSource.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class DataModule;

struct CriterionDescription {
    enum class Control { DateRange, Combo, Lookup } control = Control::Combo;
    QString label;
    QString name;        // objectName the list filter reads ("wwDBComboBox3")
    QString toName;      // DateRange: the second picker
    QStringList items;   // Combo
    QString dataset;     // Lookup: the list it offers
    QString field;       // Lookup: the column it shows
    QString detailField; // Lookup: a column shown beside it in the list ("name" beside the goods code)
};

class CriteriaStrip : public QWidget, public CriteriaSource {
    Q_OBJECT
public:
    // Date pickers start from the working date; lookups list their dataset's values.
    CriteriaStrip(const QList<CriterionDescription> &criteria, DataModule *dm, QWidget *parent = nullptr);

    QString criterionText(const QString &control) const override;
    QDate criterionDate(const QString &control) const override;
    // Empties every control.
    void clear();
    // Takes the dates typed in the pickers: false, after the notice, when one is no date.
    bool commitDates();

signals:
    void searchRequested();
    // The clear button emptied the controls.
    void cleared();

private:
    QHash<QString, QWidget *> m_controls;
};
