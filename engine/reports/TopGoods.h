#pragma once
// The goods that lead a report result by one measure (quantity, margin):
// the rows' values summed per goods over its colours, largest first.
#include "engine/reports/PivotResult.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>

namespace TopGoods {

struct Bar {
    QString goods;  // goods code
    QString name;
    Money value;    // quantities count as whole units
};

QList<Bar> rank(const PivotResult &result, const QList<QVariantList> &rows, const QString &field, int count);

}  // namespace TopGoods
