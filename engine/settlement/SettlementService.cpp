#include "engine/settlement/SettlementService.h"

#include "engine/documents/DocumentRefusal.h"
#include "engine/documents/TableAccess.h"
#include "engine/documents/PartnerBalance.h"
#include "platform/db/TransactionGuard.h"

namespace {

using SettlementAllocation::Allocation;

db::Result guardError(const db::TransactionGuard &guard) { return db::Result::fromSqlError(guard.error()); }

Money moneyAt(const TableAccess &t, const QVariantList &row, const QString &field)
{
    return Money::fromVariant(row.value(t.position(field)));
}

QVariant money(Money m) { return QVariant::fromValue(m); }

// The partner row under the partner table's lock, which holds to the end of
// the command's transaction.
struct Partner {
    TableAccess table;
    std::optional<QVariantList> row;
    db::Result error;

    Partner(db::TransactionGuard &guard, QSqlDatabase database, const SettlementTerms &terms, const QString &name)
        : table(database, terms.partnerTable)
    {
        if (!guard.lockTable(terms.partnerTable)) {
            error = guardError(guard);
            return;
        }
        if (!name.isEmpty())
            row = table.rowWhere(terms.partnerKey, name);
        if (!row)
            error = table.error();
    }
    Money carryForward(const SettlementTerms &terms) const
    {
        return SettlementAllocation::carryForward(moneyAt(table, *row, terms.partnerCarried),
                                                  moneyAt(table, *row, terms.partnerAmount),
                                                  moneyAt(table, *row, terms.partnerLast));
    }
    bool set(const SettlementTerms &terms, const QString &name, const QVariantMap &values)
    {
        return table.update(values, terms.partnerKey, name);
    }
};

QString partnerOf(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    TableAccess headers(call.database, terms.headerTable);
    return call.header.value(headers.position(terms.partnerField)).toString();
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
    TableAccess documents(database, terms.documentTable);
    const std::optional<QVariantList> doc = documents.rowWhere(terms.documentKey, documentId);
    if (!doc)
        return documents.error().ok() ? DocumentRefusal::refuse(QStringLiteral("所选单据已不存在，可能已被其他用户删除！"))
                                      : documents.error();
    *documentNo = doc->value(documents.position(QStringLiteral("no"))).toString();
    const int direction = doc->value(documents.position(QStringLiteral("direction"))).toInt();

    // Earlier allocation rows of the same document in any saved settlement
    // document but this one; drafts (negative ids) are still being entered.
    TableAccess lines(database, terms.lineTable);
    const QList<QVariantList> rows = lines.rowsWhere(terms.documentIdField, QString::number(documentId));
    if (!lines.error().ok())
        return lines.error();
    QList<SettlementAllocation::Earlier> earlier;
    for (const QVariantList &r : rows) {
        const qint64 owner = r.value(lines.position(terms.idField)).toLongLong();
        if (owner <= 0 || owner == settlementId || r.value(lines.position(terms.documentNoField)).toString() != *documentNo)
            continue;
        earlier.append({moneyAt(lines, r, terms.dueField), moneyAt(lines, r, terms.appliedField)});
    }
    *out = SettlementAllocation::allocate(direction, moneyAt(documents, *doc, QStringLiteral("amountsum")), earlier, available);
    return {};
}

QVariantMap allocationValues(const SettlementTerms &terms, const QString &documentNo, qint64 documentId, const Allocation &a)
{
    return {{terms.documentNoField, documentNo},
            {terms.documentIdField, QString::number(documentId)},
            {terms.dueField, money(a.due)},
            {terms.settledField, money(a.settled)},
            {terms.openField, money(a.open)},
            {terms.appliedField, money(a.applied)}};
}

Money appliedTotal(const TableAccess &lines, const QList<QVariantList> &rows, const SettlementTerms &terms)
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
    TableAccess lines(database, terms.lineTable);
    QList<QVariantList> rows = lines.rowsWhere(terms.idField, id);
    if (!lines.error().ok())
        return lines.error();
    // A document always has its allocation row, even when nothing was chosen.
    if (rows.isEmpty()) {
        QVariantList empty(lines.table().columns.size());
        empty[lines.position(terms.idField)] = id;
        rows.append(empty);
    }
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList &r = rows[i];
        r[lines.position(terms.lineIdField)] = i == 0 ? QString::number(id) : QStringLiteral("%1.%2").arg(id).arg(i);
        bool isId = false;
        const qint64 documentId = r.value(lines.position(terms.documentIdField)).toString().toLongLong(&isId);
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
    if (!lines.removeWhere(terms.idField, id))
        return lines.error();
    for (const QVariantList &r : rows)
        if (!lines.insert(r))
            return lines.error();
    *appliedSum = appliedTotal(lines, rows, terms);
    return {};
}

