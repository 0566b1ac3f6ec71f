#pragma once
// Stock on hand by size, as the inventory query counts it: the lines of the
// audited stock notes, each signed by its note's direction. One grouped
// statement over the stock lines' goods-and-colour index, prepared once per
// connection; an empty warehouse sums every warehouse.
#include "platform/db/DbError.h"
#include "schema/SizeColumns.h"

#include <QHash>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <array>

class StockOnHandQuery {
public:
    using Sizes = std::array<qint64, schema::SizeColumns::count>;
    using GoodsColour = QPair<QString, QString>;

    // One goods and colour.
    static db::Result sizes(const QSqlDatabase &database, const QString &goods, const QString &colour,
                            const QString &warehouse, Sizes *sizes);
    // Every goods and colour among the stored lines of one document.
    static db::Result ofLines(const QSqlDatabase &database, const QString &lineTable, const QString &idField, qint64 id,
                              const QString &warehouse, QHash<GoodsColour, Sizes> *stock);

    // The statement sizes() runs and the values it binds; the benchmark runs it bare.
    static QString statement(bool oneWarehouse);
    static QVariantList binds(const QSqlDatabase &database, const QString &goods, const QString &colour,
                              const QString &warehouse);
};
