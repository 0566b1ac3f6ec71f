/*
 * Carries out the flag commands on a stored document (audit, unaudit, post, unpost, reversal, and
 * rewriting stock notes), each inside one transaction. Every command first builds a Locked, which
 * locks the kind's header table, checks the operator's right to the kind's window, and re-reads
 * the header row into Flags. The matching refusal test then decides from those flags whether to go
 * on. Writes go through the Locked's RowGateway, the kind's hook runs on a freshly re-read header,
 * and the same guard commits. An early return never reaches commit(). The refusal tests only read
 * Flags and fill the kind's text with the document's number.
 */
#include "engine/documents/DocumentLifecycle.h"

#include "engine/documents/DocumentNumbering.h"
#include "engine/documents/StockNoteTie.h"
#include "engine/documents/StockNoteWriter.h"
#include "engine/session/SessionRights.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/TransactionGuard.h"


namespace {

// Replaces {no} in the kind's text with the number read into flags.
QString filled(const QString &text, const DocumentLifecycle::Flags &flags)
{
    return DocumentMessages::fill(text, flags.no);
}

// A document re-read under a lock on its header table, inside the guard's transaction.
struct Locked {
    QSqlDatabase database;
    // Built before the lock is taken, so the lock, every write and the final commit all go through
    // this one transaction.
    db::TransactionGuard guard;
    db::RowGateway headers;
    // Empty when the document was not found or could not be read; error then holds the reason.
    std::optional<QVariantList> row;
    // Parsed from row; it stays at its all-false default when the constructor stops early.
    DocumentLifecycle::Flags flags;
    // Each failing step of the constructor stores its result here and stops, so the later members
    // keep their defaults; ok() reads it.
    db::Result error;

