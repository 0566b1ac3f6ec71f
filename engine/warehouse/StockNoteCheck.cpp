/*
 * Finds documents whose audited stock notes outnumber what their audit state allows and, on
 * request, deletes the surplus. find() and repair() walk the same kinds() list and, for each kind,
 * each side in its stockNotes through findSide(). findSide() groups the audited notes tied to each
 * header by StockNoteTie and keeps the groups over the limit. repair() then lists each offender's
 * notes through countingNotes() and removes the ones past Finding::allowed(), doing all its
 * reading and deleting inside one transaction.
 */
#include "engine/warehouse/StockNoteCheck.h"

#include "engine/documents/StockNoteTie.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlError>
#include <QSqlQuery>

using db::SqlDialect;
using schema::ColumnType;

namespace StockNoteCheck {

namespace {

QString q(const QString &name) { return SqlDialect::quote(name); }

// Booleans go through the dialect's bool form and strings pass unchanged; any other value is bound
// as an integer, so every id and direction bound here must be a whole number.
void bindAll(QSqlQuery &query, const SqlDialect &dialect, const QVariantList &values)
{
    for (const QVariant &v : values)
        query.addBindValue(v.typeId() == QMetaType::Bool ? dialect.toDb(v, ColumnType::Bool)
                           : v.typeId() == QMetaType::QString ? v : dialect.toDb(v, ColumnType::Integer));
}

// The kind's own documents of its header table (receipts and returns share one).
QString kindFilter(const DocumentKind &kind, QVariantList *binds)
{
    // A direction of 0 adds no condition. A nonzero direction keeps only the kind's own rows of a
    // shared header table, and its bind is appended here so it lands between the s.auditflag bind
    // and the HAVING bind, matching the placeholder order.
    if (kind.direction == 0)
        return {};
    binds->append(kind.direction);
    return QStringLiteral(" AND h.\"direction\" = ?");
}

// Binds follow the placeholders in order: the tie's own binds for the ON clause, true for
// s.auditflag, the optional direction, then true for the HAVING test.
db::Result findSide(QSqlDatabase database, const DocumentKind &kind, const DocumentKind::StockNote &note, QList<Finding> *out)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    const StockNoteTie::Condition tie = StockNoteTie::joined(kind, note);
    QVariantList binds = tie.binds;
    binds << true;
    const QString filter = kindFilter(kind, &binds);
    binds << true;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // HAVING allows one audited note for an audited document and none otherwise. An audited
    // document with two audited notes (2 > 1) is reported, and so is an unaudited one with one
    // note (1 > 0); an audited one with one note is not.
    query.prepare(QStringLiteral("SELECT h.%1, h.%2, h.\"auditflag\", COUNT(*), MIN(s.\"direction\") FROM %3 h "
                                 "JOIN \"stock\" s ON %4 WHERE s.\"auditflag\" = ?%5 "
                                 "GROUP BY h.%1, h.%2, h.\"auditflag\" "
                                 "HAVING COUNT(*) > CASE WHEN h.\"auditflag\" = ? THEN 1 ELSE 0 END ORDER BY h.%1")
                      .arg(q(kind.idField), q(kind.noField), q(kind.headerTable), tie.sql, filter));
    bindAll(query, dialect, binds);
    if (!query.exec())
        return db::Result::fromSqlError(query.lastError());
    while (query.next()) {
        Finding f;
        f.kind = kind.name;
        f.id = query.value(0).toLongLong();
        f.no = query.value(1).toString();
        f.audited = dialect.fromDb(query.value(2), ColumnType::Bool).toBool();
        f.counting = query.value(3).toInt();
        f.direction = query.value(4).toInt();
        out->append(f);
    }
    return {};
}

// The counting notes of one side of one document, newest first.
db::Result countingNotes(QSqlDatabase database, const DocumentKind &kind, const DocumentKind::StockNote &note, qint64 id,
                         QList<qint64> *out)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    const StockNoteTie::Condition tie = StockNoteTie::joined(kind, note);
    QVariantList binds = tie.binds;
    binds << id << true;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // Sorted by stockid descending, so index 0 holds the highest id; repair() keeps indexes below
    // allowed() and deletes the rest.
    query.prepare(QStringLiteral("SELECT s.\"stockid\" FROM %1 h JOIN \"stock\" s ON %2 WHERE h.%3 = ? AND s.\"auditflag\" = ? "
                                 "ORDER BY s.\"stockid\" DESC")
                      .arg(q(kind.headerTable), tie.sql, q(kind.idField)));
    bindAll(query, dialect, binds);
    if (!query.exec())
        return db::Result::fromSqlError(query.lastError());
    while (query.next())
        out->append(query.value(0).toLongLong());
    return {};
}

db::Result removeNote(QSqlDatabase database, qint64 stockId)
{
    // A note's lines are removed before the note itself, and the first failure returns at once.
    for (const QString &table : {QStringLiteral("stockdetail"), QStringLiteral("stock")})
        if (db::Result r = db::RowGateway(database, table).removeWhere({{QStringLiteral("stockid"), stockId}}); !r)
            return r;
    return {};
}

}  // namespace

QList<const DocumentKind *> kinds()
{
    // Pointers to function-local statics, which stay valid for the whole run.
    return {&TradeKinds::purchaseReceipt(), &TradeKinds::purchaseReturn(), &TradeKinds::salesDelivery(),
            &TradeKinds::salesReturn(), &WarehouseKinds::transfer(), &WarehouseKinds::stocktake()};
}

db::Result find(QSqlDatabase database, QList<Finding> *out)
{
    // Cleared first, so a failed run leaves only the findings gathered before the failing side.
    out->clear();
    for (const DocumentKind *kind : kinds())
        for (const DocumentKind::StockNote &note : kind->stockNotes)
            if (db::Result r = findSide(database, *kind, note, out); !r)
                return r;
    return {};
}

db::Result repair(QSqlDatabase database, QList<Finding> *found, int *removed)
{
    *removed = 0;
    db::TransactionGuard guard(database);
    // The stock table is locked inside the transaction before any side is read, so the findings
    // and the deletions happen under the same lock.
    if (db::Result r = guard.lockTable(QStringLiteral("stock")); !r)
        return r;
    QList<Finding> all;
    int deleted = 0;
    for (const DocumentKind *kind : kinds()) {
        for (const DocumentKind::StockNote &note : kind->stockNotes) {
            QList<Finding> side;
            if (db::Result r = findSide(database, *kind, note, &side); !r)
                return r;
            for (const Finding &f : std::as_const(side)) {
                QList<qint64> notes;
                if (db::Result r = countingNotes(database, *kind, note, f.id, &notes); !r)
                    return r;
                // Example: an audited document whose audited notes are 57 and 42 gives notes {57,
                // 42} and allowed() 1, so only 42 is deleted; an unaudited one starts at index 0
                // and loses both.
                for (qsizetype i = f.allowed(); i < notes.size(); ++i) {
                    if (db::Result r = removeNote(database, notes.at(i)); !r)
                        return r;
                    ++deleted;
                }
            }
            all << side;
        }
    }
    // The outputs are written only after the commit succeeds; on any failure *removed stays 0 and
    // *found is left as it was.
    if (db::Result r = guard.commit(); !r)
        return r;
    *found = all;
    *removed = deleted;
    return {};
}

}  // namespace StockNoteCheck
