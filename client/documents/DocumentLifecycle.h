#pragma once
// The flag commands of a document: audit (with its stock notes), unaudit,
// post, unpost and reversal. Each is one transaction, with the kind's hooks,
// that first re-reads the document under a lock and refuses with the kind's
// text when its flags, or the operator's rights, do not allow the command.
// The refusal tests are also offered on their own so a window can refuse
// before it asks.
#include "client/documents/DocumentKind.h"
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

    // The operator working: audits are signed with the name; a right is
    // read from clientright by the id when a command needs one (unaudit).
    struct Operator {
        Operator(QString name = {}, int id = 0) : name(std::move(name)), id(id) {}
        QString name;
        int id = 0;
    };

    // "你无权取消审核！": the operator lacks unauditflag.
    static QString unauditRightText();
    // The document was deleted (or never saved) when the command ran.
    static QString goneText();
    static db::Result mayUnaudit(QSqlDatabase database, const Operator &by, bool *allowed);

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

    // Audits as the operator, first setting the warehouse when one is given,
    // and writes the kind's stock notes.
    static db::Result audit(QSqlDatabase database, const DocumentKind &kind, qint64 id, const Operator &by,
                            const QString &warehouse = {});
    // Refused with unauditRightText() unless the operator has unauditflag.
    static db::Result unaudit(QSqlDatabase database, const DocumentKind &kind, qint64 id, const Operator &by);
    static db::Result post(QSqlDatabase database, const DocumentKind &kind, qint64 id);
    static db::Result unpost(QSqlDatabase database, const DocumentKind &kind, qint64 id);
    // Marks the document reversed and writes its negated, unaudited copy
    // under the next id and number; *copyId receives the copy's id.
    static db::Result reverse(QSqlDatabase database, const DocumentKind &kind, qint64 id, qint64 *copyId = nullptr);
    // The stock notes of an audited document, as the audit writes them.
    static db::Result writeStockNotes(QSqlDatabase database, const DocumentKind &kind, qint64 id);
};
