#pragma once
// The titles of the eight size columns, without widgets: stacked over every
// size group (one line per group) while no goods is chosen, or the sizes of
// one goods' type. The document grids and the size-pivot reports share it.
#include "platform/db/DbError.h"
#include "schema/SizeColumns.h"

#include <QSqlDatabase>
#include <QStringList>

class SizeHeadings {
public:
    static constexpr int Columns = schema::SizeColumns::count;

    // Title k (0..7): each group's size at position k+1 on its own line, a
    // blank where the group has none; groups in key order.
    static db::Result stackedTitles(const QSqlDatabase &database, QStringList *titles, int *groups);
    // The sizes of the goods' type in their order; none for an unknown goods.
    static db::Result goodsSizes(const QSqlDatabase &database, const QString &goodsId, QStringList *sizes);
    // How many size columns the widest group uses (0..8).
    static db::Result widestGroup(const QSqlDatabase &database, int *sizes);
};
