/*
 * Keeps the barcode table: reads codes by exact text, writes them, and decides which code of a
 * piece (goods, colour, size position) its labels print. Each public write opens a
 * TransactionGuard, then locks the table and checks the operator's right to the goods window
 * through lockedPieces or lockedEntry before reading anything, so the checks and the write see the
 * same rows. It commits only at its end, so an earlier return never reaches the commit. existing()
 * is the single-code reader the other methods build on. removeOf() writes inside a transaction its
 * caller holds.
 */
#include "engine/barcodes/BarcodeService.h"

#include "engine/barcodes/BarcodeFormat.h"
#include "engine/documents/SizeHeadings.h"
#include "engine/session/RightItems.h"
#include "engine/session/SessionRights.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using db::SqlDialect;

namespace {

const QString kTable = QStringLiteral("barcode");

const schema::Table &table() { return *schema::accountSet().table(kTable); }


// This column order fixes the indexes entryOf reads, barcode at 0 through generated at 5, so a
// change here needs the same change there.
const QString kColumns = QStringLiteral("\"barcode\", \"goodsid\", \"colorno\", \"sizeno\", \"labelflag\", \"generated\"");

// The two flags pass through the dialect because a boolean's stored form depends on the backend.
// sizeName and goods are left empty for the caller to fill.
BarcodeService::Entry entryOf(const QSqlQuery &q, const SqlDialect &dialect)
{
    BarcodeService::Entry e;
    e.barcode = q.value(0).toString();
    e.goodsId = q.value(1).toString();
    e.colourNo = q.value(2).toString();
    e.sizeNo = q.value(3).toInt();
    e.forLabels = dialect.fromDb(q.value(4), schema::ColumnType::Bool).toBool();
    e.generated = dialect.fromDb(q.value(5), schema::ColumnType::Bool).toBool();
    return e;
}

// Names the size by its name when there is one, else by its position, so a code whose position
// lies past the type's sizes can still be named in a refusal.
QString pieceText(const BarcodeService::Entry &e)
{
    return QStringLiteral("货品%1，颜色%2，%3").arg(e.goodsId, e.colourNo,
                                                  e.sizeName.isEmpty() ? QStringLiteral("第%1个尺码").arg(e.sizeNo)
                                                                       : QStringLiteral("尺码%1").arg(e.sizeName));
}

// What a goods offers for codes: its colours and the sizes of its type.
struct GoodsPieces {
    bool exists = false;
    QStringList colours;
    QStringList sizes;
};

// Three reads in turn: whether a goods row with the id exists, its colours in the colour table's
// "no" order, and its type's sizes. Each query is finished to release its result set before the
// next runs. The first failed read ends the method with its result.
db::Result piecesOf(QSqlDatabase database, const QString &goodsId, GoodsPieces *pieces)
{
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database, QStringLiteral("SELECT COUNT(*) FROM \"货品\" WHERE \"goodsid\" = ?"), {goodsId});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    pieces->exists = q->next() && q->value(0).toLongLong() > 0;
    q->finish();
    const db::Expected<QSqlQuery *> ranAgain = db::StatementCache::run(database, QStringLiteral("SELECT \"colorNo\" FROM \"货品颜色\" WHERE \"goodsid\" = ? ORDER BY \"no\""), {goodsId});
    if (!ranAgain)
        return ranAgain.result();
    q = *ranAgain;
    while (q->next())
        pieces->colours << q->value(0).toString();
    q->finish();
    return SizeHeadings::goodsSizes(database, goodsId, &pieces->sizes);
}

// Locks the codes, then reads what the goods offers; refused for an unknown goods.
// Codes are written by operators who may use the goods window.
db::Result lockedPieces(db::TransactionGuard &guard, QSqlDatabase database, const OperatorSession &by, const QString &goodsId,
                        GoodsPieces *pieces)
{
    // The lock comes before the checks, so no other writer changes the codes between them and the
    // caller's write.
    if (db::Result r = guard.lockTable(kTable); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(database, by, RightItems::goods()); !r)
        return r;
    if (db::Result r = piecesOf(database, goodsId, pieces); !r)
        return r;
    if (!pieces->exists)
        return db::Result::refused(QStringLiteral("货品%1不存在！").arg(goodsId));
    return {};
}

}  // namespace

