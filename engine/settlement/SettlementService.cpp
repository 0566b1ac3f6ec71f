/*
 * Runs the settlement steps that payments and receipts hook into their save, delete, audit and
 * reversal commands, plus three reads for the window. Each hook opens a TransactionGuard and locks
 * the partner table through Partner, or the trade document table through lockTable. It then reads
 * or rewrites the settlement's allocation rows through rewriteLines and allocate. It writes the
 * partner's amount, carried and last-applied fields so that carryForward yields the next starting
 * balance. allocate reads the trade document and the other saved settlements' rows and hands plain
 * values to SettlementAllocation. All table and column names come from the terms, so one code path
 * serves both sides.
 */
#include "engine/settlement/SettlementService.h"

#include "engine/documents/PartnerBalance.h"
#include "platform/db/RowGateway.h"
#include "platform/db/TransactionGuard.h"

namespace {

using SettlementAllocation::Allocation;

// The column position is looked up in t's table, so row must be a row of that same table.
Money moneyAt(const db::RowGateway &t, const QVariantList &row, const QString &field)
{
    return Money::fromVariant(row.value(t.position(field)));
}

QVariant money(Money m) { return QVariant::fromValue(m); }

// The partner row under the partner table's lock, which holds to the end of
// the command's transaction.
struct Partner {
    db::RowGateway table;
    // Empty when the lock failed, when the name is empty or when no partner has that name; callers
    // check it before carryForward.
    std::optional<QVariantList> row;
    // Holds the lock or read failure; it stays ok when the name was empty or not found.
    db::Result error;

