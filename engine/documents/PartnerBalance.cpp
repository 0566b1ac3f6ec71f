/*
 * Keeps each trade partner's stored open balance in line with its documents. The signed total of
 * the partner's trade documents, less the total of its settlement rows, is worked out by two
 * aggregate queries. The result is written onto the partner row while the partner table is locked.
 * One PartnerBalance value describes the tables and columns for suppliers and another for
 * customers. Their hook runs the same update after every document command that can change either
 * total.
 */
#include "engine/documents/PartnerBalance.h"

#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TransactionGuard.h"

namespace {

using db::SqlDialect;

// Σ sign × amount over the rows of `table` whose partner column names the
// partner; sign is a column, or 1 when empty. The database adds whole Money
// units (indexed by partner), so a partner with years of documents costs one
// aggregate, and SQLite's REAL numerics never enter the total.
db::Result sum(QSqlDatabase database, const QString &table, const QString &sign, const QString &amount,
               const QString &partnerField, const QString &partner, Money *out)
{
    // Unknown tables or columns stop the program at once. A misnamed column would otherwise make
    // every balance silently wrong.
    const schema::Table *t = schema::accountSet().table(table);
    const schema::Column *amountColumn = t ? t->column(amount) : nullptr;
    const schema::Column *partnerColumn = t ? t->column(partnerField) : nullptr;
    const schema::Column *signColumn = t && !sign.isEmpty() ? t->column(sign) : nullptr;
    if (!amountColumn || !partnerColumn || (!sign.isEmpty() && !signColumn))
        qFatal("partner balance over unknown columns of %s", qPrintable(table));
    const SqlDialect &dialect = SqlDialect::of(database);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(dialect.moneyUnitsSum(SqlDialect::quote(amountColumn->name),
                                                       signColumn ? SqlDialect::quote(signColumn->name) : QStringLiteral("1")),
                                 SqlDialect::quote(t->name), SqlDialect::quote(partnerColumn->name));
    // The partner is converted to the column's database type before binding. The statement is kept
    // per connection, so every save reuses one prepared query.
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database, sql, {dialect.toDb(partner, partnerColumn->type)});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    // No matching row gives a zero Money, so a partner without documents or settlements gets a
    // balance of 0.
    const Money total = q->next() ? Money::fromUnits(q->value(0).toLongLong()) : Money();
    // Finishing releases the cached statement so the next run on this connection can reuse it.
    q->finish();
    *out = total;
    return {};
}

}  // namespace

const PartnerBalance &PartnerBalance::suppliers()
{
    // Trade documents are summed as direction × amountsum. Settlement rows carry no sign column
    // and count as positive.
    static const PartnerBalance b{QStringLiteral("供应商"), QStringLiteral("suppier"), QStringLiteral("balance"),
                                  QStringLiteral("purchase"), QStringLiteral("supplier"),
                                  QStringLiteral("paymentdetail"), QStringLiteral("supplier"), QStringLiteral("paymentamount")};
    return b;
}

const PartnerBalance &PartnerBalance::customers()
{
    static const PartnerBalance b{QStringLiteral("客户"), QStringLiteral("customer"), QStringLiteral("balance"),
                                  QStringLiteral("sales"), QStringLiteral("customer"),
                                  QStringLiteral("receival"), QStringLiteral("customer"), QStringLiteral("receivalamount")};
    return b;
}

// Example: purchases of direction 1 for 100 and direction -1 for 30 sum to 70. With 50 paid, the
// balance is 20.
db::Result PartnerBalance::compute(QSqlDatabase database, const QString &partner, Money *out) const
{
    Money documents;
    Money settled;
    if (db::Result r = sum(database, documentTable, QStringLiteral("direction"), QStringLiteral("amountsum"), documentPartner,
                           partner, &documents);
        !r)
        return r;
    if (db::Result r = sum(database, settlementTable, {}, settlementAmount, settlementPartner, partner, &settled); !r)
        return r;
    *out = documents - settled;
    return {};
}

db::Result PartnerBalance::update(QSqlDatabase database, const QString &partner) const
{
    // An empty partner is a success with nothing written. This covers the "before" value of a
    // document that had no partner.
    if (partner.isEmpty())
        return {};
    // The guard works inside the caller's transaction. The partner-table lock is held until that
    // transaction ends, not just until this commit.
    db::TransactionGuard guard(database);
    // Every writer takes the partner table after its own tables, so the sums
    // read here include whatever committed before the lock was granted.
    if (db::Result r = guard.lockTable(partnerTable); !r)
        return r;
    Money balance;
    if (db::Result r = compute(database, partner, &balance); !r)
        return r;
    // An update that matches no partner row changes nothing, so an unknown partner is not an
    // error.
    if (db::Result r = db::RowGateway(database, partnerTable).updateWhere({{balanceField, QVariant::fromValue(balance)}}, {{partnerKey, partner}}); !r)
        return r;
    return guard.commit();
}

DocumentKind::Hook PartnerBalance::hook(const QString &headerTable, const QString &partnerField) const
{
    // The lambda keeps this pointer, so the PartnerBalance must outlive the hook. The
    // function-local statics from suppliers() and customers() do.
    const PartnerBalance *self = this;
    return [self, headerTable, partnerField](const DocumentKind::HookCall &call) {
        const int at = db::RowGateway(call.database, headerTable).position(partnerField);
        const QString now = call.header.value(at).toString();
        // The partner named now is updated first. An error stops the hook before the former
        // partner is touched.
        if (db::Result r = self->update(call.database, now); !r)
            return r;
        // A save that moved the document to another partner changes the former one's total too.
        const QString before = call.before.value(at).toString();
        // On a first save, before is empty and differs from now. update() then returns at once
        // without writing.
        return before != now ? self->update(call.database, before) : db::Result();
    };
}

DocumentKind::Hooks PartnerBalance::hooks(const QString &headerTable, const QString &partnerField) const
{
    const DocumentKind::Hook h = hook(headerTable, partnerField);
    DocumentKind::Hooks out;
    // One hook serves all six events, because each of them can change a document's total or
    // whether it exists.
    out.afterSave = out.afterAudit = out.afterUnaudit = out.afterDelete = out.afterReversal = out.afterTotals = h;
    return out;
}