db::Result BarcodeService::insert(const Entry &e)
{
    QVariantList row{e.barcode, e.goodsId, e.colourNo, e.sizeNo, e.forLabels, e.generated};
    return db::RowGateway(m_db, table()).insert(row);
}

db::Result BarcodeService::existing(const QString &code, std::optional<Entry> *entry)
{
    entry->reset();
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT %1 FROM \"barcode\" WHERE \"barcode\" = ?").arg(kColumns), {code});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    if (q->next()) {
        Entry e = entryOf(*q, SqlDialect::of(m_db));
        q->finish();
        QStringList sizes;
        if (db::Result r = SizeHeadings::goodsSizes(m_db, e.goodsId, &sizes); !r)
            return r;
        // sizeNo is 1-based: position 3 reads sizes[2]. A position past the type's sizes gives an
        // empty name, because QList::value returns a default for an index out of range.
        e.sizeName = sizes.value(e.sizeNo - 1);
        *entry = e;
    }
    return {};
}

db::Result BarcodeService::hasLabelCode(const QString &goodsId, const QString &colourNo, int sizeNo, bool *has)
{
    QString code;
    if (db::Result r = labelCode(goodsId, colourNo, sizeNo, &code); !r)
        return r;
    *has = !code.isEmpty();
    return {};
}

db::Result BarcodeService::generate(const OperatorSession &by, const QString &goodsId, int *made)
{
    if (made)
        *made = 0;
    db::TransactionGuard guard(m_db);
    // Codes are numbered on from the largest: one generator at a time.
    GoodsPieces pieces;
    if (db::Result r = lockedPieces(guard, m_db, by, goodsId, &pieces); !r)
        return r;
    if (pieces.colours.isEmpty())
        return db::Result::refused(QStringLiteral("货品%1没有颜色，不能生成条码！").arg(goodsId));
    if (pieces.sizes.isEmpty())
        return db::Result::refused(QStringLiteral("货品%1没有尺码，不能生成条码！").arg(goodsId));

    // Pieces that already have any code are keyed as colour, newline, position; colour "01" at
    // size 3 gives "01\n3". These pieces are skipped, so a second run right after the first makes
    // nothing.
    QSet<QString> coded;
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT \"colorno\", \"sizeno\" FROM \"barcode\" WHERE \"goodsid\" = ?"), {goodsId});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    while (q->next())
        coded.insert(q->value(0).toString() + u'\n' + q->value(1).toString());
    q->finish();
    const SqlDialect &dialect = SqlDialect::of(m_db);
    // Every generated code comes from inStoreCode with the same length, so the text maximum is
    // also the numeric one. With no generated code yet, MAX yields null, inStoreSerial gives 0 and
    // numbering starts at serial 1.
    const db::Expected<QSqlQuery *> ranAgain = db::StatementCache::run(m_db, QStringLiteral("SELECT MAX(\"barcode\") FROM \"barcode\" WHERE \"generated\" = ?"),
            {dialect.toDb(true, schema::ColumnType::Bool)});
    if (!ranAgain)
        return ranAgain.result();
    q = *ranAgain;
    qint64 serial = q->next() ? BarcodeFormat::inStoreSerial(q->value(0).toString()) : 0;
    q->finish();

    int count = 0;
    for (const QString &colour : std::as_const(pieces.colours)) {
        for (int k = 1; k <= pieces.sizes.size(); ++k) {
            if (coded.contains(colour + u'\n' + QString::number(k)))
                continue;
            Entry e{{}, goodsId, colour, k, {}, true, true, {}};
            // A supplier may have printed one of our numbers already.
            std::optional<Entry> taken;
            // Serials climb one at a time and pass over any code already stored. If 41 is the
            // largest generated serial and 42's code is taken, the piece gets 43. The serial
            // carries on to the next piece, so each new code is larger than the one before.
            do {
                // With no eleven-digit serial left, the whole run is refused before the commit,
                // and *made stays 0.
                if (++serial > 99999999999LL)
                    return db::Result::refused(QStringLiteral("店内条码已经用完！"));
                e.barcode = BarcodeFormat::inStoreCode(serial);
                if (db::Result r = existing(e.barcode, &taken); !r)
                    return r;
            } while (taken);
            if (db::Result r = insert(e); !r)
                return r;
            ++count;
        }
    }
    if (db::Result r = guard.commit(); !r)
        return r;
    if (made)
        *made = count;
    return {};
}

