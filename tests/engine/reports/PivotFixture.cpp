/*
 * Writes test documents, size groups and goods into one account-set connection, and reads tables
 * back as sorted text for comparison. insert is the single write path: it resolves each key to a
 * schema column, converts the value with the connection's SQL dialect and binds it, so no value is
 * ever spliced into SQL text. add and addPurchaseLine build header and line maps and pass them
 * through insert; addSizes does the same for master data. Any unknown column, failed prepare or
 * failed statement ends the test process through qFatal instead of returning an error.
 */
#include "tests/engine/reports/PivotFixture.h"

#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using db::SqlDialect;

// The header declares fixture before db, so the fixture is fully built before accountSet(database)
// opens the connection that every other method uses.
PivotFixture::PivotFixture(const QString &backend, const QString &database)
    : fixture(backend), db(fixture.accountSet(database))
{
}

void PivotFixture::insert(const QString &table, const QVariantMap &values)
{
    // The schema entry supplies the stored column names and types, so keys may be spelled however
    // schema::Table::column accepts them.
    const schema::Table &t = *schema::accountSet().table(table);
    const SqlDialect &dialect = SqlDialect::of(db);
    QStringList cols, marks;
    QVariantList binds;
    // QVariantMap iterates in key order, so cols, marks and binds stay aligned and each ? receives
    // the value of the column at the same position.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const schema::Column *c = t.column(it.key());
        if (!c)
            qFatal("no column %s.%s", qPrintable(table), qPrintable(it.key()));
        cols << SqlDialect::quote(c->name);
        marks << QStringLiteral("?");
        // Conversion goes by the column's schema type rather than the QVariant type, so backends
        // with different Bool, DateTime or Money storage all get their own form.
        binds << dialect.toDb(it.value(), c->type);
    }
    QSqlQuery q(db);
    // Values only ever travel as bound parameters, so codes containing quotes, such as O'Neil or
    // 红'1, need no escaping here.
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlDialect::quote(t.name), cols.join(u','), marks.join(u',')));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("insert into %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
}

