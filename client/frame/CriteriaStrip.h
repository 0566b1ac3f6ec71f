#pragma once
// The criteria strip above a list: date ranges, fixed lists and lookups, with
// the search and clear buttons. Document windows and report windows describe
// their criteria and share the strip; what the clerk chose leaves it as a
// plain value (values()) that the window hands down when it searches.
// A lookup lists the values of its dataset (with a second column where one is
// described); what the clerk types narrows the list to the values holding it.
#include "engine/data/CriteriaValues.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class DataModule;
class QToolButton;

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

class CriteriaStrip : public QWidget {
    Q_OBJECT
public:
    // Date pickers start from the working date; lookups list their dataset's values.
    CriteriaStrip(const QList<CriterionDescription> &criteria, DataModule *dm, QWidget *parent = nullptr);

    // Every control's current text or date, by name.
    CriteriaValues values() const;
    QString criterionText(const QString &control) const;
    // An invalid date when the picker is empty.
    QDate criterionDate(const QString &control) const;
    // Empties every control.
    void clear();
    // Takes the dates typed in the pickers: false, after the notice, when one is no date.
    bool commitDates();
    // A strip that only holds criteria hides its search and clear buttons.
    void setButtonsVisible(bool visible);

signals:
    void searchRequested();
    // The clear button emptied the controls.
    void cleared();
    // The clerk changed a control, or clear() emptied one.
    void edited();

private:
    QHash<QString, QWidget *> m_controls;
    QToolButton *m_search;
    QToolButton *m_clear;
};
