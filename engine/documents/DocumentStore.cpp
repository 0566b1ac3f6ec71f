/*
 * Stores documents. startDraft inserts a header row under a negative id and records in draftowner
 * the workstation and process that hold it. save turns that draft into a numbered document, or
 * updates a stored one. remove, updateTotals and checkWritable work on stored documents;
 * discardDraft and sweepDrafts remove drafts. Each write opens a TransactionGuard and re-checks
 * the operator's right and, for stored documents, the flags before it writes, then runs the kind's
 * hook and commits. While a draft is edited, its lines carry the draft's id; its first save moves
 * them to the final id.
 */
#include "engine/documents/DocumentStore.h"

#include "engine/data/Dataset.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentNumbering.h"
#include "engine/session/SessionRights.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/TransactionGuard.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cerrno>
#include <signal.h>

namespace {

// The kind's header totals over the stored lines of one document.
db::Result lineTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id, QVariantMap *totals)
{
    // Sums each configured line field into its header field: as Money when the line column is
    // Money, otherwise as a 64-bit integer. For example, line amounts 10.50 and 4.25 give 14.75.
    // With no lines, each total is its starting sum.
    db::RowGateway lines(database, kind.lineTable);
    const db::Expected<QList<QVariantList>> found = lines.rowsWhere(kind.idField, id);
    if (!found)
        return found.result();
    const QList<QVariantList> &rows = *found;
    // Each pair maps a header field to the line field summed into it.
    for (const auto &[headerField, lineField] : kind.totals) {
        const int i = lines.position(lineField);
        if (lines.table().columns.at(i).type == schema::ColumnType::Money) {
            Money sum;
            for (const QVariantList &r : rows)
                sum += Money::fromVariant(r.at(i));
            totals->insert(headerField, QVariant::fromValue(sum));
        } else {
            qint64 sum = 0;
            for (const QVariantList &r : rows)
                sum += r.at(i).toLongLong();
            totals->insert(headerField, sum);
        }
    }
    return {};
}

db::Result queryError(const QSqlQuery &q) { return db::Result::fromSqlError(q.lastError()); }

// A write to a document that is audited, posted or gone is refused in the
// kind's words, whoever made the change meanwhile.
QString writeRefusal(const DocumentKind &kind, const db::RowGateway &headers, const std::optional<QVariantList> &row)
{
    // A missing row is refused with editRefused, filled with an empty number.
    if (!row)
        return DocumentMessages::fill(kind.messages.editRefused, QString());
    return DocumentLifecycle::editRefusal(kind, DocumentLifecycle::Flags::of(headers.table(), *row));
}

// Locks the headers and reads the document, refusing when it may not be
// written: someone may have audited, posted or deleted it meanwhile.
db::Result lockWritable(db::TransactionGuard &guard, db::RowGateway &headers, const DocumentKind &kind, qint64 id,
                        const OperatorSession &by, std::optional<QVariantList> *row)
{
    // Lock first, then the right, then the read: the same order the lifecycle commands use.
    if (db::Result r = guard.lockTable(kind.headerTable); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(headers.database(), by, kind.rightItem); !r)
        return r;
    // A missing row is not treated as a failure here; writeRefusal turns it into the edit refusal.
    const db::Expected<std::optional<QVariantList>> found = headers.rowWhere(kind.idField, id);
    if (!found)
        return found.result();
    *row = *found;
    const QString refusal = writeRefusal(kind, headers, *row);
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    return {};
}

// Each row names a draft by header table and id, together with its line table, id field, and the
// workstation and process that created it.
const QString kDraftOwners = QStringLiteral("draftowner");

db::Result forgetOwner(QSqlDatabase database, const QString &headerTable, qint64 draftId)
{
    return db::RowGateway(database, kDraftOwners).removeWhere({{QStringLiteral("headertable"), headerTable}, {QStringLiteral("id"), draftId}});
}

// A draft's lines, its header and the note of who holds it.
db::Result removeDraftRows(QSqlDatabase database, const QString &headerTable, const QString &lineTable, const QString &idField,
                           qint64 draftId)
{
    // Lines are removed before the header, then the owner row; all of this runs in the caller's
    // transaction.
    for (const QString &table : {lineTable, headerTable})
        if (db::Result r = db::RowGateway(database, table).removeWhere({{idField, draftId}}); !r)
            return r;
    return forgetOwner(database, headerTable, draftId);
}

