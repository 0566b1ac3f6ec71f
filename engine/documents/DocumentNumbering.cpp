/*
 * Computes the ids and visible numbers of documents. of() copies a kind's table, id field, counter
 * and direction into a Sequence. proposal() derives the next id from the largest positive id in
 * the header table, and the next code from the kind's column in controlno. take() does the same
 * after locking both tables inside a writing transaction. writeCounter() stores a new counter and
 * lastid back into controlno.
 */
#include "engine/documents/DocumentNumbering.h"

#include "platform/db/RowGateway.h"
#include "platform/db/TransactionGuard.h"
#include "platform/log/ErrorLog.h"

namespace {
// Holds one row of counters, one column per kind, plus lastid.
const QString kCounters = QStringLiteral("controlno");
}  // namespace

DocumentNumbering::Sequence DocumentNumbering::of(const DocumentKind &kind)
{
    Sequence s;
    s.table = kind.headerTable;
    s.idField = kind.idField;
    s.counter = kind.counter;
    s.direction = kind.direction;
    return s;
}

namespace {
QString unusableCountersText() { return QStringLiteral("单据编号表不完整，不能生成单据编号！"); }
}  // namespace

db::Expected<qint64> DocumentNumbering::counterValue(QSqlDatabase database, const QString &counter)
{
    db::RowGateway counters(database, kCounters);
    // The counters are read from a single controlno row. A missing row or a missing column is
    // logged and reported as a failure, not read as 0.
    const db::Expected<std::optional<QVariantList>> row = counters.rowWhere({}, {});
    if (!row)
        return row.result();
    if (!*row) {
        ErrorLog::write(QStringLiteral("numbering"), QStringLiteral("controlno has no row"));
        return db::Result::failure(unusableCountersText());
    }
    const int i = counters.position(counter);
    if (i < 0) {
        ErrorLog::write(QStringLiteral("numbering"), QStringLiteral("controlno has no column %1").arg(counter));
        return db::Result::failure(unusableCountersText());
    }
    return (*row)->at(i).toLongLong();
}

db::Expected<DocumentNumbering::Number> DocumentNumbering::proposal(QSqlDatabase database, const Sequence &s)
{
    db::RowGateway headers(database, s.table);
    const db::Expected<qint64> max = headers.maxPositive(s.idField);
    if (!max)
        return max.result();
    Number n;
    // A largest positive id of 41 gives id 42, and a largest of 0 gives id 1.
    n.id = *max + 1;
    if (s.counter.isEmpty()) {
        n.code = n.id;
    } else {
        bool none = false;
        // With restartWhenNone, when no document of the kind exists the counter is ignored and the
        // code is 1. For a kind with a direction, the test looks for any row with that direction.
        // Otherwise a largest id above 0 means a document exists.
        if (s.restartWhenNone) {
            const db::Expected<bool> some = s.direction != 0 ? headers.any(QStringLiteral("direction"), s.direction)
                                                             : db::Expected<bool>(*max > 0);
            if (!some)
                return some.result();
            none = !*some;
        }
        qint64 counter = 0;
        if (!none) {
            const db::Expected<qint64> c = counterValue(database, s.counter);
            if (!c)
                return c.result();
            counter = *c;
        }
        // A counter of 17 gives code 18.
        n.code = counter + 1;
    }
    // The visible number is formatted from the code by DocumentKind::numberText.
    n.no = DocumentKind::numberText(n.code);
    return n;
}

db::Expected<DocumentNumbering::Number> DocumentNumbering::take(db::TransactionGuard &guard, QSqlDatabase database,
                                                                const Sequence &s)
{
    // Header table first, then the counters: every writer locks in this order.
    if (db::Result r = guard.lockTable(s.table); !r)
        return r;
    if (db::Result r = guard.lockTable(kCounters); !r)
        return r;
    return proposal(database, s);
}

db::Result DocumentNumbering::writeCounter(QSqlDatabase database, const QString &counter, std::optional<qint64> code,
                                           std::optional<qint64> lastId)
{
    QVariantMap values;
    // The counter is included only when there is both a code and a counter name, so a kind without
    // a counter can still update lastid alone.
    if (code && !counter.isEmpty())
        values.insert(counter, *code);
    if (lastId)
        values.insert(QStringLiteral("lastid"), *lastId);
    return db::RowGateway(database, kCounters).updateWhere(values, {});
}