db::Result BarcodeService::add(const OperatorSession &by, const QString &code, const QString &goodsId, const QString &colourNo, int sizeNo)
{
    if (const QString problem = BarcodeFormat::problem(code); !problem.isEmpty())
        return db::Result::refused(problem);
    db::TransactionGuard guard(m_db);
    GoodsPieces pieces;
    if (db::Result r = lockedPieces(guard, m_db, by, goodsId, &pieces); !r)
        return r;
    if (!pieces.colours.contains(colourNo))
        return db::Result::refused(QStringLiteral("货品%1没有颜色%2！").arg(goodsId, colourNo));
    if (sizeNo < 1 || sizeNo > pieces.sizes.size())
        return db::Result::refused(QStringLiteral("货品%1没有第%2个尺码！").arg(goodsId).arg(sizeNo));
    // The same code in another form (UPC-A with or without its leading 0) is the same code.
    for (const QString &form : BarcodeFormat::lookupForms(code)) {
        std::optional<Entry> taken;
        if (db::Result r = existing(form, &taken); !r)
            return r;
        if (taken)
            return db::Result::refused(QStringLiteral("条码%1已经用于%2！").arg(taken->barcode, pieceText(*taken)));
    }
    bool labelled = false;
    if (db::Result r = hasLabelCode(goodsId, colourNo, sizeNo, &labelled); !r)
        return r;
    // A piece's first code is flagged for labels; a code added to a piece that already has a label
    // code is not. generated is false, so hand-added codes never count in generate's largest-code
    // search.
    if (db::Result r = insert({code, goodsId, colourNo, sizeNo, {}, !labelled, false, {}}); !r)
        return r;
    if (db::Result r = guard.commit(); !r)
        return r;
    return {};
}

db::Result BarcodeService::lockedEntry(db::TransactionGuard &guard, const OperatorSession &by, const QString &code,
                                       std::optional<Entry> *entry)
{
    if (db::Result r = guard.lockTable(kTable); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(m_db, by, RightItems::goods()); !r)
        return r;
    if (db::Result r = existing(code, entry); !r)
        return r;
    if (!*entry)
        return db::Result::refused(QStringLiteral("条码%1不存在！").arg(code));
    return {};
}

db::Result BarcodeService::markForLabels(const OperatorSession &by, const QString &code)
{
    db::TransactionGuard guard(m_db);
    std::optional<Entry> e;
    if (db::Result r = lockedEntry(guard, by, code, &e); !r)
        return r;
    // One code of the piece prints its labels: the others stop.
    db::RowGateway codes(m_db, table());
    const QString flag = QStringLiteral("labelflag");
    const db::RowGateway::Match piece{{QStringLiteral("goodsid"), e->goodsId},
                                      {QStringLiteral("colorno"), e->colourNo},
                                      {QStringLiteral("sizeno"), e->sizeNo}};
    // Clearing every code of the piece first and then setting this code leaves exactly one flag.
    // In the other order, the clear would undo the set.
    if (db::Result r = codes.updateWhere({{flag, false}}, piece); !r)
        return r;
    if (db::Result r = codes.updateWhere({{flag, true}}, piece + db::RowGateway::Match{{QStringLiteral("barcode"), code}}); !r)
        return r;
    return guard.commit();
}

