/*
 * Stores, deletes and re-totals documents of a DocumentKind. Each function runs inside its own
 * db::TransactionGuard and commits only after every step has succeeded, so any failing step
 * returns its error with nothing committed. A new document starts as a header with a negative id
 * from startDraft, and its lines are stored against that id. save then swaps the draft id for the
 * id and number taken from DocumentNumbering and moves the lines to the new id. save and remove
 * re-read the header under a table lock and ask DocumentLifecycle for the edit or delete refusal
 * before writing. lineTotals supplies the header totals to both save and updateTotals.
 */
#include "client/documents/DocumentStore.h"

#include "client/documents/DocumentLifecycle.h"
#include "client/documents/DocumentNumbering.h"
#include "client/documents/DocumentRefusal.h"
#include "client/documents/TableAccess.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionGuard.h"

namespace {

// Begin, lock and commit failures are reported by the guard rather than by a TableAccess, so their
// SQL error is turned into a db::Result here.
db::Result guardError(const db::TransactionGuard &guard) { return db::Result::fromSqlError(guard.error()); }

bool isEmptyValue(const QVariant &v)
{
    // Invalid, null and empty text count as missing; a numeric 0 does not, because its text is
    // "0".
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The kind's header totals over the stored lines of one document.
bool lineTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id, QVariantMap *totals, db::Result *error)
{
    TableAccess lines(database, kind.lineTable);
    // Reads every stored line of the document; the sums below are taken over these rows in memory.
    const QList<QVariantList> rows = lines.rowsWhere(kind.idField, id);
    // On a failed read the error goes to *error and totals is left untouched.
    if (!lines.error().ok()) {
        *error = lines.error();
        return false;
    }
    // Each pair names a header field and the line column summed into it, and the column's schema
    // type picks the arithmetic. Money columns add as Money; any other type adds through
    // toLongLong, where a value that does not convert counts as 0. With no lines the integer total
    // is 0.
    for (const auto &[headerField, lineField] : kind.totals) {
        const int i = lines.position(lineField);
        if (lines.table().columns.at(i).type == schema::ColumnType::Money) {
            Money sum;
            for (const QVariantList &r : rows)
                sum += Money::fromVariant(r.at(i));
            // An existing entry for the same header field in totals is overwritten, so these sums
            // win over copied header values.
            totals->insert(headerField, QVariant::fromValue(sum));
        } else {
            qint64 sum = 0;
            for (const QVariantList &r : rows)
                sum += r.at(i).toLongLong();
            totals->insert(headerField, sum);
        }
    }
    return true;
}

}  // namespace

QString DocumentStore::missingHeaderValue(const DocumentKind &kind, const QVariantMap &header)
{
    // Only requirements with onLine false are tested here, in the kind's order; the first empty
    // one returns its message, and an empty result means all are present.
    for (const DocumentKind::Required &r : kind.required)
        if (!r.onLine && isEmptyValue(header.value(r.field)))
            return r.message;
    return {};
}

db::Result DocumentStore::startDraft(QSqlDatabase database, const DocumentKind &kind, qint64 *draftId)
{
    db::TransactionGuard guard(database);
    // The header table is locked before the minimum is read, so two clients starting drafts at
    // once cannot compute the same draft id.
    if (!guard.isActive() || !guard.lockTable(kind.headerTable))
        return guardError(guard);
    TableAccess headers(database, kind.headerTable);
    const std::optional<qint64> lowest = headers.minimum(kind.idField);
    if (!lowest)
        return headers.error();
    // A draft id is always below both zero and every stored id: a lowest id of 5 gives -1, and a
    // lowest of -3 gives -4.
    const qint64 id = std::min<qint64>(*lowest, 0) - 1;
    // Only the id column is set; every other column of the new row is left as a default QVariant.
    QVariantList row(headers.table().columns.size());
    row[headers.position(kind.idField)] = id;
    if (!headers.insert(row))
        return headers.error();
    if (!guard.commit())
        return guardError(guard);
    *draftId = id;
    return {};
}

db::Result DocumentStore::discardDraft(QSqlDatabase database, const DocumentKind &kind, qint64 draftId)
{
    // Any id of 0 or above is refused, so a saved document can never be deleted through this path.
    if (draftId >= 0)
        return db::Result::failure(QStringLiteral("%1 is not a draft").arg(draftId));
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return guardError(guard);
    TableAccess lines(database, kind.lineTable);
    TableAccess headers(database, kind.headerTable);
    // The lines and the header are removed in the same transaction, so a failure on the header
    // leaves the line delete uncommitted too.
    if (!lines.removeWhere(kind.idField, draftId))
        return lines.error();
    if (!headers.removeWhere(kind.idField, draftId))
        return headers.error();
    if (!guard.commit())
        return guardError(guard);
    return {};
}

