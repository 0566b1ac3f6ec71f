#pragma once
// How a stock note names the document whose audit wrote it: by the
// document's header table and id (stock.sourcetable, stock.sourceid). Notes
// written before the tie existed carry the legacy mark in sourcetable and
// are known only by salesorderno (the kind's reference + the document's
// number) and the note's direction; they are taken for the document too.
#include "engine/documents/DocumentKind.h"

#include <QSqlQuery>
#include <QVariantList>

namespace StockNoteTie {

// The mark older notes carry in sourcetable ("?").
QVariant legacyMark();

// The direction a note of the kind gets from the document's header.
int directionOf(const DocumentKind::StockNote &note, int documentDirection);

// A condition on "stock" that holds for the notes of one document, with its
// values to bind in order. header is the document's whole row.
struct Condition {
    QString sql;
    QVariantList binds;
};
Condition notesOf(const DocumentKind &kind, const QVariantList &header);

// A condition joining "stock" (alias s) to the kind's headers (alias h) on
// the tie, for notes of one side (direction); values to bind in order.
Condition joined(const DocumentKind &kind, const DocumentKind::StockNote &note);

// Deletes the document's notes with their lines, inside the caller's transaction.
db::Result takeBack(QSqlDatabase database, const DocumentKind &kind, const QVariantList &header, int *removed = nullptr);

}  // namespace StockNoteTie