// Uses the header passed in when given, otherwise re-reads it by id. before is the row as it stood
// before the write, and sourceId carries the draft id when a new document is saved.
db::Result runHook(const DocumentKind::Hook &hook, QSqlDatabase database, db::RowGateway &headers, const DocumentKind &kind,
                   qint64 id, std::optional<QVariantList> header = std::nullopt, qint64 sourceId = 0,
                   const QVariantList &before = {})
{
    if (!hook)
        return {};
    if (!header) {
        const db::Expected<std::optional<QVariantList>> found = headers.rowWhere(kind.idField, id);
        if (!found || !*found)
            return found.result();
        header = *found;
    }
    return hook({database, id, *header, sourceId, before});
}

// A number typed over is the document's own unless another document has it.
db::Result numberRefusal(db::RowGateway &headers, const DocumentKind &kind, const QString &no, qint64 id)
{
    // Any row with this number and a different id refuses. The document's own row never counts
    // against it.
    const db::Expected<QList<QVariantList>> same = headers.rowsWhere(kind.noField, no);
    if (!same)
        return same.result();
    for (const QVariantList &r : *same)
        if (r.value(headers.position(kind.idField)).toLongLong() != id)
            return db::Result::refused(DocumentMessages::fill(kind.messages.numberTaken, no));
    return {};
}

}  // namespace

DocumentStore::DraftOwner DocumentStore::DraftOwner::thisProgram()
{
    // The machine's name and this process's id, as recorded in draftowner by startDraft.
    return {Settings().computerName(), QCoreApplication::applicationPid()};
}

bool DocumentStore::DraftOwner::isRunningHere(qint64 process)
{
    // Signal 0 only asks whether the process exists; EPERM means it does.
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

// Only header-level requirements are checked; onLine ones are skipped. The first blank field's
// message is returned.
QString DocumentStore::missingHeaderValue(const DocumentKind &kind, const QVariantMap &header)
{
    for (const DocumentKind::Required &r : kind.required)
        if (!r.onLine && Dataset::isBlank(header.value(r.field)))
            return r.message;
    return {};
}

db::Result DocumentStore::startDraft(QSqlDatabase database, const DocumentKind &kind, const OperatorSession &by,
                                     qint64 *draftId, const DraftOwner &owner)
{
    db::TransactionGuard guard(database);
    if (db::Result r = guard.lockTable(kind.headerTable); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(database, by, kind.rightItem); !r)
        return r;
    db::RowGateway headers(database, kind.headerTable);
    const db::Expected<qint64> lowest = headers.minimum(kind.idField);
    if (!lowest)
        return lowest.result();
    // Drafts take ids below zero, one below the lowest present. A lowest id of 5 gives -1, and a
    // lowest of -3 gives -4. The header table lock keeps two workstations from picking the same
    // id.
    const qint64 id = std::min<qint64>(*lowest, 0) - 1;
    // Every other column starts as an invalid QVariant; only the id is set.
    QVariantList row(headers.table().columns.size());
    row[headers.position(kind.idField)] = id;
    if (db::Result r = headers.insert(row); !r)
        return r;
    db::RowGateway owners(database, kDraftOwners);
    QVariantList ownerRow(owners.table().columns.size());
    const QList<QPair<QString, QVariant>> ownerValues{{QStringLiteral("headertable"), kind.headerTable},
                                                      {QStringLiteral("id"), id},
                                                      {QStringLiteral("linetable"), kind.lineTable},
                                                      {QStringLiteral("idfield"), kind.idField},
                                                      {QStringLiteral("workstation"), owner.workstation},
                                                      {QStringLiteral("process"), owner.process}};
    // Values are placed by column name through position(), not by the order of the list.
    for (const auto &[field, value] : ownerValues)
        ownerRow[owners.position(field)] = value;
    if (db::Result r = owners.insert(ownerRow); !r)
        return r;
    // draftId is written only after the commit succeeds.
    if (db::Result r = guard.commit(); !r)
        return r;
    *draftId = id;
    return {};
}

db::Result DocumentStore::discardDraft(QSqlDatabase database, const DocumentKind &kind, qint64 draftId)
{
    // Non-negative ids are stored documents, and they are never removed through this path.
    if (draftId >= 0)
        return db::Result::failure(QStringLiteral("单据已保存，不能作为草稿删除！"));
    db::TransactionGuard guard(database);
    // Only a transaction is opened here, with no table lock, unlike startDraft.
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = removeDraftRows(database, kind.headerTable, kind.lineTable, kind.idField, draftId); !r)
        return r;
    return guard.commit();
}

