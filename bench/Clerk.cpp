/*
 * Plays a clerk's purchase receipt against the document services. fillClerkMasterData inserts the
 * goods, colour, supplier, department, employee and warehouse rows that the receipt names, and
 * enterReceipt must come after it. enterReceipt takes a draft through three lines, save and audit.
 * Both functions write through the local insert helper, which lays a name-to-value map into a full
 * row in the schema's column order before handing it to RowGateway.
 */
#include "bench/Clerk.h"

#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "engine/trade/TradeKinds.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace bench {

namespace {

const QString kWarehouse = QStringLiteral("总仓");

db::Result insert(QSqlDatabase d, const QString &table, const QVariantMap &values)
{
    // The schema's table is dereferenced without a check, so every table name passed here must
    // exist in the account set. Columns missing from `values` stay as null QVariants.
    const schema::Table &t = *schema::accountSet().table(table);
    QVariantList row;
    row.resize(t.columns.size());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.columnIndex(it.key())] = it.value();
    return db::RowGateway(d, t).insert(row);
}

}  // namespace

db::Result fillClerkMasterData(QSqlDatabase d)
{
    const QList<std::pair<QString, QVariantMap>> rows{
        {"货品", {{"goodsid", "A001"}, {"name", "圆领T恤"}, {"unit", "件"}, {"kind", "自己销"}, {"parchasedprice", "10.50"}}},
        {"货品颜色", {{"goodsid", "A001"}, {"colorNo", "01"}, {"color", "红"}}},
        {"货品颜色", {{"goodsid", "A001"}, {"colorNo", "02"}, {"color", "蓝"}}},
        {"货品颜色", {{"goodsid", "A001"}, {"colorNo", "03"}, {"color", "白"}}},
        {"供应商", {{"code", "S1"}, {"suppier", "厂甲"}}},
        {"部门", {{"code", "D1"}, {"department", "采购部"}}},
        {"员工", {{"code", "E1"}, {"employee", "张三"}, {"department", "采购部"}}},
        {"仓库", {{"code", "W1"}, {"warehousename", kWarehouse}}},
    };
    // Rows go in the listed order, and the first failure is returned with the earlier rows left in
    // place.
    for (const auto &[table, values] : rows)
        if (db::Result r = insert(d, table, values); !r)
            return r;
    return {};
}

db::Result enterReceipt(QSqlDatabase d, const OperatorSession &by, qint64 *savedId, const std::function<void(double ms)> &timed)
{
    const DocumentKind &kind = TradeKinds::purchaseReceipt();
    const QVariantMap header{{"type", "采购"}, {"date", QDateTime(QDate(2004, 2, 1), QTime(0, 0))},
                             {"supplier", "厂甲"}, {"department", "采购部"}, {"employee", "张三"}};
    // Wraps each write so that only that write's own time reaches `timed`. The result passes
    // through whether or not a listener is set.
    const auto step = [&timed](const std::function<db::Result()> &write) {
        QElapsedTimer t;
        t.start();
        db::Result r = write();
        if (timed)
            timed(t.nsecsElapsed() / 1e6);
        return r;
    };
    qint64 draft = 0;
    if (db::Result r = step([&] { return DocumentStore::startDraft(d, kind, by, &draft); }); !r)
        return r;
    for (int l = 1; l <= 3; ++l) {
        // Line l takes colour "0l", so 01, 02 and 03 match the three colour rows. Its quantity is
        // l and its amount l times the unit price, so the three lines total a quantity of 6.
        const QVariantMap line{{kind.idField, draft}, {"goodsid", "A001"}, {"colorno", QStringLiteral("0%1").arg(l)},
                               {"x_1", l}, {"quantity", l}, {"unitprice", QVariant::fromValue(Money::fromUnits(105000))},
                               {"amount", QVariant::fromValue(Money::fromUnits(105000 * l))}};
        if (db::Result r = step([&] { return insert(d, kind.lineTable, line); }); !r)
            return r;
    }
    DocumentStore::Saved saved;
    if (db::Result r = step([&] { return DocumentStore::save(d, kind, draft, by, header, &saved); }); !r)
        return r;
    // savedId is written only after save succeeds; if the audit then fails, savedId is still set.
    if (savedId)
        *savedId = saved.id;
    // The audit's result becomes the function's result.
    return step([&] { return DocumentLifecycle::audit(d, kind, saved.id, by, kWarehouse); });
}

}  // namespace bench
