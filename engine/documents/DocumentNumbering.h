#pragma once
// Internal ids and visible numbers. The id is 1 + the largest id of the
// header table; the code is the kind's counter in controlno + 1 (1 while no
// document of the kind exists); the number is "0000000" + the code. Kinds
// without a counter number by their id. Taken inside the writing transaction,
// under a lock on the header table and controlno, so that two workstations
// never obtain the same id or number.
#include "engine/documents/DocumentKind.h"
#include "platform/db/Expected.h"

#include <QSqlDatabase>
#include <optional>

namespace db { class TransactionGuard; }

class DocumentNumbering {
public:
    struct Sequence {
        QString table;        // "purchase", "stock"
        QString idField;      // "purchaseid"
        QString counter;      // controlno column; empty: the code is the id
        int direction = 0;    // the kind's documents; 0 = all rows
        bool restartWhenNone = true;  // code 1 while no document of the kind exists
    };
    struct Number {
        qint64 id = 0;
        qint64 code = 0;
        QString no;
    };

    static Sequence of(const DocumentKind &kind);
    // The counters table and the header table are locked first.
    static db::Expected<Number> take(db::TransactionGuard &guard, QSqlDatabase database, const Sequence &sequence);
    // What the window shows on Add: the number as things stand, not reserved.
    static db::Expected<Number> proposal(QSqlDatabase database, const Sequence &sequence);
    // Writes the counter (and lastid, when given) into controlno.
    static db::Result writeCounter(QSqlDatabase database, const QString &counter, std::optional<qint64> code,
                                   std::optional<qint64> lastId);
    // The counter's value; 0 for an empty one.
    static db::Expected<qint64> counterValue(QSqlDatabase database, const QString &counter);
};