db::Result BarcodeService::remove(const OperatorSession &by, const QString &code)
{
    db::TransactionGuard guard(m_db);
    std::optional<Entry> e;
    if (db::Result r = lockedEntry(guard, by, code, &e); !r)
        return r;
    if (db::Result r = db::RowGateway(m_db, table()).removeWhere({{QStringLiteral("barcode"), code}}); !r)
        return r;
    // Only the label code needs a successor; removing any other code leaves the flag where it was.
    if (e->forLabels) {
        // The piece's labels go on with its first remaining code.
        const QVariant size = SqlDialect::of(m_db).toDb(e->sizeNo, schema::ColumnType::Integer);
        // The smallest remaining code by text takes over: with "111" and "222" left, "111" is
        // flagged. With none left, MIN is null, next is empty, and the piece has no label code, so
        // labelCode reports an empty code.
        const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db,
                           QStringLiteral("SELECT MIN(\"barcode\") FROM \"barcode\" WHERE \"goodsid\" = ? AND \"colorno\" = ? AND \"sizeno\" = ?"),
                           {e->goodsId, e->colourNo, size});
        if (!ran)
            return ran.result();
        QSqlQuery *q = *ran;
        const QString next = q->next() ? q->value(0).toString() : QString();
        q->finish();
        if (!next.isEmpty())
            if (db::Result r = markForLabels(by, next); !r)
                return r;
    }
    return guard.commit();
}

db::Result BarcodeService::codesOf(const QString &goodsId, QList<Entry> *entries)
{
    entries->clear();
    QStringList sizes;
    if (db::Result r = SizeHeadings::goodsSizes(m_db, goodsId, &sizes); !r)
        return r;
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db,
                       QStringLiteral("SELECT %1 FROM \"barcode\" WHERE \"goodsid\" = ? ORDER BY \"colorno\", \"sizeno\", \"barcode\"").arg(kColumns),
                       {goodsId});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    const SqlDialect &dialect = SqlDialect::of(m_db);
    while (q->next()) {
        Entry e = entryOf(*q, dialect);
        e.sizeName = sizes.value(e.sizeNo - 1);
        *entries << e;
    }
    q->finish();
    return {};
}

db::Result BarcodeService::find(const QString &code, std::optional<Entry> *entry)
{
    // Forms are tried in lookupForms' order and the first stored one wins. existing() resets entry
    // on each miss, so when no form is stored the entry ends empty and the result is still
    // success.
    for (const QString &form : BarcodeFormat::lookupForms(code)) {
        if (db::Result r = existing(form, entry); !r)
            return r;
        if (!*entry)
            continue;
        const schema::Table &goods = *schema::accountSet().table(QStringLiteral("货品"));
        QList<QVariantList> rows;
        if (db::Result r = db::RowGateway(m_db, goods).select(&rows, QStringLiteral("goodsid"), (*entry)->goodsId); !r)
            return r;
        // The goods row is copied into the map by schema column name. When no goods row has that
        // id, the map stays empty and the entry is still returned.
        for (int i = 0; !rows.isEmpty() && i < goods.columns.size(); ++i)
            (*entry)->goods.insert(goods.columns.at(i).name, rows.first().at(i));
        return {};
    }
    return {};
}

db::Result BarcodeService::labelCode(const QString &goodsId, const QString &colourNo, int sizeNo, QString *code)
{
    code->clear();
    const SqlDialect &dialect = SqlDialect::of(m_db);
    // Size and flag pass through the dialect to match their stored form. Only the first flagged
    // row is read.
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(
        m_db,
        QStringLiteral("SELECT \"barcode\" FROM \"barcode\" WHERE \"goodsid\" = ? AND \"colorno\" = ? AND \"sizeno\" = ? "
                       "AND \"labelflag\" = ?"),
        {goodsId, colourNo, dialect.toDb(sizeNo, schema::ColumnType::Integer), dialect.toDb(true, schema::ColumnType::Bool)});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    if (q->next())
        *code = q->value(0).toString();
    q->finish();
    return {};
}

db::Result BarcodeService::removeOf(QSqlDatabase database, const QString &goodsId, const QString &colourNo)
{
    // There is no lock, rights check or transaction here; those are the caller's. An empty
    // colourNo drops the colour condition, so every code of the goods goes.
    db::RowGateway::Match where{{QStringLiteral("goodsid"), goodsId}};
    if (!colourNo.isEmpty())
        where << qMakePair(QStringLiteral("colorno"), QVariant(colourNo));
    return db::RowGateway(database, table()).removeWhere(where);
}
