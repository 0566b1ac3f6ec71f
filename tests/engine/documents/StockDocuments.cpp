/*
 * Builds document lines and headers for any document kind from the fixture's, saves them through
 * DocumentFixture::saveDocument and can audit them through DocumentLifecycle::audit. line and
 * bandLine rename the fixture line's brand key to band: line does so only where the kind's line
 * table has no brand column, and bandLine always does. header adds type, customer and warehouse
 * fields according to the kind's header table, direction and editable fields. saved and audited
 * share one logged-in session from auditor, so the first call's database and login serve every
 * later call in the program.
 */
#include "tests/engine/documents/StockDocuments.h"

#include "engine/documents/DocumentLifecycle.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/support/TestLogin.h"

#include <optional>

namespace StockDocuments {

QVariantMap line(const DocumentKind &kind, const QString &goods, const QString &colour, const QList<int> &sizes)
{
    QVariantMap l = DocumentFixture::line(goods, colour, sizes);
    // Transfer and stocktake lines call the brand column band.
    const schema::Table &table = *schema::accountSet().table(kind.lineTable);
    // A negative index means the line table has no brand column. take removes brand before band is
    // inserted, so the map never holds both keys.
    if (table.columnIndex(QStringLiteral("brand")) < 0)
        l.insert(QStringLiteral("band"), l.take(QStringLiteral("brand")));
    return l;
}

QVariantMap header(const DocumentKind &kind, const QString &warehouse, const QString &toWarehouse)
{
    QVariantMap h = DocumentFixture::header();
    h.insert(QStringLiteral("memo"), QStringLiteral("库存测试"));
    // Sales headers need a type and a customer. Stock headers take their type from the direction:
    // a positive direction gets the opening-stock type and any other direction gets the sales
    // type.
    if (kind.headerTable == u"sales") {
        h.insert(QStringLiteral("type"), QStringLiteral("批发"));
        h.insert(QStringLiteral("customer"), QStringLiteral("客甲"));
    } else if (kind.headerTable == u"stock") {
        h.insert(QStringLiteral("type"), kind.direction > 0 ? QStringLiteral("初始库存") : QStringLiteral("销售"));
    }
    // The warehouse goes into the header only when the kind lets it be edited. Otherwise audited
    // passes it to the audit instead.
    if (kind.editableFields.contains(QStringLiteral("warehouse")))
        h.insert(QStringLiteral("warehouse"), warehouse);
    // Transfer kinds keep two warehouses: `warehouse` is the source and `toWarehouse` is the
    // destination. When the caller omits the destination it is written as an empty string.
    if (kind.editableFields.contains(QStringLiteral("warehouseoutid"))) {
        h.insert(QStringLiteral("warehouseoutid"), warehouse);
        h.insert(QStringLiteral("warehouseinid"), toWarehouse);
    }
    return h;
}

// Operator 1 of the fixture ("王五", every right), logged in once per test program.
const OperatorSession &auditor(QSqlDatabase db)
{
    // A function-local static, so the first call logs in and every later call returns that
    // session, even when given another database.
    static std::optional<OperatorSession> by;
    if (!by)
        by = testing::logIn(db, 1);
    return *by;
}

qint64 saved(QSqlDatabase db, const DocumentKind &kind, const QList<QVariantMap> &lines, const QString &warehouse,
             const QString &toWarehouse)
{
    return DocumentFixture::saveDocument(db, auditor(db), kind, lines, header(kind, warehouse, toWarehouse));
}

qint64 audited(QSqlDatabase db, const DocumentKind &kind, const QList<QVariantMap> &lines, const QString &warehouse,
               const QString &toWarehouse)
{
    // `own` is true when the header from header() already carries the stock warehouse. The audit
    // then gets an empty string; otherwise it gets the warehouse to record.
    const qint64 id = saved(db, kind, lines, warehouse, toWarehouse);
    // Kinds without a warehouse of their own take it at audit.
    const bool own = kind.editableFields.contains(kind.stockField);
    // A refused audit stops the whole test program through qFatal, so callers never receive an id
    // of an unaudited document.
    if (const db::Result r = DocumentLifecycle::audit(db, kind, id, auditor(db), own ? QString() : warehouse); !r)
        qFatal("audit %s: %s", qPrintable(kind.name), qPrintable(r.message()));
    return id;
}

QVariantMap headerWith(const QVariantMap &values)
{
    // The defaults are fixed: midnight on 1 March 2004 and the fixture's department and employee.
    // insert(values) then overwrites any key that is also in `values`, so headerWith({{"memo",
    // "x"}}) keeps the date and replaces the memo.
    QVariantMap h{{"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))}, {"department", DocumentFixture::Department},
                  {"employee", DocumentFixture::Employee}, {"memo", "月中"}};
    h.insert(values);
    return h;
}

QVariantMap bandLine(const QString &goods, const QString &colour, const QList<int> &sizes)
{
    QVariantMap l = DocumentFixture::line(goods, colour, sizes);
    // This rename is unconditional, unlike line(). It suits only the tables known to use band.
    l.insert("band", l.take("brand"));
    return l;
}

}  // namespace StockDocuments
