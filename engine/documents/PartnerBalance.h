#pragma once
// A trade partner's open balance: the signed total of its trade documents
// (receipts and returns, whatever their flags) less the total of its
// settlement documents (whatever their flags). Every command that changes
// one of those totals brings the stored balance up to date in its own
// transaction, through the hooks of the document kinds.
#include "engine/documents/DocumentKind.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QSqlDatabase>
#include <QString>

struct PartnerBalance {
    QString partnerTable;       // "供应商"
    QString partnerKey;         // "suppier"
    QString balanceField = QStringLiteral("balance");
    QString documentTable;      // "purchase": direction × amountsum
    QString documentPartner;    // "supplier"
    QString settlementTable;    // "paymentdetail"
    QString settlementPartner;  // "supplier"
    QString settlementAmount;   // "paymentamount"

    static const PartnerBalance &suppliers();
    static const PartnerBalance &customers();

    // The balance by the formula, as the database holds the documents now.
    db::Result compute(QSqlDatabase database, const QString &partner, Money *out) const;
    // Stores the balance on the partner row, with the partner table locked
    // to the end of the caller's transaction. No such partner: nothing.
    db::Result update(QSqlDatabase database, const QString &partner) const;
    // The hooks of a kind whose headers live in headerTable and name the
    // partner in partnerField: after save, delete, audit, unaudit, reversal
    // and a change of the totals, the partner named (and the one named
    // before, when a save changed it) is brought up to date.
    DocumentKind::Hooks hooks(const QString &headerTable, const QString &partnerField) const;
    // The one hook behind all of those.
    DocumentKind::Hook hook(const QString &headerTable, const QString &partnerField) const;
};
