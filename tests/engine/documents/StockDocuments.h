#pragma once
// Documents that move stock, for the stock-on-hand and oversell tests: any
// kind saved with the header values it requires and, when asked, audited
// into a warehouse (a transfer: from one warehouse into another).
#include "engine/documents/DocumentKind.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>

namespace StockDocuments {

// A line of the fixture's goods in the kind's own line layout.
QVariantMap line(const DocumentKind &kind, const QString &goods, const QString &colour, const QList<int> &sizes);
// The header values the kind requires; the warehouse goes where the kind keeps it.
QVariantMap header(const DocumentKind &kind, const QString &warehouse, const QString &toWarehouse = {});
// The fixture's date, department, employee and memo with the given values over them.
QVariantMap headerWith(const QVariantMap &values);
// A fixture line in the layout of the transfer and stocktake lines (brand is "band" there).
QVariantMap bandLine(const QString &goods, const QString &colour, const QList<int> &sizes);
// Saved, unaudited; the id.
qint64 saved(QSqlDatabase db, const DocumentKind &kind, const QList<QVariantMap> &lines, const QString &warehouse,
             const QString &toWarehouse = {});
// Saved and audited by the fixture's auditor; the id.
qint64 audited(QSqlDatabase db, const DocumentKind &kind, const QList<QVariantMap> &lines, const QString &warehouse,
               const QString &toWarehouse = {});

}  // namespace StockDocuments