db::Result DocumentStore::save(QSqlDatabase database, const DocumentKind &kind, qint64 id, const QVariantMap &header,
                               Saved *saved)
{
    // Required header values are checked before any transaction or lock is taken.
    const QString missing = missingHeaderValue(kind, header);
    if (!missing.isEmpty())
        return DocumentRefusal::refuse(missing);
    db::TransactionGuard guard(database);
    if (!guard.isActive() || !guard.lockTable(kind.headerTable))
        return guardError(guard);
    TableAccess headers(database, kind.headerTable);
    const std::optional<QVariantList> current = headers.rowWhere(kind.idField, id);
    // A missing row with no read error means the document is gone, e.g. "<headerTable> 42 no
    // longer exists"; a read error is returned as it stands.
    if (!current)
        return headers.error().ok() ? db::Result::failure(QStringLiteral("%1 %2 no longer exists").arg(kind.headerTable).arg(id))
                                    : headers.error();
    // Someone may have audited it meanwhile.
    const QString refusal = DocumentLifecycle::editRefusal(kind, DocumentLifecycle::Flags::of(headers.table(), *current));
    if (!refusal.isEmpty())
        return DocumentRefusal::refuse(refusal);

    QVariantMap values;
    // Only the kind's editable fields are written. Other keys in header are ignored, and an
    // editable field absent from the map is written as a default QVariant.
    for (const QString &f : kind.editableFields)
        values.insert(f, header.value(f));
    db::Result error;
    if (!lineTotals(database, kind, id, &values, &error))
        return error;

    // Negative ids are drafts from startDraft.
    const bool isNew = id < 0;
    qint64 finalId = id;
    // An existing document keeps its stored number; only a draft gets a new one.
    QString no = current->at(headers.position(kind.noField)).toString();
    std::optional<qint64> code;
    if (isNew) {
        const std::optional<DocumentNumbering::Number> number =
            DocumentNumbering::take(guard, database, DocumentNumbering::of(kind), &error);
        if (!number)
            return error;
        finalId = number->id;
        no = number->no;
        code = number->code;
        // The new id is among the values, so the update below, keyed on the old draft id, rewrites
        // the row's key.
        values.insert(kind.idField, number->id);
        values.insert(kind.noField, number->no);
        if (!kind.codeField.isEmpty())
            values.insert(kind.codeField, number->code);
        if (kind.direction != 0)
            values.insert(QStringLiteral("direction"), kind.direction);
    }
    if (!headers.update(values, kind.idField, id))
        return headers.error();
    if (isNew) {
        TableAccess lines(database, kind.lineTable);
        // Lines stored under the draft id are moved to the final id in the same transaction.
        if (!lines.update({{kind.idField, finalId}}, kind.idField, id))
            return lines.error();
    }
    const std::optional<qint64> lastId = kind.lastIdOnSave ? std::optional<qint64>(finalId) : std::nullopt;
    // The counter is written when a code was taken or lastIdOnSave asks for the id. An edit of a
    // saved document under a kind without lastIdOnSave writes nothing here.
    if ((code || lastId) && !DocumentNumbering::writeCounter(database, kind.counter, code, lastId, &error))
        return error;
    if (!guard.commit())
        return guardError(guard);
    // saved is filled only after the commit, and only when the caller passed one.
    if (saved) {
        saved->id = finalId;
        saved->no = no;
    }
    return {};
}

db::Result DocumentStore::remove(QSqlDatabase database, const DocumentKind &kind, qint64 id)
{
    db::TransactionGuard guard(database);
    // Both tables are locked before the row is read, so the refusal test and the counter rewrite
    // below work on a state no other transaction is changing.
    if (!guard.isActive() || !guard.lockTable(kind.headerTable) || !guard.lockTable(QStringLiteral("controlno")))
        return guardError(guard);
    TableAccess headers(database, kind.headerTable);
    const std::optional<QVariantList> current = headers.rowWhere(kind.idField, id);
    if (!current)
        return headers.error();  // already gone: nothing to do
    const QString refusal = DocumentLifecycle::deleteRefusal(kind, DocumentLifecycle::Flags::of(headers.table(), *current));
    if (!refusal.isEmpty())
        return DocumentRefusal::refuse(refusal);
    TableAccess lines(database, kind.lineTable);
    if (!lines.removeWhere(kind.idField, id))
        return lines.error();
    if (!headers.removeWhere(kind.idField, id))
        return headers.error();
    // Kinds without a counter skip the rewrite. For the others, the counter is set to the highest
    // code left among the kind's direction. For example, with codes 1 to 7 stored and 7 deleted,
    // the counter becomes 6.
    if (!kind.counter.isEmpty()) {
        const QString direction = QStringLiteral("direction");
        const std::optional<qint64> highest = headers.maxWhere(kind.codeField, direction, kind.direction);
        std::optional<qint64> lastId;
        if (highest && kind.lastIdOnDelete)
            lastId = headers.maxWhere(kind.idField, direction, kind.direction);
        // A missing maximum ends with the header table's error, leaving the deletes uncommitted.
        if (!highest || (kind.lastIdOnDelete && !lastId))
            return headers.error();
        db::Result error;
        if (!DocumentNumbering::writeCounter(database, kind.counter, *highest, lastId, &error))
            return error;
    }
    if (!guard.commit())
        return guardError(guard);
    return {};
}

db::Result DocumentStore::updateTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id)
{
    // Unlike save, no lock is taken and no refusal is tested; the totals are overwritten even on
    // an audited document.
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return guardError(guard);
    QVariantMap totals;
    db::Result error;
    if (!lineTotals(database, kind, id, &totals, &error))
        return error;
    TableAccess headers(database, kind.headerTable);
    if (!headers.update(totals, kind.idField, id))
        return headers.error();
    if (!guard.commit())
        return guardError(guard);
    return {};
}
