#pragma once
// Which headers a pivot run takes, as one condition over the header table
// (alias h) with its values: audited, equal to the criteria the family
// allows, and dated within the range, both days included.
#include "engine/reports/PivotCriteria.h"
#include "engine/reports/PivotFamily.h"

#include <QSqlDatabase>
#include <QVariantList>

struct PivotHeaderFilter {
    QString where;
    QVariantList binds;

    static PivotHeaderFilter of(const QSqlDatabase &database, const PivotFamily &family, const PivotCriteria &criteria);
};
