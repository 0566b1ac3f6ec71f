#pragma once
// The flag commands of a document: audit (with its stock notes), unaudit,
// post, unpost and reversal. Each is one transaction, with the kind's hooks,
// that first re-reads the document under a lock and refuses with the kind's
// text when its flags, or the logged-in operator's rights, do not allow the
// command.
// The refusal tests are also offered on their own so a window can refuse
// before it asks.
#include "engine/documents/DocumentKind.h"
#include "engine/session/OperatorSession.h"
#include "engine/documents/OversellGuard.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>

class DocumentLifecycle {
public:
    struct Flags {
        bool audited = false;
        bool posted = false;
        bool reversed = false;
        QString no;
        static Flags of(const schema::Table &header, const QVariantList &row);
    };

    // "你无权取消审核！": the operator lacks unauditflag.
    static QString unauditRightText();
    // The document was deleted (or never saved) when the command ran.
    static QString goneText();

    static QString editRefusal(const DocumentKind &kind, const Flags &flags);
    static QString deleteRefusal(const DocumentKind &kind, const Flags &flags);
    static QString auditRefusal(const DocumentKind &kind, const Flags &flags);
    static QString unauditRefusal(const DocumentKind &kind, const Flags &flags);
    static QString postRefusal(const DocumentKind &kind, const Flags &flags);
    static QString unpostRefusal(const DocumentKind &kind, const Flags &flags);
    // Asked before the question: already reversed.
    static QString reversalRefusal(const DocumentKind &kind, const Flags &flags);
    // Tested after the question: not audited.
    static QString reversalUnaudited(const DocumentKind &kind, const Flags &flags);

    // Every command runs as the logged-in operator and is refused, in the
    // window's words, unless the operator may use the kind's window.

    // Audits as the operator (the audit is signed with the name), first
    // setting the warehouse when one is given, and writes the kind's stock
    // notes in place of any the document has. A kind that takes stock out
    // passes the oversell guard first (answer: a warning accepted).
    static db::Result audit(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                            const QString &warehouse = {}, OversellGuard::Answer *answer = nullptr);
    // Refused with unauditRightText() unless the operator has unauditflag.
    // The stock notes the audit wrote are taken back (deleted): they stop
    // counting, and a later audit writes them afresh.
    static db::Result unaudit(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by);
    static db::Result post(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by);
    static db::Result unpost(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by);
    // Marks the document reversed and writes its negated, unaudited copy
    // under the next id and number; *copyId receives the copy's id.
    static db::Result reverse(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                              qint64 *copyId = nullptr);
    // The stock notes of an audited document, as the audit writes them, in
    // place of the ones it has.
    static db::Result writeStockNotes(QSqlDatabase database, const DocumentKind &kind, qint64 id,
                                      const OperatorSession &by);
};
