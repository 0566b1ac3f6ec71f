#pragma once
// Writes the audited stock note of an audited document: a stock header that
// takes the document's date, warehouse, people and totals, and one
// stockdetail line per document line copied column by column by position.
// The note names its document (StockNoteTie). Runs inside the caller's
// transaction.
#include "engine/documents/DocumentKind.h"
#include "platform/db/Expected.h"

#include <QSqlDatabase>

namespace db { class TransactionGuard; }

class StockNoteWriter {
public:
    // header and lines are whole rows of the kind's tables. The note's id, 0
    // when the note takes no line and is not written.
    static db::Expected<qint64> write(db::TransactionGuard &guard, QSqlDatabase database, const DocumentKind &kind,
                                      const DocumentKind::StockNote &note, const QVariantList &header,
                                      const QList<QVariantList> &lines);
};
