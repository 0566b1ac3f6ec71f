#pragma once
// The documents behind one row of a pivot result: every header the run's
// criteria select that has a line of the row's goods and colour, with that
// line's quantities and amount signed as the report counts them, so the rows
// add up to the report's row. And, for a stock note written by an audit, the
// document it was written for.
#include "engine/documents/DocumentKind.h"
#include "engine/reports/PivotCriteria.h"
#include "engine/reports/PivotFamily.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "schema/SizeColumns.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <array>

struct DrillDownRow {
    qint64 id = 0;
    QString no;
    QDate date;
    QString partner;    // customer or supplier; none for stock notes
    QString warehouse;
    QString type;
    QString reference;  // a stock note's source ("销售发货单" + its number)
    int direction = 0;
    std::array<qint64, schema::SizeColumns::count> sizes{};
    qint64 quantity = 0;
    Money amount;
};

class PivotDrillDown {
public:
    static db::Result rows(const QSqlDatabase &database, const PivotFamily &family, const PivotCriteria &criteria,
                           const QString &goods, const QString &colour, QList<DrillDownRow> *rows);

    // The family's partner column ("customer", "supplier"), empty for stock notes.
    static QString partnerField(const PivotFamily &family);

    struct Source {
        const DocumentKind *kind = nullptr;
        qint64 id = 0;
    };
    // The document of one of these kinds that a stock note's reference names
    // (the kind's name followed by its number); kind stays null when none does.
    static db::Result sourceOf(const QSqlDatabase &database, const QString &reference,
                               const QList<const DocumentKind *> &kinds, Source *source);
};