    Partner(db::TransactionGuard &guard, QSqlDatabase database, const SettlementTerms &terms, const QString &name)
        : table(database, terms.partnerTable)
    {
        // On a failed lock or an empty name the row stays empty, so callers treat the partner as
        // missing.
        if (error = guard.lockTable(terms.partnerTable); !error || name.isEmpty())
            return;
        const db::Expected<std::optional<QVariantList>> found = table.rowWhere(terms.partnerKey, name);
        row = *found;
        error = found.ok() ? db::Result() : found.result();
    }
    // Dereferences row, so it may only be called after row has been checked.
    Money carryForward(const SettlementTerms &terms) const
    {
        return SettlementAllocation::carryForward(moneyAt(table, *row, terms.partnerCarried),
                                                  moneyAt(table, *row, terms.partnerAmount),
                                                  moneyAt(table, *row, terms.partnerLast));
    }
    db::Result set(const SettlementTerms &terms, const QString &name, const QVariantMap &values)
    {
        return table.updateWhere(values, {{terms.partnerKey, name}});
    }
};

// Finds partnerField's position through a fresh header-table gateway, so call.header must be in
// that table's column order.
QString partnerOf(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    return call.header.value(db::RowGateway(call.database, terms.headerTable).position(terms.partnerField)).toString();
}

QString missingText(const SettlementTerms &terms, const QString &name)
{
    QString s = terms.partnerMissing;
    return s.replace(QStringLiteral("{partner}"), name);
}

// The allocation of a document read under the lock of the running command.
db::Result allocate(QSqlDatabase database, const SettlementTerms &terms, qint64 settlementId, qint64 documentId,
                    Money available, QString *documentNo, Allocation *out)
{
    db::RowGateway documents(database, terms.documentTable);
    // A deleted trade document is refused rather than skipped, so a save that names it fails.
    const db::Expected<std::optional<QVariantList>> found = documents.rowWhere(terms.documentKey, documentId);
    if (!found)
        return found.result();
    const std::optional<QVariantList> &doc = *found;
    if (!doc)
        return db::Result::refused(QStringLiteral("所选单据已不存在，可能已被其他用户删除！"));
    *documentNo = doc->value(documents.position(QStringLiteral("no"))).toString();
    // Signs the due amount: 1 for receipts and deliveries, -1 for returns.
    const int direction = doc->value(documents.position(QStringLiteral("direction"))).toInt();

    // Earlier allocation rows of the same document in any saved settlement
    // document but this one; drafts (negative ids) are still being entered.
    db::RowGateway lines(database, terms.lineTable);
    // A line stores the document id as text (see allocationValues), so the lookup passes text as
    // well.
    const db::Expected<QList<QVariantList>> rows = lines.rowsWhere(terms.documentIdField, QString::number(documentId));
    if (!rows)
        return rows.result();
    QList<SettlementAllocation::Earlier> earlier;
    for (const QVariantList &r : *rows) {
        const qint64 owner = r.value(lines.position(terms.idField)).toLongLong();
        // Rows whose stored document number no longer matches the document's current number are
        // not counted.
        if (owner <= 0 || owner == settlementId || r.value(lines.position(terms.documentNoField)).toString() != *documentNo)
            continue;
        earlier.append({moneyAt(lines, r, terms.dueField), moneyAt(lines, r, terms.appliedField)});
    }
    *out = SettlementAllocation::allocate(direction, moneyAt(documents, *doc, QStringLiteral("amountsum")), earlier, available);
    return {};
}

QVariantMap allocationValues(const SettlementTerms &terms, const QString &documentNo, qint64 documentId, const Allocation &a)
{
    // The document id is written as text, which is the form the lookups in allocate and
    // settleDocuments parse.
    return {{terms.documentNoField, documentNo},
            {terms.documentIdField, QString::number(documentId)},
            {terms.dueField, money(a.due)},
            {terms.settledField, money(a.settled)},
            {terms.openField, money(a.open)},
            {terms.appliedField, money(a.applied)}};
}

// Sums the applied column over the given rows; with no rows it returns a default Money.
Money appliedTotal(const db::RowGateway &lines, const QList<QVariantList> &rows, const SettlementTerms &terms)
{
    Money sum;
    for (const QVariantList &r : rows)
        sum += moneyAt(lines, r, terms.appliedField);
    return sum;
}

// Rewrites the settlement document's allocation rows: the row id is the
// document's id as text, and (when settling) the allocation is taken again
// under the lock, so that two workstations saving at once end as if one
// had saved after the other.
db::Result rewriteLines(QSqlDatabase database, const SettlementTerms &terms, qint64 id, std::optional<Money> available,
                        Money *appliedSum)
{
    db::RowGateway lines(database, terms.lineTable);
    db::Expected<QList<QVariantList>> found = lines.rowsWhere(terms.idField, id);
    if (!found)
        return found.result();
    QList<QVariantList> &rows = *found;
    // A document always has its allocation row, even when nothing was chosen.
    if (rows.isEmpty()) {
        // The blank row has only the settlement id set. Its document id does not parse as a
        // number, so it is never allocated.
        QVariantList empty(lines.table().columns.size());
        empty[lines.position(terms.idField)] = id;
        rows.append(empty);
    }
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList &r = rows[i];
        // The first row's line id is the settlement id as text, and later rows add their index; id
        // 42 gives 42, 42.1 and 42.2.
        r[lines.position(terms.lineIdField)] = i == 0 ? QString::number(id) : QStringLiteral("%1.%2").arg(id).arg(i);
        bool isId = false;
        const qint64 documentId = r.value(lines.position(terms.documentIdField)).toString().toLongLong(&isId);
        // With no available amount, as in a reversal, the stored values stay and only the line ids
        // change. A row without a numeric document id is also left as it is.
        if (available && isId) {
            QString no;
            Allocation a;
            if (db::Result res = allocate(database, terms, id, documentId, *available, &no, &a); !res)
                return res;
            const QVariantMap values = allocationValues(terms, no, documentId, a);
            for (auto it = values.begin(); it != values.end(); ++it)
                r[lines.position(it.key())] = it.value();
        }
    }
    // Deletes all of the settlement's rows and then inserts the rewritten list, so the rows keep
    // their order under fresh line ids. Any failure returns at once.
    if (db::Result r = lines.removeWhere({{terms.idField, id}}); !r)
        return r;
    for (QVariantList &r : rows)
        if (db::Result res = lines.insert(r); !res)
            return res;
    *appliedSum = appliedTotal(lines, rows, terms);
    return {};
}

