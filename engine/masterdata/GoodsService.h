#pragma once
// The goods window's writes that reach beyond the current row, each in one
// transaction: a new goods type with its copy of its size group, deleting a
// type with its sizes, deleting a goods with its colours, materials and
// barcodes, deleting a colour with its barcodes. Each runs as the logged-in
// operator, who needs the right of "货品资料".
// Refusals carry the text the window shows.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

class GoodsService {
public:
    GoodsService(QSqlDatabase database, const OperatorSession &by) : m_db(std::move(database)), m_by(by) {}

    // The navigation item whose right the writes need.
    static QString rightItem();

    // Stores a new goods type (row in the table's column order). A type not
    // marked used gets its size group's sizes and the mark, in the same
    // transaction; row is written back as stored. Nothing is stored on failure.
    db::Result addGoodsType(QVariantList &row);

    // Writes the group's sizes, in position order, as the type's sizes.
    // Rows left under the type's name by a renamed or deleted type are
    // replaced, so the type ends up with exactly the group's sizes.
    db::Result copySizeGroup(const QString &goodsType, const QString &sizeGroup);

    // Deletes the type and its sizes; refused with referencedText() while
    // goods name the type.
    db::Result deleteGoodsType(const QString &goodsType);

    // Deletes the goods, its colours, its materials and its barcodes.
    // Documents naming the goods keep their rows.
    db::Result deleteGoods(const QString &goodsId);

    // Deletes one colour of a goods with the barcodes of its pieces.
    db::Result deleteColour(const QString &goodsId, const QString &colourNo);

    // The number of goods, suspended ones included; -1 on a database error.
    static int goodsCount(QSqlDatabase database);

    // "数据已被引用，不能删除！"
    static QString referencedText();

    struct Material {
        QString name;
        Money share;
    };
    // The model text of a composition: empty, the one material's name, or
    // "70%棉+30%麻" (whole shares, in the rows' order).
    static QString modelText(const QList<Material> &materials);

private:
    QSqlDatabase m_db;
    OperatorSession m_by;
};
