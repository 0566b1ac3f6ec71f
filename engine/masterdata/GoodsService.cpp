/*
 * Carries out the goods window's writes that span several tables. Each public method opens a
 * TransactionGuard and checks the operator's right to the goods item inside it. Reads go through
 * the local Statement class and writes through RowGateway, and the method commits only after every
 * step has succeeded, so any early return skips the commit. addGoodsType calls copySizeGroup
 * between its insert and its own commit. goodsCount and modelText are static and use no session
 * state.
 */
#include "engine/masterdata/GoodsService.h"

#include "engine/barcodes/BarcodeService.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TransactionGuard.h"
#include "engine/session/RightItems.h"
#include "engine/session/SessionRights.h"
#include "schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

using db::SqlDialect;

namespace {

// Quotes a table or column name for the connection's dialect; every identifier in the hand-written
// SQL here goes through it, the Chinese table names included.
QString q(const QString &identifier) { return SqlDialect::quote(identifier); }

// One parameterized query, prepared once per connection; values are bound
// as their columns' types. Writes go through the row gateway.
class Statement {
public:
    Statement(const QSqlDatabase &database, const QString &sql)
        : m_db(database), m_sql(sql), m_dialect(SqlDialect::of(database))
    {
    }
    // Releases the result of the query handed out by the cache; there is nothing to do if exec()
    // never set one.
    ~Statement()
    {
        if (m_query)
            m_query->finish();
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // Looks the column up in the account-set schema so the value is converted to the database form
    // of its type; if the table or column is not found, the value is bound as given. Binds are
    // positional, so calls must follow the order of the ? marks.
    Statement &bind(const QString &table, const QString &column, const QVariant &value)
    {
        const schema::Table *t = schema::accountSet().table(table);
        const schema::Column *c = t ? t->column(column) : nullptr;
        m_binds << (c ? m_dialect.toDb(value, c->type) : value);
        return *this;
    }
    // Runs the SQL through the per-connection statement cache with the collected binds and keeps
    // the returned query for query(), which is only usable after exec() has succeeded.
    db::Result exec()
    {
        const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, m_sql, m_binds);
        m_query = *ran;
        return ran.result();
    }
    QSqlQuery &query() { return *m_query; }

private:
    QSqlDatabase m_db;
    QString m_sql;
    const SqlDialect &m_dialect;
    QVariantList m_binds;
    QSqlQuery *m_query = nullptr;
};


}  // namespace

db::Result GoodsService::addGoodsType(QVariantList &row)
{
    const schema::Table &table = *schema::accountSet().table(QStringLiteral("GoodsType"));
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(m_db, m_by, rightItem()); !r)
        return r;
    // Works on a copy, so the caller's row is changed only if everything commits. A type whose
    // usedflag is false is stored with the flag set to true and then gets its size group copied. A
    // type already marked as used is stored as given, and no sizes are copied.
    QVariantList stored = row;
    const int used = table.columnIndex(QStringLiteral("usedflag"));
    const bool copy = !stored.value(used).toBool();
    if (copy)
        stored[used] = true;
    if (db::Result r = db::RowGateway(m_db, table).insert(stored); !r)
        return r;
    if (copy) {
        const QString type = stored.value(table.columnIndex(QStringLiteral("GoodType"))).toString();
        const QString group = stored.value(table.columnIndex(QStringLiteral("SizeGroup"))).toString();
        if (db::Result r = copySizeGroup(type, group); !r)
            return r;
    }
    if (db::Result r = guard.commit(); !r)
        return r;
    // Only after the commit does the caller see the stored row, with the set usedflag.
    row = stored;
    return {};
}

