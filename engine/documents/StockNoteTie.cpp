/*
 * Finds and removes the stock notes that a document's audit wrote. A note is matched by its tie
 * (the header table and id in sourcetable and sourceid), or by the older form: the legacy mark in
 * sourcetable with salesorderno and direction. notesOf builds that condition for one document's
 * header row. joined builds it as a join against all headers of a kind. takeBack uses notesOf to
 * delete a document's notes with their lines. directionOf gives a note's side from the document's
 * direction.
 */
#include "engine/documents/StockNoteTie.h"

#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"

#include <QSqlError>

using db::SqlDialect;
using schema::ColumnType;

namespace StockNoteTie {

namespace {

const schema::Table &headerTable(const DocumentKind &kind) { return *schema::accountSet().table(kind.headerTable); }

QVariant headerValue(const DocumentKind &kind, const QVariantList &header, const QString &field)
{
    const int i = headerTable(kind).columnIndex(field);
    // A field the header table does not have reads as an invalid QVariant.
    return i >= 0 ? header.value(i) : QVariant();
}

// The sides a kind's notes take, as note directions for a document of that direction.
QList<int> directions(const DocumentKind &kind, int documentDirection)
{
    // The list keeps the order of kind.stockNotes, so notesOf can pair each note with its side by
    // index.
    QList<int> out;
    for (const DocumentKind::StockNote &note : kind.stockNotes)
        out << directionOf(note, documentDirection);
    return out;
}

}  // namespace

QVariant legacyMark()
{
    // The value is read from the schema's stock.sourcetable column once and kept for the life of
    // the process.
    static const QVariant mark = schema::accountSet().table(QStringLiteral("stock"))->column(QStringLiteral("sourcetable"))->was;
    return mark;
}

int directionOf(const DocumentKind::StockNote &note, int documentDirection)
{
    switch (note.direction) {
    case DocumentKind::StockNote::Direction::Copy: return documentDirection;
    // Example: a Negate note of a document with direction 1 goes to side -1.
    case DocumentKind::StockNote::Direction::Negate: return -documentDirection;
    case DocumentKind::StockNote::Direction::In: return 1;
    case DocumentKind::StockNote::Direction::Out: return -1;
    }
    // Reached only for a value outside the four listed; the note then follows the document.
    return documentDirection;
}

Condition notesOf(const DocumentKind &kind, const QVariantList &header)
{
    const qint64 id = headerValue(kind, header, kind.idField).toLongLong();
    const QString no = headerValue(kind, header, kind.noField).toString();
    const int direction = headerValue(kind, header, QStringLiteral("direction")).toInt();
    Condition c;
    c.sql = QStringLiteral("(\"sourcetable\" = ? AND \"sourceid\" = ?)");
    c.binds << kind.headerTable << id;
    QStringList legacy;
    // Example for a kind with two notes: the binds end up as headerTable, id, legacy mark,
    // reference1+no, side1, reference2+no, side2.
    const QList<int> sides = directions(kind, direction);
    for (int k = 0; k < kind.stockNotes.size(); ++k) {
        legacy << QStringLiteral("(\"salesorderno\" = ? AND \"direction\" = ?)");
        c.binds << kind.stockNotes.at(k).reference + no << sides.at(k);
    }
    if (!legacy.isEmpty()) {
        c.sql += QStringLiteral(" OR (\"sourcetable\" = ? AND (%1))").arg(legacy.join(QStringLiteral(" OR ")));
        // The legacy mark belongs to the third placeholder, before the pairs, so it is inserted
        // after the id rather than appended.
        c.binds.insert(2, legacyMark());
    }
    return c;
}

Condition joined(const DocumentKind &kind, const DocumentKind::StockNote &note)
{
    // The document's direction decides the note's side; kinds without one have fixed sides.
    const bool byDocument = note.direction == DocumentKind::StockNote::Direction::Copy
                            || note.direction == DocumentKind::StockNote::Direction::Negate;
    // Copy compares the note's direction to the header's, and Negate compares it to the negated
    // header direction. In and Out compare it with the fixed 1 or -1, because directionOf ignores
    // the document there.
    const QString side = byDocument ? QStringLiteral("s.\"direction\" = %1h.\"direction\"")
                                          .arg(note.direction == DocumentKind::StockNote::Direction::Negate ? QStringLiteral("-") : QString())
                                    : QStringLiteral("s.\"direction\" = %1").arg(directionOf(note, 0));
    Condition c;
    c.sql = QStringLiteral("%1 AND ((s.\"sourcetable\" = ? AND s.\"sourceid\" = h.%2)"
                           " OR (s.\"sourcetable\" = ? AND s.\"salesorderno\" = (? || h.%3)))")
                .arg(side, SqlDialect::quote(kind.idField), SqlDialect::quote(kind.noField));
    // The order matches the three placeholders: the tie's table, the legacy mark, then the
    // reference that is joined to the header number.
    c.binds << kind.headerTable << legacyMark() << note.reference;
    return c;
}

db::Result takeBack(QSqlDatabase database, const DocumentKind &kind, const QVariantList &header, int *removed)
{
    // removed reads 0 on every early return and on failure before the second delete.
    if (removed)
        *removed = 0;
    if (kind.stockNotes.isEmpty())
        return {};
    const SqlDialect &dialect = SqlDialect::of(database);
    const Condition mine = notesOf(kind, header);
    QVariantList binds;
    for (const QVariant &v : mine.binds)
        binds << (v.typeId() == QMetaType::QString ? v : dialect.toDb(v, ColumnType::Integer));
    // The notes are picked by their tie, which no list of equal fields says.
    const QString lines = QStringLiteral("\"stockid\" IN (SELECT \"stockid\" FROM \"stock\" WHERE %1)").arg(mine.sql);
    // The lines go first. Their subquery finds the notes through the stock headers, so deleting
    // the headers first would leave the lines unreachable.
    if (db::Result r = db::RowGateway(database, QStringLiteral("stockdetail")).removeWhereSql(lines, binds); !r)
        return r;
    return db::RowGateway(database, QStringLiteral("stock")).removeWhereSql(mine.sql, binds, removed);
}

}  // namespace StockNoteTie
