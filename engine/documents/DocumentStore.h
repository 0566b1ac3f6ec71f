#pragma once
// Storing and deleting documents. A new document's lines are stored one by
// one while it is entered, under a draft header (a negative id, no direction,
// listed nowhere); Save gives the draft its id and number and moves the lines
// over, in one transaction. Every function is one transaction. What changes a
// document runs as the logged-in operator and is refused, in the window's
// words, unless the operator may use the kind's window.
#include "engine/documents/DocumentKind.h"
#include "engine/session/OperatorSession.h"
#include "engine/documents/OversellGuard.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>

class DocumentStore {
public:
    struct Saved {
        qint64 id = 0;
        QString no;
    };

    // Who enters a draft: the workstation and the process of the program.
    struct DraftOwner {
        QString workstation;
        qint64 process = 0;
        static DraftOwner thisProgram();
        static bool isRunningHere(qint64 process);
    };

    // A draft header for a new document; its id links the lines until Save.
    // The owner is recorded so that a draft left by a program that ended
    // without saving can be swept.
    static db::Result startDraft(QSqlDatabase database, const DocumentKind &kind, const OperatorSession &by,
                                 qint64 *draftId, const DraftOwner &owner = DraftOwner::thisProgram());
    // Deletes a draft with the lines stored under it.
    static db::Result discardDraft(QSqlDatabase database, const DocumentKind &kind, qint64 draftId);
    // Saves the header values (the kind's editable fields) with the totals of
    // the stored lines. A draft gets its id and number here, and its maker
    // is the operator saving it; the counter and lastid are written. A kind
    // that takes stock out, with its warehouse chosen, passes the oversell
    // guard (answer: a warning accepted).
    static db::Result save(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                           const QVariantMap &header, Saved *saved = nullptr, OversellGuard::Answer *answer = nullptr);
    // Deletes an unaudited document with its lines; the counter then holds the
    // highest number left of the kind, so a deleted last number is reused.
    static db::Result remove(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by);
    // Sets the header totals to the sums of the stored lines, unless the
    // document was audited, posted or deleted meanwhile.
    static db::Result updateTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by);
    // Inside a writer's transaction: locks the kind's headers until it ends
    // and refuses, in the kind's words, when document id may not be changed
    // (audited, posted or no longer there). Line writes run this first.
    static db::Result checkWritable(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by);
    // Deletes, with their lines, the drafts this workstation's programs left
    // when they ended without saving (their process is gone). Drafts of a
    // running program and of other workstations stay. isRunning defaults to
    // DraftOwner::isRunningHere.
    static db::Result sweepDrafts(QSqlDatabase database, const QString &workstation,
                                  const std::function<bool(qint64)> &isRunning = {}, int *swept = nullptr);

    // The first failing required header value's message, or empty.
    static QString missingHeaderValue(const DocumentKind &kind, const QVariantMap &header);
};
