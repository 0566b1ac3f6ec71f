#pragma once
// What goes on the labels of pieces: goods code and name, colour, size name,
// retail price and the piece's label code. A document's lines give one
// label per piece they count.
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "schema/Schema.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

class LabelService {
public:
    struct Piece {
        QString goodsId;
        QString colourNo;
        int sizeNo = 0;  // 1..8
        int count = 0;   // labels wanted
    };
    struct Label {
        QString goodsId;
        QString name;
        QString colour;  // "01 红"
        QString size;
        Money price;
        QString barcode;
    };

    // What a goods offers labels for: its colours and the sizes of its type.
    struct Offer {
        QStringList colourNos;
        QStringList colourNames;
        QStringList sizes;
    };
    static db::Result offerOf(QSqlDatabase database, const QString &goodsId, Offer *offer);

    // The pieces a document's lines count: one per line and size with a
    // quantity above 0.
    static QList<Piece> piecesOf(const schema::Table &lineTable, const QList<QVariantList> &lines);

    // count labels per piece, in the pieces' order. Pieces without a label
    // code go to *uncoded instead (goods codes, without repeats).
    static db::Result labels(QSqlDatabase database, const QList<Piece> &pieces, QList<Label> *labels, QStringList *uncoded);
};
