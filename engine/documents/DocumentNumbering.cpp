#include "engine/documents/DocumentNumbering.h"

#include "engine/documents/TableAccess.h"
#include "platform/db/TransactionGuard.h"
#include "platform/log/ErrorLog.h"

namespace {
const QString kCounters = QStringLiteral("controlno");

bool failWith(db::Result *error, const db::Result &r)
{
    if (error)
        *error = r;
    return false;
}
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

std::optional<qint64> DocumentNumbering::counterValue(QSqlDatabase database, const QString &counter, db::Result *error)
{
    TableAccess counters(database, kCounters);
    const std::optional<QVariantList> row = counters.rowWhere({}, {});
    if (!row) {
        if (counters.error().ok())
            ErrorLog::write(QStringLiteral("numbering"), QStringLiteral("controlno has no row"));
        failWith(error, counters.error().ok() ? db::Result::failure(unusableCountersText()) : counters.error());
        return std::nullopt;
    }
    const int i = counters.position(counter);
    if (i < 0) {
        ErrorLog::write(QStringLiteral("numbering"), QStringLiteral("controlno has no column %1").arg(counter));
        failWith(error, db::Result::failure(unusableCountersText()));
        return std::nullopt;
    }
    return row->at(i).toLongLong();
}

std::optional<DocumentNumbering::Number> DocumentNumbering::proposal(QSqlDatabase database, const Sequence &s, db::Result *error)
{
    TableAccess headers(database, s.table);
    const std::optional<qint64> max = headers.maxPositive(s.idField);
    if (!max) {
        failWith(error, headers.error());
        return std::nullopt;
    }
    Number n;
    n.id = *max + 1;
    if (s.counter.isEmpty()) {
        n.code = n.id;
    } else {
        bool none = false;
        if (s.restartWhenNone) {
            const std::optional<bool> some = s.direction != 0 ? headers.any(QStringLiteral("direction"), s.direction)
                                                              : std::optional<bool>(*max > 0);
            if (!some) {
                failWith(error, headers.error());
                return std::nullopt;
            }
            none = !*some;
        }
        qint64 counter = 0;
        if (!none) {
            const std::optional<qint64> c = counterValue(database, s.counter, error);
            if (!c)
                return std::nullopt;
            counter = *c;
        }
        n.code = counter + 1;
    }
    n.no = DocumentKind::numberText(n.code);
    return n;
}

std::optional<DocumentNumbering::Number> DocumentNumbering::take(db::TransactionGuard &guard, QSqlDatabase database,
                                                                  const Sequence &s, db::Result *error)
{
    // Header table first, then the counters: every writer locks in this order.
    if (!guard.lockTable(s.table) || !guard.lockTable(kCounters)) {
        failWith(error, db::Result::fromSqlError(guard.error()));
        return std::nullopt;
    }
    return proposal(database, s, error);
}

bool DocumentNumbering::writeCounter(QSqlDatabase database, const QString &counter, std::optional<qint64> code,
                                     std::optional<qint64> lastId, db::Result *error)
{
    QVariantMap values;
    if (code && !counter.isEmpty())
        values.insert(counter, *code);
    if (lastId)
        values.insert(QStringLiteral("lastid"), *lastId);
    TableAccess counters(database, kCounters);
    if (!counters.update(values, {}, {}))
        return failWith(error, counters.error());
    return true;
}