    // The order is lock, then rights, then read, so the row is only read once the lock is held.
    Locked(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
        : database(database), guard(database), headers(database, kind.headerTable)
    {
        // The if-initializer stores the result in error and returns on failure, leaving row empty.
        if (error = guard.lockTable(kind.headerTable); !error)
            return;
        // The rights are read here, not taken from the caller: a revoked one counts at once.
        if (error = SessionRights::mayUse(database, by, kind.rightItem); !error)
            return;
        // The document is looked up by the kind's id field.
        const db::Expected<std::optional<QVariantList>> found = headers.rowWhere(kind.idField, id);
        row = *found;
        if (!row) {
            // A query that ran but found no row becomes a refusal with goneText(), which a window
            // shows as a notice; a failed query keeps its own database error.
            error = found ? db::Result::refused(DocumentLifecycle::goneText()) : found.result();
            return;
        }
        // Flags come from the locked read, so the refusals judge the document as it is now, not as
        // the window last showed it.
        flags = DocumentLifecycle::Flags::of(headers.table(), *row);
    }
    bool ok() const { return error.ok(); }
    // Re-reads the header before calling the hook, so the hook sees values written earlier in this
    // transaction rather than the row captured by the constructor. No hook means success. If the
    // row is missing, the read's own result is returned and the hook does not run. The reversal
    // passes the original's id as sourceId; the other callers pass 0.
    db::Result runHook(const DocumentKind::Hook &hook, const DocumentKind &kind, qint64 id, qint64 sourceId = 0)
    {
        if (!hook)
            return {};
        const db::Expected<std::optional<QVariantList>> now = headers.rowWhere(kind.idField, id);
        if (!now || !*now)
            return now.result();
        return hook({database, id, **now, sourceId, {}});
    }
    // Writes the flag values, runs the kind's hook, commits.
    db::Result set(const DocumentKind &kind, qint64 id, const QVariantMap &values, const DocumentKind::Hook &hook = {})
    {
        if (db::Result r = headers.updateWhere(values, {{kind.idField, id}}); !r)
            return r;
        if (db::Result r = runHook(hook, kind, id); !r)
            return r;
        return guard.commit();
    }
};

// Flips the sign according to the column's type: Money through its own negation, Number as a
// double, anything else as a 64-bit integer. For example, 12 becomes -12 and 3.5 becomes -3.5.
// Invalid or null values pass through unchanged, so an empty field stays empty instead of becoming
// 0.
QVariant negated(const schema::Column &column, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return v;
    switch (column.type) {
    case schema::ColumnType::Money: return QVariant::fromValue(-Money::fromVariant(v));
    case schema::ColumnType::Number: return -v.toDouble();
    default: return -v.toLongLong();
    }
}

// Writes the document's stock notes in place of any it has: an audit counts
// once, whatever notes an earlier audit left.
db::Result writeNotes(db::TransactionGuard &guard, QSqlDatabase database, const DocumentKind &kind,
                      const QVariantList &header, qint64 id)
{
    // A kind with no stock notes configured returns at once, so its old notes are not taken back
    // either.
    if (kind.stockNotes.isEmpty())
        return {};
    // Earlier notes are taken back first, so a second audit or a rewrite replaces the notes
    // instead of adding to them.
    if (const db::Result r = StockNoteTie::takeBack(database, kind, header); !r)
        return r;
    // All of the document's lines are read once and passed to every note.
    const db::Expected<QList<QVariantList>> rows = db::RowGateway(database, kind.lineTable).rowsWhere(kind.idField, id);
    if (!rows)
        return rows.result();
    // Each configured note is written from the same header and lines; the first failure stops the
    // loop before anything is committed.
    for (const DocumentKind::StockNote &note : kind.stockNotes)
        if (const db::Expected<qint64> written = StockNoteWriter::write(guard, database, kind, note, header, *rows); !written)
            return written.result();
    return {};
}

}  // namespace

QString DocumentLifecycle::unauditRightText() { return SessionRights::unauditRefusedText(); }
// Also the refusal Locked gives when the row is missing under the lock.
QString DocumentLifecycle::goneText() { return QStringLiteral("该单据已不存在，可能已被其他用户删除！"); }

// Reads the three flags by column name. A header table without one of these columns reports that
// flag false instead of failing; for example, a table with no tallyflag column never counts as
// posted. no stays empty when the table has no no column.
DocumentLifecycle::Flags DocumentLifecycle::Flags::of(const schema::Table &header, const QVariantList &row)
{
    auto flag = [&](const char *name) {
        const int i = header.columnIndex(QString::fromLatin1(name));
        // row.value(i) yields an invalid QVariant for an index past the row, and toBool turns that
        // into false.
        return i >= 0 && row.value(i).toBool();
    };
    Flags f;
    f.audited = flag("auditflag");
    f.posted = flag("tallyflag");
    f.reversed = flag("usedflag");
    const int no = header.columnIndex(QStringLiteral("no"));
    f.no = no >= 0 ? row.value(no).toString() : QString();
    return f;
}

QString DocumentLifecycle::editRefusal(const DocumentKind &kind, const Flags &flags)
{
    // An empty string means the command is allowed, as in every refusal test here. Audited or
    // posted documents may not be edited.
    return flags.audited || flags.posted ? filled(kind.messages.editRefused, flags) : QString();
}

QString DocumentLifecycle::deleteRefusal(const DocumentKind &kind, const Flags &flags)
{
    return flags.audited || flags.posted ? filled(kind.messages.deleteRefused, flags) : QString();
}

QString DocumentLifecycle::auditRefusal(const DocumentKind &kind, const Flags &flags)
{
    return flags.audited ? filled(kind.messages.auditAlready, flags) : QString();
}

QString DocumentLifecycle::unauditRefusal(const DocumentKind &kind, const Flags &flags)
{
    // Posted is tested first, so a document that is both audited and posted gets the posted text.
    if (flags.posted)
        return filled(kind.messages.unauditPosted, flags);
    if (!flags.audited)
        return filled(kind.messages.unauditNotAudited, flags);
    return {};
}

QString DocumentLifecycle::postRefusal(const DocumentKind &kind, const Flags &flags)
{
    // Not audited is tested before already posted, so a posted but unaudited document is refused
    // as not audited.
    if (!flags.audited)
        return filled(kind.messages.postNotAudited, flags);
    if (flags.posted)
        return filled(kind.messages.postAlready, flags);
    return {};
}

QString DocumentLifecycle::unpostRefusal(const DocumentKind &kind, const Flags &flags)
{
    // Unposting needs only tallyflag; auditflag is not looked at.
    return flags.posted ? QString() : filled(kind.messages.unpostNotPosted, flags);
}

QString DocumentLifecycle::reversalRefusal(const DocumentKind &kind, const Flags &flags)
{
    return flags.reversed ? filled(kind.messages.reversalAlready, flags) : QString();
}

QString DocumentLifecycle::reversalUnaudited(const DocumentKind &kind, const Flags &flags)
{
    // A posted document passes this test as if audited, so only a document with neither flag is
    // refused.
    return flags.audited || flags.posted ? QString() : filled(kind.messages.reversalNotAudited, flags);
}

db::Result DocumentLifecycle::audit(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                                    const QString &warehouse, OversellGuard::Answer *answer)
{
    // The steps run in this order: locked read, refusal, oversell check, flag write, stock notes,
    // hook, commit. The oversell check comes before any write, so a refused oversell leaves the
    // row untouched.
    Locked doc(database, kind, id, by);
    if (!doc.ok())
        return doc.error;
    const QString refusal = auditRefusal(kind, doc.flags);
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    QVariantMap values{{QStringLiteral("auditflag"), true}, {QStringLiteral("audit"), by.operatorName()}};
    if (!warehouse.isEmpty())
        values.insert(QStringLiteral("warehouse"), warehouse);
    // A local copy of the header stands for the row after this audit, because writeNotes is given
    // a header instead of re-reading it.
    QVariantList header = *doc.row;
    // Mirrors each new value into the copy, so the stock notes carry the auditor's name and the
    // warehouse chosen now.
    for (auto it = values.begin(); it != values.end(); ++it)
        header[doc.headers.position(it.key())] = it.value();
    if (!kind.stockOutField.isEmpty()) {
        // Without an answer nobody can be asked: a warning refuses.
        if (answer)
            answer->operatorId = by.operatorId();
        // The stock-out warehouse is read from the updated copy, so a warehouse passed in is the
        // one checked, even if the stored one is empty.
        const QString from = header.value(doc.headers.position(kind.stockOutField)).toString();
        if (db::Result r = OversellGuard::check(database, kind, id, from, answer); !r)
            return r;
    }
    if (db::Result r = doc.headers.updateWhere(values, {{kind.idField, id}}); !r)
        return r;
    if (const db::Result r = writeNotes(doc.guard, database, kind, header, id); !r)
        return r;
    // The hook runs after the notes are written, and sees the header as re-read inside the
    // transaction.
    if (const db::Result r = doc.runHook(kind.hooks.afterAudit, kind, id); !r)
        return r;
    return doc.guard.commit();
}

db::Result DocumentLifecycle::writeStockNotes(QSqlDatabase database, const DocumentKind &kind, qint64 id,
                                              const OperatorSession &by)
{
    Locked doc(database, kind, id, by);
    if (!doc.ok())
        return doc.error;
    // Only audited documents get notes; others are refused with the kind's postNotAudited text.
    // The flags themselves are not changed.
    if (!doc.flags.audited)
        return db::Result::refused(filled(kind.messages.postNotAudited, doc.flags));
    // The stored row is used as it is, because nothing in the header changes here.
    if (const db::Result r = writeNotes(doc.guard, database, kind, *doc.row, id); !r)
        return r;
    return doc.guard.commit();
}

db::Result DocumentLifecycle::unaudit(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    Locked doc(database, kind, id, by);
    if (!doc.ok())
        return doc.error;
    // Checked after the locked read, so a deleted document reports goneText() before a missing
    // unaudit right.
    if (const db::Result r = SessionRights::mayUnaudit(database, by); !r)
        return r;
    const QString refusal = unauditRefusal(kind, doc.flags);
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    // What the audit wrote stops counting: its stock notes go with it.
    if (const db::Result r = StockNoteTie::takeBack(database, kind, *doc.row); !r)
        return r;
    // usedflag is cleared along with the audit, so an unaudited document is no longer marked
    // reversed.
    QVariantMap values{{QStringLiteral("audit"), QVariant()},
                       {QStringLiteral("auditflag"), false},
                       {QStringLiteral("usedflag"), false}};
    if (kind.unauditClearsWarehouse)
        values.insert(QStringLiteral("warehouse"), QVariant());
    return doc.set(kind, id, values, kind.hooks.afterUnaudit);
}

db::Result DocumentLifecycle::post(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    Locked doc(database, kind, id, by);
    if (!doc.ok())
        return doc.error;
    const QString refusal = postRefusal(kind, doc.flags);
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    // Post and unpost only flip tallyflag: no hook runs and no stock notes change.
    return doc.set(kind, id, {{QStringLiteral("tallyflag"), true}});
}

db::Result DocumentLifecycle::unpost(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    Locked doc(database, kind, id, by);
    if (!doc.ok())
        return doc.error;
    const QString refusal = unpostRefusal(kind, doc.flags);
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    return doc.set(kind, id, {{QStringLiteral("tallyflag"), false}});
}

db::Result DocumentLifecycle::reverse(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                                      qint64 *copyId)
{
    Locked doc(database, kind, id, by);
    if (!doc.ok())
        return doc.error;
    // The already-reversed test comes first; the unaudited test runs only when that one passes.
    QString refusal = reversalRefusal(kind, doc.flags);
    if (refusal.isEmpty())
        refusal = reversalUnaudited(kind, doc.flags);
    if (!refusal.isEmpty())
        return db::Result::refused(refusal);
    // Takes the next id and code under locks on the header table and controlno. The header table
    // is already locked by Locked, so the lock order of the numbering is kept.
    const db::Expected<DocumentNumbering::Number> number = DocumentNumbering::take(doc.guard, database, DocumentNumbering::of(kind));
    if (!number)
        return number.result();
    // The original is marked reversed in the same transaction that inserts its copy, so neither is
    // committed without the other.
    if (db::Result r = doc.headers.updateWhere({{QStringLiteral("usedflag"), true}}, {{kind.idField, id}}); !r)
        return r;

    const schema::Table &headerTable = doc.headers.table();
    QVariantList copy = *doc.row;
    // Fields the header table lacks are skipped, so kinds without a code, memo or source column
    // still reverse.
    auto set = [&](const QString &field, const QVariant &value) {
        const int i = doc.headers.position(field);
        if (i >= 0)
            copy[i] = value;
    };
    set(kind.idField, number->id);
    set(kind.noField, number->no);
    if (!kind.codeField.isEmpty())
        set(kind.codeField, number->code);
    set(kind.memoField, DocumentMessages::fill(kind.messages.reversalMemo, doc.flags.no));
    set(QStringLiteral("auditflag"), false);
    set(QStringLiteral("audit"), QVariant());  // nobody has audited the copy yet
    set(QStringLiteral("tallyflag"), false);
    set(QStringLiteral("usedflag"), false);
    // A copy of a stock note is nobody's generated note.
    set(QStringLiteral("sourcetable"), QVariant());
    set(QStringLiteral("sourceid"), QVariant());
    // Each listed header field is negated on the copy; for example, a total of 150.00 becomes
    // -150.00.
    for (const QString &f : kind.negatedHeaderFields) {
        const int i = doc.headers.position(f);
        copy[i] = negated(headerTable.columns.at(i), copy.at(i));
    }
    if (db::Result r = doc.headers.insert(copy); !r)
        return r;

    db::RowGateway lines(database, kind.lineTable);
    const db::Expected<QList<QVariantList>> rows = lines.rowsWhere(kind.idField, id);
    if (!rows)
        return rows.result();
    // line is a copy of the stored row. It is moved to the copy's id and its listed fields are
    // negated. The kind's computeLine, when set, then recomputes from those values before the
    // insert.
    for (QVariantList line : *rows) {
        line[lines.position(kind.idField)] = number->id;
        for (const QString &f : kind.negatedLineFields) {
            const int i = lines.position(f);
            line[i] = negated(lines.table().columns.at(i), line.at(i));
        }
        if (kind.computeLine)
            kind.computeLine(lines.table(), line);
        if (db::Result r = lines.insert(line); !r)
            return r;
    }
    // Stores the copy's code as the kind's counter; lastid is left as it is.
    if (db::Result r = DocumentNumbering::writeCounter(database, kind.counter, number->code, std::nullopt); !r)
        return r;
    // The hook receives the copy's id, with the original's id as sourceId.
    if (const db::Result r = doc.runHook(kind.hooks.afterReversal, kind, number->id, id); !r)
        return r;
    if (db::Result r = doc.guard.commit(); !r)
        return r;
    // copyId is written only after a successful commit, so a failed reversal leaves the caller's
    // value untouched.
    if (copyId)
        *copyId = number->id;
    return {};
}