db::Result GoodsService::copySizeGroup(const QString &goodsType, const QString &sizeGroup)
{
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(m_db, m_by, rightItem()); !r)
        return r;

    // Sizes are ordered by no, with ties broken by size, and this order decides the order of the
    // inserts below.
    Statement sizes(m_db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %5, %6")
                              .arg(q("sizeid"), q("size"), q("sizegrooupsize"), q("Sizegroup"), q("no"), q("size")));
    sizes.bind(QStringLiteral("sizegrooupsize"), QStringLiteral("Sizegroup"), sizeGroup);
    if (db::Result r = sizes.exec(); !r)
        return r;
    // All sizes are read into memory before GoodTypesize is touched. An empty or unknown group
    // gives no rows, and the type then ends up with no sizes at all.
    QList<std::pair<QVariant, QVariant>> rows;
    while (sizes.query().next())
        rows.append({sizes.query().value(0), sizes.query().value(1)});

    db::RowGateway typeSizes(m_db, QStringLiteral("GoodTypesize"));
    // Removing first is what makes the copy replace the type's earlier sizes rather than add to
    // them.
    if (db::Result r = typeSizes.removeWhere({{QStringLiteral("goodstype"), goodsType}}); !r)
        return r;
    // seq numbers the rows as written, which keeps them in position order.
    const int typeAt = typeSizes.position(QStringLiteral("goodstype"));
    const int sizeIdAt = typeSizes.position(QStringLiteral("sizeid"));
    const int sizeAt = typeSizes.position(QStringLiteral("size"));
    for (const auto &[sizeId, size] : std::as_const(rows)) {
        // Columns other than the three set here stay null in the inserted row.
        QVariantList row(typeSizes.table().columns.size());
        row[typeAt] = goodsType;
        row[sizeIdAt] = sizeId;
        row[sizeAt] = size;
        if (db::Result r = typeSizes.insert(row); !r)
            return r;
    }
    return guard.commit();
}

db::Result GoodsService::deleteGoodsType(const QString &goodsType)
{
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(m_db, m_by, rightItem()); !r)
        return r;

    // Counts the goods that name the type. A COUNT without grouping yields one row, so a missing
    // row is reported as a database error.
    Statement goods(m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(q("货品"), q("goodstype")));
    goods.bind(QStringLiteral("货品"), QStringLiteral("goodstype"), goodsType);
    if (db::Result r = goods.exec(); !r)
        return r;
    if (!goods.query().next())
        return db::Result::fromSqlError(goods.query().lastError());
    if (goods.query().value(0).toLongLong() > 0)
        return db::Result::failure(referencedText());

    // The type's size rows are removed before the type row itself, both inside the same
    // transaction.
    if (db::Result r = db::RowGateway(m_db, QStringLiteral("GoodTypesize")).removeWhere({{QStringLiteral("goodstype"), goodsType}}); !r)
        return r;
    if (db::Result r = db::RowGateway(m_db, QStringLiteral("GoodsType")).removeWhere({{QStringLiteral("GoodType"), goodsType}}); !r)
        return r;
    return guard.commit();
}

db::Result GoodsService::deleteGoods(const QString &goodsId)
{
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(m_db, m_by, rightItem()); !r)
        return r;
    // Removes the goods row and its colour and material rows by goodsid, then its barcodes.
    for (const QString &table : {QStringLiteral("货品"), QStringLiteral("货品颜色"), QStringLiteral("货品材料")})
        if (db::Result r = db::RowGateway(m_db, table).removeWhere({{QStringLiteral("goodsid"), goodsId}}); !r)
            return r;
    if (db::Result r = BarcodeService::removeOf(m_db, goodsId); !r)
        return r;
    return guard.commit();
}

db::Result GoodsService::deleteColour(const QString &goodsId, const QString &colourNo)
{
    db::TransactionGuard guard(m_db);
    if (db::Result r = guard.started(); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(m_db, m_by, rightItem()); !r)
        return r;
    // Only the colour row that matches both goodsid and colorNo is removed; barcodes are then
    // removed for that goods and colour only.
    if (db::Result r = db::RowGateway(m_db, QStringLiteral("货品颜色"))
                           .removeWhere({{QStringLiteral("goodsid"), goodsId}, {QStringLiteral("colorNo"), colourNo}});
        !r)
        return r;
    if (db::Result r = BarcodeService::removeOf(m_db, goodsId, colourNo); !r)
        return r;
    return guard.commit();
}

QString GoodsService::rightItem() { return RightItems::goods(); }

int GoodsService::goodsCount(QSqlDatabase database)
{
    // A failed exec and a missing result row both give -1, so callers can tell an error apart from
    // an empty table, which gives 0.
    Statement count(database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q("货品")));
    if (!count.exec() || !count.query().next())
        return -1;
    return count.query().value(0).toInt();
}

QString GoodsService::referencedText() { return QStringLiteral("数据已被引用，不能删除！"); }

// The percentage is the quotient of units() and Money::Scale, so each share is shown as a whole
// number. A single material is shown by name alone, with no percentage, whatever its share.
QString GoodsService::modelText(const QList<Material> &materials)
{
    if (materials.isEmpty())
        return {};
    if (materials.size() == 1)
        return materials.first().name;
    QStringList parts;
    for (const Material &m : materials)
        parts << QString::number(m.share.units() / Money::Scale) + u'%' + m.name;
    return parts.join(u'+');
}
