#pragma once
// The barcodes of the pieces: each code names a goods, one of its colours
// and a position among its type's sizes. Our own codes are generated for a
// goods as in-store EAN-13 codes, numbered on from the largest, under a lock
// so that two workstations never make the same code; a supplier's code is
// added by hand. Each piece has one code marked for its labels. Every write
// is one transaction, by an operator who may use the goods window; refusals
// carry the text the window shows.
#include "engine/session/OperatorSession.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>
#include <optional>

namespace db { class TransactionGuard; }

class BarcodeService {
public:
    explicit BarcodeService(QSqlDatabase database) : m_db(std::move(database)) {}

    struct Entry {
        QString barcode;
        QString goodsId;
        QString colourNo;
        int sizeNo = 0;      // 1..8, the goods type's sizes in order
        QString sizeName;    // the size at that position; empty when the type has none there
        bool forLabels = false;
        bool generated = false;
        QVariantMap goods;   // find() only: the goods' row by column name
    };

    // Every colour and size of the goods without a code gets a new one;
    // codes already there stay. *made receives how many were made.
    db::Result generate(const OperatorSession &by, const QString &goodsId, int *made = nullptr);
    // A code the supplier printed (EAN-13, UPC-A or Code 128 text) for one piece.
    db::Result add(const OperatorSession &by, const QString &code, const QString &goodsId, const QString &colourNo, int sizeNo);
    // The piece's labels print this code from now on.
    db::Result markForLabels(const OperatorSession &by, const QString &code);
    // Removes the code; when its piece printed it, another code of the piece takes over.
    db::Result remove(const OperatorSession &by, const QString &code);

    // The goods' codes by colour, size and code.
    db::Result codesOf(const QString &goodsId, QList<Entry> *entries);
    // The code a scan typed, in any of its forms, with its goods; none when unknown.
    db::Result find(const QString &code, std::optional<Entry> *entry);
    // The code labels of the piece print; empty when the piece has none.
    db::Result labelCode(const QString &goodsId, const QString &colourNo, int sizeNo, QString *code);

    // Inside the caller's transaction: the codes of a goods (of one of its
    // colours when colourNo is given) go with it.
    static db::Result removeOf(QSqlDatabase database, const QString &goodsId, const QString &colourNo = {});

private:
    db::Result insert(const Entry &entry);
    db::Result existing(const QString &code, std::optional<Entry> *entry);
    // Locks the codes and reads one; refused when it is not there.
    db::Result lockedEntry(db::TransactionGuard &guard, const OperatorSession &by, const QString &code,
                           std::optional<Entry> *entry);
    db::Result hasLabelCode(const QString &goodsId, const QString &colourNo, int sizeNo, bool *has);

    QSqlDatabase m_db;
};
