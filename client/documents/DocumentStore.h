#pragma once
// Storing and deleting documents. A new document's lines are stored one by
// one while it is entered, under a draft header (a negative id, no direction,
// listed nowhere); Save gives the draft its id and number and moves the lines
// over, in one transaction. Every function is one transaction.
#include "client/documents/DocumentKind.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QVariantMap>

class DocumentStore {
public:
    struct Saved {
        qint64 id = 0;
        QString no;
    };

    // A draft header for a new document; its id links the lines until Save.
    static db::Result startDraft(QSqlDatabase database, const DocumentKind &kind, qint64 *draftId);
    // Deletes a draft with the lines stored under it.
    static db::Result discardDraft(QSqlDatabase database, const DocumentKind &kind, qint64 draftId);
    // Saves the header values (the kind's editable fields) with the totals of
    // the stored lines. A draft gets its id and number here; the counter and
    // lastid are written.
    static db::Result save(QSqlDatabase database, const DocumentKind &kind, qint64 id, const QVariantMap &header,
                           Saved *saved = nullptr);
    // Deletes an unaudited document with its lines; the counter then holds the
    // highest number left of the kind, so a deleted last number is reused.
    static db::Result remove(QSqlDatabase database, const DocumentKind &kind, qint64 id);
    // Sets the header totals to the sums of the stored lines.
    static db::Result updateTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id);

    // The first failing required header value's message, or empty.
    static QString missingHeaderValue(const DocumentKind &kind, const QVariantMap &header);
};