db::Result DocumentStore::save(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                               const QVariantMap &header, Saved *saved, OversellGuard::Answer *answer)
{
    // Checked before any transaction, so a blank required field never takes a lock.
    const QString missing = missingHeaderValue(kind, header);
    if (!missing.isEmpty())
        return db::Result::refused(missing);
    db::TransactionGuard guard(database);
    db::RowGateway headers(database, kind.headerTable);
    std::optional<QVariantList> current;
    if (db::Result r = lockWritable(guard, headers, kind, id, by, &current); !r)
        return r;

    QVariantMap values;
    // Only the kind's editable fields are taken from the window; a field missing from header is
    // taken as an invalid QVariant.
    for (const QString &f : kind.editableFields)
        values.insert(f, header.value(f));
    // Totals are recomputed from the stored lines and replace any same-named value taken from the
    // window.
    if (db::Result r = lineTotals(database, kind, id, &values); !r)
        return r;
    if (!kind.stockOutField.isEmpty()) {
        // A stock-out warehouse being saved now is the one checked; otherwise the stored one is.
        const QString from = values.contains(kind.stockOutField) ? values.value(kind.stockOutField).toString()
                                                                 : current->at(headers.position(kind.stockOutField)).toString();
        // Without an answer nobody can be asked: a warning refuses.
        if (answer)
            answer->operatorId = by.operatorId();
        if (db::Result r = OversellGuard::check(database, kind, id, from, answer); !r)
            return r;
    }

    // A negative id is a draft being saved for the first time.
    const bool isNew = id < 0;
    qint64 finalId = id;
    QString no = current->at(headers.position(kind.noField)).toString();
    std::optional<qint64> code;
    if (isNew) {
        // A new id, number and code are taken only for a draft; a stored document keeps its own.
        const db::Expected<DocumentNumbering::Number> number = DocumentNumbering::take(guard, database, DocumentNumbering::of(kind));
        if (!number)
            return number.result();
        finalId = number->id;
        no = number->no;
        code = number->code;
        values.insert(kind.idField, number->id);
        values.insert(kind.noField, no);
        if (!kind.codeField.isEmpty())
            values.insert(kind.codeField, number->code);
        if (kind.direction != 0)
            values.insert(QStringLiteral("direction"), kind.direction);
        // The maker is the operator who saved the document first.
        if (headers.position(QStringLiteral("madeby")) >= 0)
            values.insert(QStringLiteral("madeby"), by.operatorName());
    }
    // When the kind allows a typed number, a non-blank typed one replaces the number taken or
    // stored, and is then checked against other documents.
    if (kind.numberTypedOver) {
        if (const QString typed = header.value(kind.noField).toString().trimmed(); !typed.isEmpty())
            no = typed;
        values.insert(kind.noField, no);
        if (db::Result r = numberRefusal(headers, kind, no, id); !r)
            return r;
    }
    // The update is keyed by the old id, so a draft's row is renumbered in place to finalId.
    if (db::Result r = headers.updateWhere(values, {{kind.idField, id}}); !r)
        return r;
    if (isNew) {
        // Lines saved under the draft id follow it to the final id. The draft's owner row is then
        // removed, so sweepDrafts will not touch the saved document.
        if (db::Result r = db::RowGateway(database, kind.lineTable).updateWhere({{kind.idField, finalId}}, {{kind.idField, id}}); !r)
            return r;
        if (db::Result r = forgetOwner(database, kind.headerTable, id); !r)
            return r;
    }
    // The counter is written for a new document's code, and lastid for kinds that keep it on each
    // save.
    const std::optional<qint64> lastId = kind.lastIdOnSave ? std::optional<qint64>(finalId) : std::nullopt;
    if (code || lastId)
        if (db::Result r = DocumentNumbering::writeCounter(database, kind.counter, code, lastId); !r)
            return r;
    // The hook sees the row under its final id, the draft id as sourceId for a new document (0
    // otherwise), and the row as it was before this save.
    if (db::Result r = runHook(kind.hooks.afterSave, database, headers, kind, finalId, std::nullopt, isNew ? id : 0, *current); !r)
        return r;
    if (db::Result r = guard.commit(); !r)
        return r;
    // saved is filled only after a successful commit.
    if (saved) {
        saved->id = finalId;
        saved->no = no;
    }
    return {};
}