void PivotFixture::exec(const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void PivotFixture::add(const PivotFamily &family, const Header &h)
{
    // The date is stored with a 10:30 time, so a date-range filter must reach past midnight of its
    // last day to include it. The document number is id appended to seven zeros, e.g. id 12 gives
    // "000000012".
    QVariantMap header = {{family.headerKey, h.id}, {"direction", h.direction}, {"type", h.type},
                          {"date", QDateTime(h.date, QTime(10, 30))}, {"auditflag", h.audited},
                          {"no", QStringLiteral("0000000%1").arg(h.id)}};
    // QMap::insert replaces existing keys, so entries in h.values such as warehouse or tallyflag
    // can also override the defaults set above.
    for (auto it = h.values.begin(); it != h.values.end(); ++it)
        header.insert(it.key(), it.value());
    insert(family.headerTable, header);
    for (const Line &l : h.lines) {
        QVariantMap line = {{family.headerKey, h.id}, {"goodsid", l.goods}, {"colorno", l.colour}, {"name", l.name},
                            {"modal", "M-1"}, {"unit", "件"}, {"brand", l.brand}, {"kind", l.kind}};
        int quantity = 0;
        // QList::value returns 0 past the end, so sizes {10} become x_1 = 10, x_2..x_8 = 0 and
        // quantity 10. The stored quantities are unsigned; readers apply the header's direction.
        for (int i = 0; i < 8; ++i) {
            line.insert(QStringLiteral("x_%1").arg(i + 1), l.sizes.value(i));
            quantity += l.sizes.value(i);
        }
        line.insert("quantity", quantity);
        // With an empty amount the column is left out of the insert, so it keeps whatever the
        // table's default is.
        if (!l.amount.isEmpty())
            line.insert("amount", QVariant::fromValue(*Money::parse(l.amount)));
        insert(family.lineTable, line);
    }
}

void PivotFixture::addPurchaseLine(qint64 id, const QString &goods, const QString &colour, int quantity,
                                   const QString &amount, int direction)
{
    // Several lines can share one purchase id: the header is inserted only when no row with that
    // id exists yet, and its type follows the sign of direction.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM \"purchase\" WHERE \"purchaseid\" = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        qFatal("purchase header %lld: %s", id, qPrintable(q.lastError().text()));
    if (q.value(0).toInt() == 0)
        insert(QStringLiteral("purchase"), {{"purchaseid", id}, {"direction", direction},
                                            {"type", direction > 0 ? "采购" : "采购退货"}});
    // The whole quantity goes into x_1, so quantity and the size total agree.
    insert(QStringLiteral("purchasedetail"), {{"purchaseid", id}, {"goodsid", goods}, {"colorno", colour},
                                              {"x_1", quantity}, {"quantity", quantity},
                                              {"amount", QVariant::fromValue(*Money::parse(amount))}});
}

QStringList PivotFixture::table(const QString &name) const
{
    // Columns are selected in schema order, and each row becomes cells joined by '|'. NULL becomes
    // "-" and money becomes a decimal string, which matches the format the reference rows in the
    // tests produce.
    const schema::Table &t = *schema::accountSet().table(name);
    const SqlDialect &dialect = SqlDialect::of(db);
    QStringList cols;
    for (const schema::Column &c : t.columns)
        cols << SqlDialect::quote(c.name);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(name))))
        qFatal("read %s: %s", qPrintable(name), qPrintable(q.lastError().text()));
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < t.columns.size(); ++i) {
            const QVariant v = dialect.fromDb(q.value(i), t.columns.at(i).type);
            if (v.isNull())
                cells << QStringLiteral("-");
            else if (v.canConvert<Money>() && t.columns.at(i).type == schema::ColumnType::Money)
                cells << v.value<Money>().toDecimalString();
            else
                cells << v.toString();
        }
        out << cells.join(u'|');
    }
    // Sorting makes comparisons independent of the unordered SELECT.
    out.sort();
    return out;
}

int PivotFixture::count(const QString &name) const
{
    // The result is COUNT(*) read from the first row's first value.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + SqlDialect::quote(name));
    q.next();
    return q.value(0).toInt();
}

void PivotFixture::addSizes()
{
    // Each group gets a running No starting at 1, and its sizes are numbered from 1 in list order.
    const QList<std::pair<QString, QStringList>> groups = {{"上衣", {"S", "M", "L", "XL"}}, {"裤子", {"28", "29", "30"}}};
    int no = 0;
    for (const auto &[group, sizes] : groups) {
        insert("Sizegroup", {{"No", QString::number(++no)}, {"SizeGroup", group}});
        for (int i = 0; i < sizes.size(); ++i)
            insert("sizegrooupsize", {{"Sizegroup", group}, {"no", i + 1}, {"size", sizes.at(i)}});
    }
    insert("GoodsType", {{"GoodstypeID", "01"}, {"GoodType", "衬衫"}, {"SizeGroup", "上衣"}});
    // first() holds the sizes of the group that GoodsType "衬衫" names, and last() those of "裤装", so
    // each type's sizes match its size group.
    for (const QString &size : groups.first().second)
        insert("GoodTypesize", {{"goodstype", "衬衫"}, {"size", size}});
    for (const char *goods : {"A001", "S1"})
        insert("货品", {{"goodsid", goods}, {"name", "衬衫"}, {"goodstype", "衬衫"}, {"kind", "自己销"}, {"unit", "件"}});
    insert("GoodsType", {{"GoodstypeID", "02"}, {"GoodType", "裤装"}, {"SizeGroup", "裤子"}});
    for (const QString &size : groups.last().second)
        insert("GoodTypesize", {{"goodstype", "裤装"}, {"size", size}});
    insert("货品", {{"goodsid", "B7"}, {"name", "牛仔裤"}, {"goodstype", "裤装"}, {"kind", "自己销"}, {"unit", "条"}});
}
