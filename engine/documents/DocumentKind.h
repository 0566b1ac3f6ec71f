#pragma once
// What the services need to know about one kind of document: its tables and
// identities, its counter, the stock notes its audit writes, what a reversal
// negates, its line computation, its required fields and its texts. The
// kinds differ in these values only.
#include "engine/documents/DocumentMessages.h"
#include "platform/db/DbError.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <functional>

struct DocumentKind {
    // A stock note written, already audited, when a document is audited.
    struct StockNote {
        QString counter;        // controlno column, "stockno_1"
        QString reference;      // salesorderno = reference + the document's no
        QString type;           // fixed movement type; empty copies the document's
        enum class Direction { Copy, Negate, In, Out } direction = Direction::Copy;
        QString warehouseField = QStringLiteral("warehouse");
        // The lines it takes: all; those with a positive quantity (or with sizes
        // that cancel out to 0); or those with a negative quantity, turned positive. A selective note totals its own lines,
        // carries no amount and is not written when it has no line.
        enum class Lines { All, Positive, Negative } lines = Lines::All;
        // Line columns: source position -> stockdetail position; empty copies 1..last.
        QList<QPair<int, int>> lineMap;

        static StockNote make(const QString &counter, const QString &reference, const QString &type,
                              Direction direction, Lines lines = Lines::All)
        {
            StockNote n;
            n.counter = counter;
            n.reference = reference;
            n.type = type;
            n.direction = direction;
            n.lines = lines;
            return n;
        }
    };

    // A value Save requires, in the order the checks run.
    struct Required {
        QString field;
        bool onLine = false;  // of the current line rather than of the header
        QString message;
    };

    // What a kind adds to the save, audit, unaudit, delete and reversal of its
    // documents. A hook runs inside the command's transaction after the
    // command's own writes; a refusal or failure undoes the whole command.
    struct HookCall {
        QSqlDatabase database;
        qint64 id = 0;         // the document (a reversal: the new copy)
        QVariantList header;   // its header as the command leaves it (delete: as it was)
        qint64 sourceId = 0;   // a reversal: the reversed document; saving a new one: its draft id
        QVariantList before;   // save: the header as it was before the command
    };
    using Hook = std::function<db::Result(const HookCall &)>;
    struct Hooks {
        Hook afterSave, afterAudit, afterUnaudit, afterDelete, afterReversal;
        Hook beforeDelete;  // the document and its lines are still there
        // The header totals followed lines stored during an edit that was cancelled.
        Hook afterTotals;
    };
    // Runs first, then (when it succeeded) second.
    static Hook chain(Hook first, Hook second)
    {
        if (!first)
            return second;
        if (!second)
            return first;
        return [first, second](const HookCall &call) {
            const db::Result r = first(call);
            return r ? second(call) : r;
        };
    }

    QString name;          // "采购收货单", used in the texts
    // The navigation item of the kind's window ("200"): its right is what the
    // services check before changing a document of the kind.
    QString rightItem;
    QString headerTable;   // "purchase"
    QString lineTable;     // "purchasedetail"
    QString idField;       // "purchaseid" (also the lines' link)
    QString noField = QStringLiteral("no");
    QString codeField = QStringLiteral("code");
    QString memoField;     // the header's remark ("demo")
    int direction = 0;     // written on add and required by the list; 0 = none
    QString counter;       // controlno column; empty: no is made from the id
    bool lastIdOnSave = true;
    bool lastIdOnDelete = false;
    bool unauditClearsWarehouse = true;
    // The number shown at add may be typed over; a number already taken is refused.
    bool numberTypedOver = false;
    // Header totals written at save: header field <- sum of a line field.
    QList<QPair<QString, QString>> totals;
    // Header fields the document windows edit; Save writes these.
    QStringList editableFields;
    QList<Required> required;
    // Reversal: header and line fields that the copy negates.
    QStringList negatedHeaderFields;
    QStringList negatedLineFields;
    // Recomputes a line's derived values in place (quantity, amount, ...).
    std::function<void(const schema::Table &lines, QVariantList &line)> computeLine;
    QList<StockNote> stockNotes;
    // The header field naming the warehouse whose stock the lines are entered
    // against (a transfer: where the goods come from); empty: none.
    QString stockField = QStringLiteral("warehouse");
    // The header field naming the warehouse the lines take stock out of when
    // the document is audited: the oversell guard checks that side. Empty for
    // kinds that bring stock in, and for stocktakes, whose differences are counted.
    QString stockOutField;
    DocumentMessages messages;
    Hooks hooks;

    // x_1 .. x_8 and quantity: what a reversal negates on every goods line.
    static QStringList sizesAndQuantity()
    {
        return schema::SizeColumns::withQuantity();
    }

    // "0000000" followed by the decimal digits, not padded.
    static QString numberText(qint64 code) { return QStringLiteral("0000000") + QString::number(code); }
};