db::Result afterSave(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    if (!guard.isActive())
        return guardError(guard);
    const QString name = partnerOf(terms, call);
    Partner partner(guard, call.database, terms, name);
    if (!partner.row)
        return partner.error.ok() ? DocumentRefusal::refuse(missingText(terms, name)) : partner.error;

    TableAccess headers(call.database, terms.headerTable);
    const Money amount = moneyAt(headers, call.header, terms.amountField);
    Money carried = moneyAt(headers, call.header, terms.carriedField);
    // A new document takes the carry-forward as it is now, not as it was
    // when the partner was chosen: someone may have saved since.
    if (call.sourceId < 0) {
        carried = partner.carryForward(terms);
        if (!headers.update({{terms.carriedField, money(carried)}}, terms.idField, call.id))
            return headers.error();
    }
    Money applied;
    if (db::Result r = rewriteLines(call.database, terms, call.id, amount + carried, &applied); !r)
        return r;
    if (!partner.set(terms, name, {{terms.partnerAmount, money(amount)},
                                    {terms.partnerCarried, money(carried)},
                                    {terms.partnerLast, money(applied)}}))
        return partner.table.error();
    return guard.commit() ? db::Result() : guardError(guard);
}

// Runs before the rows go: the allocation is still there to roll back.
db::Result beforeDelete(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    if (!guard.isActive())
        return guardError(guard);
    const QString name = partnerOf(terms, call);
    Partner partner(guard, call.database, terms, name);
    if (!partner.row)
        return partner.error;  // no partner left: nothing to roll back
    TableAccess headers(call.database, terms.headerTable);
    TableAccess lines(call.database, terms.lineTable);
    const QList<QVariantList> rows = lines.rowsWhere(terms.idField, call.id);
    if (!lines.error().ok())
        return lines.error();
    if (!partner.set(terms, name, {{terms.partnerCarried, money(partner.carryForward(terms))},
                                    {terms.partnerAmount, money(-moneyAt(headers, call.header, terms.amountField))},
                                    {terms.partnerLast, money(-appliedTotal(lines, rows, terms))}}))
        return partner.table.error();
    return guard.commit() ? db::Result() : guardError(guard);
}

// The document leaves the open lists when this allocation settles it exactly.
// The document table is locked before the partner's balance is: the trade
// documents' commands take them in that order too.
db::Result settleDocuments(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    if (!guard.isActive() || !guard.lockTable(terms.documentTable))
        return guardError(guard);
    TableAccess lines(call.database, terms.lineTable);
    const QList<QVariantList> rows = lines.rowsWhere(terms.idField, call.id);
    if (!lines.error().ok())
        return lines.error();
    for (const QVariantList &r : rows) {
        if (!SettlementAllocation::settles(moneyAt(lines, r, terms.dueField), moneyAt(lines, r, terms.settledField),
                                           moneyAt(lines, r, terms.appliedField)))
            continue;
        bool isId = false;
        const qint64 documentId = r.value(lines.position(terms.documentIdField)).toString().toLongLong(&isId);
        if (!isId)
            continue;
        TableAccess documents(call.database, terms.documentTable);
        const std::optional<QVariantList> doc = documents.rowWhere(terms.documentKey, documentId);
        if (!doc) {
            if (!documents.error().ok())
                return documents.error();
            continue;
        }
        if (doc->value(documents.position(QStringLiteral("no"))).toString() != r.value(lines.position(terms.documentNoField)).toString())
            continue;
        if (!documents.update({{QStringLiteral("tallyflag"), true}}, terms.documentKey, documentId))
            return documents.error();
    }
    return guard.commit() ? db::Result() : guardError(guard);
}