db::Result DocumentStore::remove(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    db::TransactionGuard guard(database);
    if (db::Result r = guard.lockTable(kind.headerTable); !r)
        return r;
    // controlno is locked as well, because deleting lowers the kind's counter.
    if (db::Result r = guard.lockTable(QStringLiteral("controlno")); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(database, by, kind.rightItem); !r)
        return r;
    db::RowGateway headers(database, kind.headerTable);
    const db::Expected<std::optional<QVariantList>> found = headers.rowWhere(kind.idField, id);
    if (!found || !*found)
        return found.result();  // already gone: nothing to do
    const std::optional<QVariantList> &current = *found;
    // Audited or posted documents are refused before any hook or delete runs.
    const QString refusal = DocumentLifecycle::deleteRefusal(kind, DocumentLifecycle::Flags::of(headers.table(), *current));
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    // The before-delete hook gets the row as read, while it still exists.
    if (db::Result r = runHook(kind.hooks.beforeDelete, database, headers, kind, id, current); !r)
        return r;
    if (db::Result r = db::RowGateway(database, kind.lineTable).removeWhere({{kind.idField, id}}); !r)
        return r;
    if (db::Result r = headers.removeWhere({{kind.idField, id}}); !r)
        return r;
    // After the delete, the counter drops to the highest code still stored for the kind's
    // direction, so the newest code can be reused. For example, with codes 1 to 5 stored, deleting
    // 5 sets the counter to 4.
    if (!kind.counter.isEmpty()) {
        const QString direction = QStringLiteral("direction");
        const db::Expected<qint64> highest = headers.maxWhere(kind.codeField, direction, kind.direction);
        if (!highest)
            return highest.result();
        std::optional<qint64> lastId;
        // For such kinds lastid likewise becomes the highest remaining id of that direction.
        if (kind.lastIdOnDelete) {
            const db::Expected<qint64> last = headers.maxWhere(kind.idField, direction, kind.direction);
            if (!last)
                return last.result();
            lastId = *last;
        }
        if (db::Result r = DocumentNumbering::writeCounter(database, kind.counter, *highest, lastId); !r)
            return r;
    }
    if (db::Result r = runHook(kind.hooks.afterDelete, database, headers, kind, id, current); !r)
        return r;
    return guard.commit();
}

db::Result DocumentStore::updateTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    db::TransactionGuard guard(database);
    if (db::Result r = guard.started(); !r)
        return r;
    // The lock and the refusal go through checkWritable's own TransactionGuard on the same
    // connection, before the totals are written.
    if (db::Result r = checkWritable(database, kind, id, by); !r)
        return r;
    QVariantMap totals;
    if (db::Result r = lineTotals(database, kind, id, &totals); !r)
        return r;
    db::RowGateway headers(database, kind.headerTable);
    if (db::Result r = headers.updateWhere(totals, {{kind.idField, id}}); !r)
        return r;
    if (db::Result r = runHook(kind.hooks.afterTotals, database, headers, kind, id); !r)
        return r;
    return guard.commit();
}

db::Result DocumentStore::checkWritable(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    db::TransactionGuard guard(database);
    db::RowGateway headers(database, kind.headerTable);
    std::optional<QVariantList> current;
    if (db::Result r = lockWritable(guard, headers, kind, id, by, &current); !r)
        return r;
    return guard.commit();
}

db::Result DocumentStore::sweepDrafts(QSqlDatabase database, const QString &workstation,
                                      const std::function<bool(qint64)> &isRunning, int *swept)
{
    // A caller may pass its own running test; the default asks this machine about the process id.
    const std::function<bool(qint64)> running = isRunning ? isRunning : std::function<bool(qint64)>(&DraftOwner::isRunningHere);
    db::TransactionGuard guard(database);
    if (db::Result r = guard.lockTable(kDraftOwners); !r)
        return r;
    struct Draft {
        QString headerTable, lineTable, idField;
        qint64 id;
    };
    QList<Draft> stale;
    {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        // Reads only the drafts recorded for the given workstation, since a process id means
        // something only on the machine that recorded it.
        q.prepare(QStringLiteral("SELECT \"headertable\", \"id\", \"linetable\", \"idfield\", \"process\" FROM \"draftowner\" "
                                 "WHERE \"workstation\" = ?"));
        q.addBindValue(workstation);
        if (!q.exec())
            return queryError(q);
        while (q.next())
            if (!running(q.value(4).toLongLong()))
                stale.append({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(1).toLongLong()});
    }
    int count = 0;
    for (const Draft &d : stale) {
        // Only our own tables, and only drafts: the names came from the database.
        const schema::Table *header = schema::accountSet().table(d.headerTable);
        const schema::Table *lines = schema::accountSet().table(d.lineTable);
        // The table names and id field come from draftowner rows, so each is checked against the
        // account set's schema, and non-negative ids are skipped.
        if (d.id >= 0 || !header || !lines || header->columnIndex(d.idField) < 0 || lines->columnIndex(d.idField) < 0)
            continue;
        // The schema's own table names are used, not the stored strings.
        if (db::Result r = removeDraftRows(database, header->name, lines->name, d.idField, d.id); !r)
            return r;
        ++count;
    }
    if (db::Result r = guard.commit(); !r)
        return r;
    // swept receives the number of drafts removed, and only after the commit succeeds.
    if (swept)
        *swept = count;
    return {};
}