db::Result afterSave(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    const QString name = partnerOf(terms, call);
    // The partner table is locked before any allocation is read, so saves that touch partners wait
    // for one another until this transaction ends.
    Partner partner(guard, call.database, terms, name);
    if (!partner.row)
        return partner.error.ok() ? db::Result::refused(missingText(terms, name)) : partner.error;

    db::RowGateway headers(call.database, terms.headerTable);
    const Money amount = moneyAt(headers, call.header, terms.amountField);
    // An edited document keeps the carried amount stored on its header.
    Money carried = moneyAt(headers, call.header, terms.carriedField);
    // A new document takes the carry-forward as it is now, not as it was
    // when the partner was chosen: someone may have saved since.
    if (call.sourceId < 0) {
        carried = partner.carryForward(terms);
        if (db::Result r = headers.updateWhere({{terms.carriedField, money(carried)}}, {{terms.idField, call.id}}); !r)
            return r;
    }
    Money applied;
    // The money to spread is this document's amount plus what was carried; amount 100 and carried
    // 40 make 140.
    if (db::Result r = rewriteLines(call.database, terms, call.id, amount + carried, &applied); !r)
        return r;
    // Records this document as the partner's last one. With carried 40, amount 100 and applied
    // 120, the next carryForward is 40 + 100 - 120 = 20.
    if (db::Result r = partner.set(terms, name, {{terms.partnerAmount, money(amount)},
                                                 {terms.partnerCarried, money(carried)},
                                                 {terms.partnerLast, money(applied)}});
        !r)
        return r;
    return guard.commit();
}

// Runs before the rows go: the allocation is still there to roll back.
db::Result beforeDelete(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    const QString name = partnerOf(terms, call);
    Partner partner(guard, call.database, terms, name);
    if (!partner.row)
        return partner.error;  // no partner left: nothing to roll back
    const db::RowGateway headers(call.database, terms.headerTable);
    db::RowGateway lines(call.database, terms.lineTable);
    const db::Expected<QList<QVariantList>> rows = lines.rowsWhere(terms.idField, call.id);
    if (!rows)
        return rows.result();
    // Undoes the save by storing the current carry-forward with this document's amount and applied
    // sum negated. A carry-forward of 20 with amount 100 and applied 120 gives 20 - 100 + 120 = 40
    // next time.
    if (db::Result r = partner.set(terms, name, {{terms.partnerCarried, money(partner.carryForward(terms))},
                                                 {terms.partnerAmount, money(-moneyAt(headers, call.header, terms.amountField))},
                                                 {terms.partnerLast, money(-appliedTotal(lines, *rows, terms))}});
        !r)
        return r;
    return guard.commit();
}

// The document leaves the open lists when this allocation settles it exactly.
// The document table is locked before the partner's balance is: the trade
// documents' commands take them in that order too.
db::Result settleDocuments(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    // The audit fails if the document table cannot be locked.
    if (db::Result r = guard.lockTable(terms.documentTable); !r)
        return r;
    db::RowGateway lines(call.database, terms.lineTable);
    const db::Expected<QList<QVariantList>> rows = lines.rowsWhere(terms.idField, call.id);
    if (!rows)
        return rows.result();
    for (const QVariantList &r : *rows) {
        // Only rows with a nonzero due that settled plus applied meets exactly go on; documents
        // that are partly paid stay open.
        if (!SettlementAllocation::settles(moneyAt(lines, r, terms.dueField), moneyAt(lines, r, terms.settledField),
                                           moneyAt(lines, r, terms.appliedField)))
            continue;
        bool isId = false;
        // The blank allocation row has no numeric document id and is skipped here.
        const qint64 documentId = r.value(lines.position(terms.documentIdField)).toString().toLongLong(&isId);
        if (!isId)
            continue;
        db::RowGateway documents(call.database, terms.documentTable);
        const db::Expected<std::optional<QVariantList>> doc = documents.rowWhere(terms.documentKey, documentId);
        if (!doc)
            return doc.result();
        // A document deleted since the save is skipped here, not refused as it is in allocate.
        if (!*doc)
            continue;
        // A document whose number no longer matches the number stored in the row is left open.
        if ((*doc)->value(documents.position(QStringLiteral("no"))).toString() != r.value(lines.position(terms.documentNoField)).toString())
            continue;
        // Setting tallyflag takes the document out of what openDocuments returns.
        if (db::Result res = documents.updateWhere({{QStringLiteral("tallyflag"), true}}, {{terms.documentKey, documentId}}); !res)
            return res;
    }
    return guard.commit();
}