// call.id is the copy, call.sourceId the reversed document.
db::Result afterReversal(const SettlementTerms &terms, const DocumentKind::HookCall &call)
{
    db::TransactionGuard guard(call.database);
    if (!guard.isActive())
        return guardError(guard);
    Money applied;
    if (db::Result r = rewriteLines(call.database, terms, call.id, std::nullopt, &applied); !r)
        return r;
    const QString name = partnerOf(terms, call);
    Partner partner(guard, call.database, terms, name);
    if (!partner.row)
        return partner.error;
    TableAccess headers(call.database, terms.headerTable);
    if (!partner.set(terms, name, {{terms.partnerCarried, money(partner.carryForward(terms))},
                                    {terms.partnerAmount, money(moneyAt(headers, call.header, terms.amountField))},
                                    {terms.partnerLast, money(applied)}}))
        return partner.table.error();
    return guard.commit() ? db::Result() : guardError(guard);
}

}  // namespace

db::Result SettlementService::carryForward(QSqlDatabase database, const SettlementTerms &terms, const QString &partner,
                                           Money *out)
{
    TableAccess partners(database, terms.partnerTable);
    const std::optional<QVariantList> row = partners.rowWhere(terms.partnerKey, partner);
    if (!row)
        return partners.error().ok() ? DocumentRefusal::refuse(missingText(terms, partner)) : partners.error();
    *out = SettlementAllocation::carryForward(moneyAt(partners, *row, terms.partnerCarried),
                                              moneyAt(partners, *row, terms.partnerAmount),
                                              moneyAt(partners, *row, terms.partnerLast));
    return {};
}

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
    if (partner.isEmpty())
        return {};
    TableAccess documents(database, terms.documentTable);
    const QList<QVariantList> rows = documents.rowsWhere(terms.documentPartner, partner);
    if (!documents.error().ok())
        return documents.error();
    auto at = [&](const QVariantList &r, const char *field) { return r.value(documents.position(QString::fromLatin1(field))); };
    for (const QVariantList &r : rows) {
        if (at(r, "direction").toInt() != direction || !at(r, "auditflag").toBool() || at(r, "tallyflag").toBool())
            continue;
        out->append({r.value(documents.position(terms.documentKey)).toLongLong(), at(r, "no").toString(), at(r, "date").toDateTime(), Money::fromVariant(at(r, "amountsum")),
                     r.value(documents.position(terms.endFlag)).toBool()});
    }
    return {};
}

DocumentKind::Hooks SettlementService::hooks(const SettlementTerms &terms)
{
    const SettlementTerms *t = &terms;
    // Every step that changes what the partner's balance sums brings it up to date.
    DocumentKind::Hooks h = terms.balance->hooks(terms.headerTable, terms.partnerField);
    const auto chain = &DocumentKind::chain;
    h.afterSave = chain([t](const DocumentKind::HookCall &c) { return afterSave(*t, c); }, h.afterSave);
    h.beforeDelete = [t](const DocumentKind::HookCall &c) { return beforeDelete(*t, c); };
    h.afterAudit = chain([t](const DocumentKind::HookCall &c) { return settleDocuments(*t, c); }, h.afterAudit);
    h.afterReversal = chain([t](const DocumentKind::HookCall &c) { return afterReversal(*t, c); }, h.afterReversal);
    return h;
}
