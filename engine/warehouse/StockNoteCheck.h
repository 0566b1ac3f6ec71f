#pragma once
// Finds and mends account sets whose stock notes count a document more than
// once: sets from before the unaudit took back what the audit wrote, where
// audit, unaudit and audit again left two notes (or an unaudited document one
// that still counts). Nothing is changed unless repair() is asked for.
#include "engine/documents/DocumentKind.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QSqlDatabase>

namespace StockNoteCheck {

struct Finding {
    QString kind;        // "销售发货单"
    QString no;          // the document's number
    qint64 id = 0;
    int direction = 0;   // the side: 1 stock-in, -1 stock-out notes
    bool audited = false;
    int counting = 0;    // audited notes of that side
    // What the document's state allows: one per side while audited, none otherwise.
    int allowed() const { return audited ? 1 : 0; }
};

// The kinds whose audits write stock notes.
QList<const DocumentKind *> kinds();

// Every document side whose counting notes exceed what its state allows.
db::Result find(QSqlDatabase database, QList<Finding> *out);

// In one transaction: of each side found, the newest counting note stays when
// the document is audited, and the others are deleted with their lines.
// *found receives what was mended, *removed the number of notes deleted.
db::Result repair(QSqlDatabase database, QList<Finding> *found, int *removed);

}  // namespace StockNoteCheck
