/*
 * Writes one stock note for an audited document. The document's lines are filtered to the note's
 * side: all lines, the positive ones, or the negative ones with their signs turned over. A number
 * is taken from the note's counter. The stock header is built from the document's fields plus the
 * tie back to the document. Each kept line becomes a stockdetail row under the new id. The counter
 * is written last, once every row is inserted.
 */
#include "engine/documents/StockNoteWriter.h"

#include "engine/documents/DocumentNumbering.h"
#include "engine/documents/StockNoteTie.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "schema/SizeColumns.h"

namespace {
const QString kStock = QStringLiteral("stock");
const QString kStockLines = QStringLiteral("stockdetail");
}  // namespace

db::Expected<qint64> StockNoteWriter::write(db::TransactionGuard &guard, QSqlDatabase database, const DocumentKind &kind,
                                            const DocumentKind::StockNote &note, const QVariantList &header,
                                            const QList<QVariantList> &allLines)
{
    using Lines = DocumentKind::StockNote::Lines;
    const schema::Table &lineTable = *schema::accountSet().table(kind.lineTable);
    const int quantity = lineTable.columnIndex(schema::SizeColumns::quantity());
    QList<QVariantList> lines;
    qint64 quantitySum = 0;
    // True when any size column of the line is nonzero, even if the quantity sums to 0.
    auto anySize = [&](const QVariantList &line) {
        for (int k = 1; k <= schema::SizeColumns::count; ++k)
            if (line.at(lineTable.columnIndex(schema::SizeColumns::name(k))).toLongLong() != 0)
                return true;
        return false;
    };
    for (QVariantList line : allLines) {
        const qint64 q = line.at(quantity).toLongLong();
        // Sizes that cancel out (quantity 0) still moved stock: they go with the positive side, signed.
        const bool positive = q > 0 || (q == 0 && anySize(line));
        if ((note.lines == Lines::Positive && !positive) || (note.lines == Lines::Negative && q >= 0))
            continue;
        // A Negative note stores its lines with positive quantities. Example: size -2 and quantity
        // -2 become 2 and 2. The note's direction carries the outgoing side.
        if (note.lines == Lines::Negative) {
            for (int k = 1; k <= schema::SizeColumns::count; ++k) {
                const int i = lineTable.columnIndex(schema::SizeColumns::name(k));
                if (!line.at(i).isNull())
                    line[i] = -line.at(i).toLongLong();
            }
            line[quantity] = -q;
            const int amount = lineTable.columnIndex(QStringLiteral("amount"));
            if (!line.at(amount).isNull())
                line[amount] = QVariant::fromValue(-Money::fromVariant(line.at(amount)));
        }
        // The sum is taken after any sign change, so it matches the lines the note actually holds.
        quantitySum += line.at(quantity).toLongLong();
        lines << line;
    }
    // A split note with no lines of its side is not written and takes no number. An All note is
    // written even with no lines.
    if (note.lines != Lines::All && lines.isEmpty())
        return 0;

    const db::RowGateway source(database, kind.headerTable);
    db::RowGateway notes(database, kStock);
    db::RowGateway noteLines(database, kStockLines);
    auto field = [&](const QString &name) {
        const int i = source.position(name);
        // Header fields the header table lacks give an invalid QVariant, so the matching stock
        // column stays empty.
        return i >= 0 ? header.value(i) : QVariant();
    };

    DocumentNumbering::Sequence sequence;
    sequence.table = kStock;
    sequence.idField = QStringLiteral("stockid");
    sequence.counter = note.counter;
    sequence.restartWhenNone = false;
    const db::Expected<DocumentNumbering::Number> number = DocumentNumbering::take(guard, database, sequence);
    if (!number)
        return number.result();

    QVariantList row(notes.table().columns.size());
    auto set = [&](const QString &name, const QVariant &value) { row[notes.position(name)] = value; };
    set(QStringLiteral("stockid"), number->id);
    set(QStringLiteral("no"), number->no);
    set(QStringLiteral("code"), number->code);
    set(QStringLiteral("salesorderno"), note.reference + field(kind.noField).toString());
    set(QStringLiteral("memo"), field(kind.memoField));
    set(QStringLiteral("warehouse"), field(note.warehouseField));
    // These columns are copied from document fields of the same name. type may then be replaced by
    // the note's own type.
    for (const char *name : {"date", "type", "quantitysum", "amountsum", "department", "employee", "madeby", "audit"})
        set(QString::fromLatin1(name), field(QString::fromLatin1(name)));
    if (!note.type.isEmpty())
        set(QStringLiteral("type"), note.type);
    set(QStringLiteral("direction"), StockNoteTie::directionOf(note, field(QStringLiteral("direction")).toInt()));
    // The tie the unaudit takes the note back by.
    set(QStringLiteral("sourcetable"), kind.headerTable);
    set(QStringLiteral("sourceid"), field(kind.idField));
    // A split note holds only part of the document's lines. Its quantity total is recomputed from
    // them and the document's amount total is not carried over.
    if (note.lines != Lines::All) {
        set(QStringLiteral("quantitysum"), quantitySum);
        set(QStringLiteral("amountsum"), QVariant());
    }
    set(QStringLiteral("auditflag"), true);
    set(QStringLiteral("tallyflag"), false);
    set(QStringLiteral("usedflag"), false);
    if (db::Result r = notes.insert(row); !r)
        return r;

    const int width = noteLines.table().columns.size();
    for (const QVariantList &line : lines) {
        QVariantList copy(width);
        // Column 0 of each line holds the new note's id, which ties the line to its header.
        copy[0] = number->id;
        if (note.lineMap.isEmpty()) {
            // Without a map, lines are copied by position wherever both tables have a column.
            for (int p = 1; p < width && p < line.size(); ++p)
                copy[p] = line.at(p);
        } else {
            for (const auto &[from, to] : note.lineMap)
                copy[to] = line.value(from);
        }
        if (db::Result r = noteLines.insert(copy); !r)
            return r;
    }
    // The counter records the code taken only after the header and every line have been inserted.
    // A failure above returns before it moves.
    if (db::Result r = DocumentNumbering::writeCounter(database, note.counter, number->code, std::nullopt); !r)
        return r;
    return number->id;
}
