#pragma once
// Settlement of payments and receipts against purchase and sales documents.
// The document services store, delete, audit and reverse the settlement
// documents; the hooks here run inside those transactions and keep the
// partner's fields, the allocation row and the settled document's flag in
// step, with the partner table locked. The reads serve the window.
#include "engine/documents/DocumentKind.h"
#include "engine/settlement/SettlementAllocation.h"
#include "engine/settlement/SettlementTerms.h"
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QSqlDatabase>

class SettlementService {
public:
    struct OpenDocument {
        qint64 id = 0;
        QString no;
        QDateTime date;
        Money amount;       // amountsum
        bool ended = false; // the end flag: painted red
    };

    // The partner's carry-forward as stored now; refused when there is no such partner.
    static db::Result carryForward(QSqlDatabase database, const SettlementTerms &terms, const QString &partner,
                                   Money *out);
    // The allocation row's values (number, id, due, settled, open, applied)
    // for document documentId with `available` money, counting the
    // allocations of every other saved settlement document.
    static db::Result allocation(QSqlDatabase database, const SettlementTerms &terms, qint64 settlementId,
                                 qint64 documentId, Money available, QVariantMap *row);
    // Audited, unposted documents of the partner in one direction, in id order.
    static db::Result openDocuments(QSqlDatabase database, const SettlementTerms &terms, const QString &partner,
                                    int direction, QList<OpenDocument> *out);

    // The hooks a settlement kind runs inside its commands.
    static DocumentKind::Hooks hooks(const SettlementTerms &terms);
};
