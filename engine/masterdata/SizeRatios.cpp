/*
 * Reads size ratios from the sizeratio table; each has a code, a name, a size group and one part
 * per size column. forGoods loads a ratio by code and accepts it only for a goods whose type has
 * the same size group. check tests the parts against the number of sizes in the group, and fill
 * multiplies the parts by a pack count to give the values for the size columns. Database errors
 * come back as the query's error; broken rules come back as refusals carrying the text the window
 * shows.
 */
#include "engine/masterdata/SizeRatios.h"
#include "platform/db/SqlDialect.h"
#include "schema/SizeColumns.h"

#include <QSqlQuery>

namespace {

db::Result queryError(const QSqlQuery &q) { return db::Result::fromSqlError(q.lastError()); }

// Relies on the column order of kSelect: code, name and size group at indexes 0 to 2, then the
// size columns from index 3 on.
SizeRatio ratioOf(const QSqlQuery &q)
{
    SizeRatio r;
    r.code = q.value(0).toString();
    r.name = q.value(1).toString();
    r.sizeGroup = q.value(2).toString();
    for (int k = 0; k < schema::SizeColumns::count; ++k)
        r.parts << q.value(3 + k).toInt();
    return r;
}

// Built once during static initialization from the size-column list, so the select and ratioOf
// stay in step with the schema.
const QString kSelect = [] {
    QStringList columns{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("sizegroup")};
    columns << schema::SizeColumns::names();
    for (QString &c : columns)
        c = db::SqlDialect::quote(c);
    return QStringLiteral("SELECT %1 FROM \"sizeratio\" ").arg(columns.join(QStringLiteral(", ")));
}();

}  // namespace

// Trailing zero parts are dropped while zeros in between are kept. For example, parts 1,2,0,1,0,0
// give "1-2-0-1", and all zeros give an empty string.
QString SizeRatio::shares() const
{
    int last = int(parts.size());
    while (last > 0 && parts.at(last - 1) == 0)
        --last;
    QStringList out;
    for (int k = 0; k < last; ++k)
        out << QString::number(parts.at(k));
    return out.join(u'-');
}

QString SizeRatios::packsText() { return QStringLiteral("箱数必须是不小于1的整数！"); }

// The join needs both the goods row and its type row; if either is missing, group stays empty and
// the call still succeeds.
db::Result SizeRatios::groupOf(const QSqlDatabase &database, const QString &goods, QString *group)
{
    group->clear();
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT t.\"SizeGroup\" FROM \"货品\" g JOIN \"GoodsType\" t ON t.\"GoodType\" = g.\"goodstype\" "
                             "WHERE g.\"goodsid\" = ?"));
    q.addBindValue(goods);
    if (!q.exec())
        return queryError(q);
    if (q.next())
        *group = q.value(0).toString();
    return {};
}

// A group with no sizes, or a group that does not exist, gives 0 rather than an error.
db::Result SizeRatios::sizeCount(const QSqlDatabase &database, const QString &group, int *count)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM \"sizegrooupsize\" WHERE \"Sizegroup\" = ?"));
    q.addBindValue(group);
    if (!q.exec())
        return queryError(q);
    *count = q.next() ? q.value(0).toInt() : 0;
    return {};
}

db::Result SizeRatios::ofGroup(const QSqlDatabase &database, const QString &group, QList<SizeRatio> *ratios)
{
    ratios->clear();
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(kSelect + QStringLiteral("WHERE \"sizegroup\" = ? ORDER BY \"code\""));
    q.addBindValue(group);
    if (!q.exec())
        return queryError(q);
    while (q.next())
        *ratios << ratioOf(q);
    return {};
}

// Refusals come in this order: no ratio with the code, a goods with no size group, then a group
// mismatch. *ratio is already filled when either of the last two is refused.
db::Result SizeRatios::forGoods(const QSqlDatabase &database, const QString &code, const QString &goods, SizeRatio *ratio)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(kSelect + QStringLiteral("WHERE \"code\" = ?"));
    q.addBindValue(code);
    if (!q.exec())
        return queryError(q);
    if (!q.next())
        return db::Result::refused(QStringLiteral("没有编码为%1的尺码配比！").arg(code));
    *ratio = ratioOf(q);
    QString group;
    if (db::Result r = groupOf(database, goods, &group); !r)
        return r;
    if (group.isEmpty())
        return db::Result::refused(QStringLiteral("货品%1没有尺码组，不能使用尺码配比！").arg(goods));
    if (group != ratio->sizeGroup)
        return db::Result::refused(QStringLiteral("尺码配比%1（%2）属于尺码组%3，货品%4的尺码组是%5，不能使用！")
                                       .arg(ratio->code, ratio->name, ratio->sizeGroup, goods, group));
    return {};
}

// Each product is computed in 64 bits, so a large pack count cannot overflow int. A zero product
// becomes a null value, and parts missing past the end of the list count as 0. Example: parts
// 1,2,0 with packs 3 give 3, 6, null.
db::Result SizeRatios::fill(const SizeRatio &ratio, int packs, QVariantList *sizes)
{
    if (packs < 1)
        return db::Result::refused(packsText());
    sizes->clear();
    for (int k = 0; k < schema::SizeColumns::count; ++k) {
        const qint64 n = qint64(ratio.parts.value(k)) * packs;
        *sizes << (n == 0 ? QVariant() : QVariant(n));
    }
    return {};
}

// Parts are checked one by one in list order, so the first part that breaks a rule decides the
// message. Example: in a group of 4 sizes, a part of 2 at index 4 is refused as "第5码".
db::Result SizeRatios::check(const QSqlDatabase &database, const SizeRatio &ratio)
{
    int count = 0;
    if (db::Result r = sizeCount(database, ratio.sizeGroup, &count); !r)
        return r;
    if (count == 0)
        return db::Result::refused(QStringLiteral("尺码组%1不存在或没有尺码！").arg(ratio.sizeGroup));
    bool any = false;
    for (int k = 0; k < ratio.parts.size(); ++k) {
        const int n = ratio.parts.at(k);
        if (n < 0)
            return db::Result::refused(QStringLiteral("尺码配比不能为负数！"));
        if (n > 0 && k >= count)
            return db::Result::refused(QStringLiteral("尺码组%1只有%2个尺码，第%3码不能有配比！").arg(ratio.sizeGroup).arg(count).arg(k + 1));
        any = any || n > 0;
    }
    if (!any)
        return db::Result::refused(QStringLiteral("尺码配比至少要有一个尺码大于0！"));
    return {};
}
