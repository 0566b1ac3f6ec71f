/*
 * Turns document lines into pieces and pieces into printable labels. piecesOf reads only the given
 * line rows. labels() reads each goods' row, colours and sizes once into a local cache, asks
 * BarcodeService for each piece's label code, and repeats the label count times. offerOf reads the
 * same colour and size data for one goods.
 */
#include "engine/barcodes/LabelService.h"

#include "engine/barcodes/BarcodeService.h"
#include "engine/documents/SizeHeadings.h"
#include "platform/db/RowGateway.h"
#include "schema/SizeColumns.h"

#include <QHash>

QList<LabelService::Piece> LabelService::piecesOf(const schema::Table &lineTable, const QList<QVariantList> &lines)
{
    QList<Piece> pieces;
    const int goods = lineTable.columnIndex(QStringLiteral("goodsid"));
    const int colour = lineTable.columnIndex(QStringLiteral("colorno"));
    for (const QVariantList &line : lines) {
        // Size columns are numbered 1..SizeHeadings::Columns, and k becomes the piece's size
        // position. A line with 2 under size 1 and 1 under size 3 gives two pieces.
        for (int k = 1; k <= SizeHeadings::Columns; ++k) {
            const int count = line.value(lineTable.columnIndex(schema::SizeColumns::name(k))).toInt();
            if (count > 0)
                pieces << Piece{line.value(goods).toString(), line.value(colour).toString(), k, count};
        }
    }
    return pieces;
}

db::Result LabelService::labels(QSqlDatabase database, const QList<Piece> &pieces, QList<Label> *labels, QStringList *uncoded)
{
    labels->clear();
    uncoded->clear();
    BarcodeService codes(database);
    const schema::Table &goodsTable = *schema::accountSet().table(QStringLiteral("货品"));
    const schema::Table &colourTable = *schema::accountSet().table(QStringLiteral("货品颜色"));
    struct Goods {
        QString name;
        Money price;
        QStringList sizes;
        QHash<QString, QString> colours;
    };
    QHash<QString, Goods> known;
    // Goods data is read at the first piece of each goods; its later pieces reuse the cached entry
    // in known.
    for (const Piece &p : pieces) {
        if (!known.contains(p.goodsId)) {
            Goods g;
            QList<QVariantList> rows;
            if (db::Result r = db::RowGateway(database, goodsTable).select(&rows, QStringLiteral("goodsid"), p.goodsId); !r)
                return r;
            // With no goods row, the name stays empty and the price keeps its default, yet the
            // labels are still made.
            if (!rows.isEmpty()) {
                g.name = rows.first().value(goodsTable.columnIndex(QStringLiteral("name"))).toString();
                g.price = Money::fromVariant(rows.first().value(goodsTable.columnIndex(QStringLiteral("retailprice"))));
            }
            if (db::Result r = db::RowGateway(database, colourTable).select(&rows, QStringLiteral("goodsid"), p.goodsId); !r)
                return r;
            for (const QVariantList &c : std::as_const(rows))
                g.colours.insert(c.value(colourTable.columnIndex(QStringLiteral("colorNo"))).toString(),
                                 c.value(colourTable.columnIndex(QStringLiteral("color"))).toString());
            if (db::Result r = SizeHeadings::goodsSizes(database, p.goodsId, &g.sizes); !r)
                return r;
            known.insert(p.goodsId, g);
        }
        QString code;
        if (db::Result r = codes.labelCode(p.goodsId, p.colourNo, p.sizeNo, &code); !r)
            return r;
        // A piece without a label code gets no labels. Its goods id is listed once, however many
        // of its pieces lack codes.
        if (code.isEmpty()) {
            if (!uncoded->contains(p.goodsId))
                *uncoded << p.goodsId;
            continue;
        }
        const Goods &g = known.value(p.goodsId);
        // Trimming drops the trailing blank when the goods has no name for that colour, so "01"
        // stays "01". A size position past the type's sizes gives an empty size.
        const Label label{p.goodsId, g.name, (p.colourNo + u' ' + g.colours.value(p.colourNo)).trimmed(),
                          g.sizes.value(p.sizeNo - 1), g.price, code};
        for (int i = 0; i < p.count; ++i)
            *labels << label;
    }
    return {};
}

db::Result LabelService::offerOf(QSqlDatabase database, const QString &goodsId, Offer *offer)
{
    *offer = Offer{};
    const schema::Table &colourTable = *schema::accountSet().table(QStringLiteral("货品颜色"));
    QList<QVariantList> rows;
    if (db::Result r = db::RowGateway(database, colourTable).select(&rows, QStringLiteral("goodsid"), goodsId); !r)
        return r;
    // Both lists are filled together, so the same index names the same colour.
    for (const QVariantList &c : std::as_const(rows)) {
        offer->colourNos << c.value(colourTable.columnIndex(QStringLiteral("colorNo"))).toString();
        offer->colourNames << c.value(colourTable.columnIndex(QStringLiteral("color"))).toString();
    }
    return SizeHeadings::goodsSizes(database, goodsId, &offer->sizes);
}