// call.id is the copy, call.sourceId the reversed document.
db::Result afterReversal(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    // Returns at once if the guard's transaction did not start.
    if (db::Result r = guard.started(); !r)
        return r;
    Money applied;
    // Renumbers the copy's rows without allocating again and sums what they apply.
    if (db::Result r = rewriteLines(call.database, terms, call.id, std::nullopt, &applied); !r)
        return r;
    const QString name = partnerOf(terms, call);
    // Unlike afterSave, the partner is locked after the lines are rewritten. A missing partner
    // with no error returns an ok result.
    Partner partner(guard, call.database, terms, name);
    if (!partner.row)
        return partner.error;
    const db::RowGateway headers(call.database, terms.headerTable);
    // Stores the copy as the partner's last document. If the copy holds amount -100 and applied
    // -120 on a carry-forward of 20, the next carry-forward is 20 - 100 + 120 = 40.
    if (db::Result r = partner.set(terms, name, {{terms.partnerCarried, money(partner.carryForward(terms))},
                                                 {terms.partnerAmount, money(moneyAt(headers, call.header, terms.amountField))},
                                                 {terms.partnerLast, money(applied)}});
        !r)
        return r;
    return guard.commit();
}

}  // namespace

// Reads with no transaction or lock, so the value can change before a save; afterSave reads it
// again for new documents.
db::Result SettlementService::carryForward(QSqlDatabase database, const SettlementTerms &terms, const QString &partner,
                                           Money *out)
{
    db::RowGateway partners(database, terms.partnerTable);
    const db::Expected<std::optional<QVariantList>> found = partners.rowWhere(terms.partnerKey, partner);
    if (!found)
        return found.result();
    const std::optional<QVariantList> &row = *found;
    if (!row)
        return db::Result::refused(missingText(terms, partner));
    *out = SettlementAllocation::carryForward(moneyAt(partners, *row, terms.partnerCarried),
                                              moneyAt(partners, *row, terms.partnerAmount),
                                              moneyAt(partners, *row, terms.partnerLast));
    return {};
}

// Gives the window the row that rewriteLines would write. settlementId keeps this document's own
// saved rows out of settled.
db::Result SettlementService::allocation(QSqlDatabase database, const SettlementTerms &terms, qint64 settlementId,
                                         qint64 documentId, Money available, QVariantMap *row)
{
    QString no;
    Allocation a;
    if (db::Result r = allocate(database, terms, settlementId, documentId, available, &no, &a); !r)
        return r;
    *row = allocationValues(terms, no, documentId, a);
    return {};
}

db::Result SettlementService::openDocuments(QSqlDatabase database, const SettlementTerms &terms, const QString &partner,
                                            int direction, QList<OpenDocument> *out)
{
    out->clear();
    // An empty partner gives an empty list without touching the database.
    if (partner.isEmpty())
        return {};
    db::RowGateway documents(database, terms.documentTable);
    const db::Expected<QList<QVariantList>> found = documents.rowsWhere(terms.documentPartner, partner);
    if (!found)
        return found.result();
    const QList<QVariantList> &rows = *found;
    auto at = [&](const QVariantList &r, const char *field) { return r.value(documents.position(QString::fromLatin1(field))); };
    for (const QVariantList &r : rows) {
        // Keeps documents of the requested direction that are audited and not yet flagged as
        // settled.
        if (at(r, "direction").toInt() != direction || !at(r, "auditflag").toBool() || at(r, "tallyflag").toBool())
            continue;
        out->append({r.value(documents.position(terms.documentKey)).toLongLong(), at(r, "no").toString(), at(r, "date").toDateTime(), Money::fromVariant(at(r, "amountsum")),
                     r.value(documents.position(terms.endFlag)).toBool()});
    }
    return {};
}

DocumentKind::Hooks SettlementService::hooks(const SettlementTerms &terms)
{
    // The lambdas capture this pointer, so terms must outlive the hooks.
    const SettlementTerms *t = &terms;
    // Every step that changes what the partner's balance sums brings it up to date.
    DocumentKind::Hooks h = terms.balance->hooks(terms.headerTable, terms.partnerField);
    const auto chain = &DocumentKind::chain;
    h.afterSave = chain([t](const DocumentKind::HookCall &c) { return afterSave(*t, c); }, h.afterSave);
    // This replaces the balance hooks' beforeDelete instead of chaining with it as the other three
    // steps do.
    h.beforeDelete = [t](const DocumentKind::HookCall &c) { return beforeDelete(*t, c); };
    h.afterAudit = chain([t](const DocumentKind::HookCall &c) { return settleDocuments(*t, c); }, h.afterAudit);
    h.afterReversal = chain([t](const DocumentKind::HookCall &c) { return afterReversal(*t, c); }, h.afterReversal);
    return h;
}
