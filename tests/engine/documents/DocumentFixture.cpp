/*
 * Builds a throwaway account set for document tests and provides helpers to read and write its
 * tables. The constructor seeds reference data: size groups and their sizes, goods types, goods
 * and colours, a supplier, a department, an employee, warehouses and two operators. Every insert
 * and select looks up column names through the schema and converts values through the database's
 * SqlDialect, so the same helpers work on each backend. Any failed lookup or query aborts the test
 * run through qFatal instead of returning an error. saveDocument chains DocumentStore calls into
 * one step: start a draft, write its lines, then save the header.
 */
#include "tests/engine/documents/DocumentFixture.h"

#include "engine/documents/DocumentKind.h"
#include "engine/documents/DocumentStore.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "tests/support/TestLogin.h"
#include "schema/Schema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

using db::SqlDialect;

// The apostrophe in the supplier name reaches the database only as a bound value, never spliced
// into SQL text.
const QString DocumentFixture::Supplier = QStringLiteral("厂'甲");
const QString DocumentFixture::Department = QStringLiteral("采购部");
const QString DocumentFixture::Employee = QStringLiteral("张三");
const QString DocumentFixture::Warehouse = QStringLiteral("总仓");
const QString DocumentFixture::AuditorName = QStringLiteral("王五");
const QString DocumentFixture::ClerkName = QStringLiteral("赵六");

namespace {

// Aborts on an unknown table, so callers can use the returned reference without a null check.
const schema::Table &tableOf(const QString &name)
{
    const schema::Table *t = schema::accountSet().table(name);
    if (!t)
        qFatal("no table %s", qPrintable(name));
    return *t;
}

// Returns the schema's own spelling of the column, which is what gets quoted into SQL; an unknown
// field aborts.
QString column(const schema::Table &t, const QString &field)
{
    const int i = t.columnIndex(field);
    if (i < 0)
        qFatal("%s has no column %s", qPrintable(t.name), qPrintable(field));
    return t.columns.at(i).name;
}

// Does not check columnIndex itself; callers run column() on the same field first, which has
// already aborted on a bad name.
QVariant bind(QSqlDatabase db, const schema::Table &t, const QString &field, const QVariant &v)
{
    return SqlDialect::of(db).toDb(v, t.columns.at(t.columnIndex(field)).type);
}

// Reports both the SQL text and the driver error before aborting.
void run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s: %s", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

// Strings are raw UTF-8, and price is decimal text that line() parses with Money::parse.
struct Goods {
    const char *id, *name, *modal, *type, *price;
};
// line() relies on this order: index 0 is A001 and index 1 is B002.
const Goods kGoods[] = {{"A001", "圆领T恤", "T-01", "T恤", "10.50"}, {"B002", "童装套衫", "K-02", "童衫", "20.00"}};

}  // namespace

// Each table is filled after the rows it names, so size groups come before goods types, types
// before goods, and goods before colours.
DocumentFixture::DocumentFixture(const QString &backend, const QString &database) : fixture(backend)
{
    db = fixture.accountSet(database);
    // sizeid is the 1-based position in these lists: three sizes in the small group, eight in the
    // large one.
    const QStringList small{"S", "M", "L"};
    const QStringList large{"90", "100", "110", "120", "130", "140", "150", "160"};
    const QList<std::pair<QString, QStringList>> groups{{"上衣", small}, {"童装", large}};
    int groupNo = 0;
    for (const auto &[group, sizes] : groups) {
        insert("Sizegroup", {{"No", QString::number(++groupNo)}, {"SizeGroup", group}});
        for (int i = 0; i < sizes.size(); ++i)
            insert("sizegrooupsize", {{"Sizegroup", group}, {"no", i + 1}, {"size", sizes[i]}, {"sizeid", i + 1}});
    }
    const QList<std::pair<QString, QString>> types{{"T恤", "上衣"}, {"童衫", "童装"}};
    for (const auto &[type, group] : types) {
        insert("GoodsType", {{"GoodstypeID", type}, {"GoodType", type}, {"SizeGroup", group}});
        // Reuses the group's own size list, so each type's size rows match its group's rows one
        // for one.
        const QStringList &sizes = group == u"上衣" ? small : large;
        for (int i = 0; i < sizes.size(); ++i)
            insert("GoodTypesize", {{"goodstype", type}, {"sizeid", i + 1}, {"size", sizes[i]}});
    }
    for (const Goods &g : kGoods)
        insert("货品", {{"goodsid", g.id}, {"name", QString::fromUtf8(g.name)}, {"modal", g.modal},
                        {"goodstype", QString::fromUtf8(g.type)}, {"brand", "雅"}, {"kind", "自己销"},
                        {"unit", "件"}, {"parchasedprice", g.price}, {"retailprice", "30.00"}});
    // A stopped goods row with no prices or model, for tests that deal with stopped goods.
    insert("货品", {{"goodsid", "Z009"}, {"name", "停用货品"}, {"goodstype", "T恤"}, {"kind", "自己销"},
                    {"unit", "件"}, {"stopflag", true}});
    insert("货品颜色", {{"goodsid", "A001"}, {"colorNo", "01"}, {"color", "红"}});
    insert("货品颜色", {{"goodsid", "A001"}, {"colorNo", "02"}, {"color", "蓝"}});
    insert("货品颜色", {{"goodsid", "B002"}, {"colorNo", "01"}, {"color", "白"}});
    insert("供应商", {{"code", "S1"}, {"suppier", Supplier}});
    insert("部门", {{"code", "D1"}, {"department", Department}});
    insert("员工", {{"code", "E1"}, {"employee", Employee}, {"department", Department}});
    insert("仓库", {{"code", "W1"}, {"warehousename", Warehouse}});
    insert("仓库", {{"code", "W2"}, {"warehousename", "分仓"}});
    // Operators: one who may cancel audits, one who may not.
    insert("clientright", {{"clientid", 1}, {"no", "1"}, {"clientname", AuditorName}, {"unauditflag", true}});
    insert("clientright", {{"clientid", 2}, {"no", "2"}, {"clientname", ClerkName}, {"unauditflag", false}});
}

// Logs in as client 1 on first use and returns the same cached session after that.
const OperatorSession &DocumentFixture::auditor()
{
    if (!m_auditor)
        m_auditor = testing::logIn(db, 1);
    return *m_auditor;
}

// Same lazy, cached login, here as client 2, whose unauditflag is false.
const OperatorSession &DocumentFixture::clerk()
{
    if (!m_clerk)
        m_clerk = testing::logIn(db, 2);
    return *m_clerk;
}

// Both loops walk the same QVariantMap in key order, so each placeholder lines up with its bound
// value.
void DocumentFixture::insert(QSqlDatabase db, const QString &table, const QVariantMap &values)
{
    const schema::Table &t = tableOf(table);
    QStringList cols, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << SqlDialect::quote(column(t, it.key()));
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlDialect::quote(t.name), cols.join(u','), marks.join(u',')));
    for (auto it = values.begin(); it != values.end(); ++it)
        q.addBindValue(bind(db, t, it.key(), it.value()));
    run(q);
}

// Selects every schema column in schema order, so index i of a row matches t.columns[i]. An empty
// field reads the whole table. Ordering by the primary key keeps results stable between backends.
QList<QVariantList> DocumentFixture::rows(const QString &table, const QString &field, const QVariant &value) const
{
    const schema::Table &t = tableOf(table);
    QStringList cols;
    for (const schema::Column &c : t.columns)
        cols << SqlDialect::quote(c.name);
    QStringList key;
    for (const QString &k : t.primaryKey)
        key << SqlDialect::quote(k);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(t.name));
    if (!field.isEmpty())
        sql += QStringLiteral(" WHERE %1 = ?").arg(SqlDialect::quote(column(t, field)));
    if (!key.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + key.join(u',');
    QSqlQuery q(db);
    q.prepare(sql);
    if (!field.isEmpty())
        q.addBindValue(bind(db, t, field, value));
    run(q);
    QList<QVariantList> out;
    const SqlDialect &dialect = SqlDialect::of(db);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < t.columns.size(); ++i)
            row << dialect.fromDb(q.value(i), t.columns.at(i).type);
        out << row;
    }
    return out;
}

// Returns an invalid QVariant when no row matches; when several rows match, the first in
// primary-key order wins.
QVariant DocumentFixture::value(const QString &table, const QString &col, const QString &field, const QVariant &key) const
{
    const QList<QVariantList> r = rows(table, field, key);
    if (r.isEmpty())
        return {};
    return r.first().at(tableOf(table).columnIndex(col));
}

// Passes an empty field, so rows() adds no WHERE clause.
int DocumentFixture::count(const QString &table) const { return rows(table, {}, {}).size(); }

int DocumentFixture::count(const QString &table, const QString &field, const QVariant &v) const
{
    return rows(table, field, v).size();
}

// Requires controlno to hold at least one row, and reads only the first.
qint64 DocumentFixture::counter(const QString &col) const
{
    return rows(QStringLiteral("controlno"), {}, {}).first().at(tableOf(QStringLiteral("controlno")).columnIndex(col)).toLongLong();
}

// Has no WHERE clause, so it sets every controlno row. col is quoted as given without a schema
// lookup, and v is bound without dialect conversion.
void DocumentFixture::setCounter(const QString &col, qint64 v)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE \"controlno\" SET %1 = ?").arg(SqlDialect::quote(col)));
    q.addBindValue(v);
    run(q);
}

// The date and the names are fixed, so saved headers can be compared against known values.
QVariantMap DocumentFixture::header(const QString &type)
{
    return {{"type", type},
            {"date", QDateTime(QDate(2004, 2, 1), QTime(0, 0))},
            {"supplier", Supplier},
            {"department", Department},
            {"employee", Employee},
            {"demo", "首批"}};
}

// Any goods other than B002 takes A001's name, model and price. Example: A001 with sizes {1,2,3}
// sets x_1=1, x_2=2, x_3=3, quantity 6 and amount 10.50×6 = 63.00.
QVariantMap DocumentFixture::line(const QString &goods, const QString &colour, const QList<int> &sizes)
{
    const Goods *g = goods == u"B002" ? &kGoods[1] : &kGoods[0];
    QVariantMap m{{"goodsid", goods}, {"colorno", colour}, {"name", QString::fromUtf8(g->name)},
                  {"modal", g->modal}, {"unit", "件"}, {"brand", "雅"}, {"kind", "自己销"}, {"sizeindex", 8},
                  {"unitprice", g->price}};
    qint64 quantity = 0;
    for (int k = 0; k < sizes.size(); ++k) {
        m.insert(QStringLiteral("x_%1").arg(k + 1), sizes[k]);
        quantity += sizes[k];
    }
    m.insert("quantity", quantity);
    m.insert("amount", QVariant::fromValue(*Money::parse(QString::fromLatin1(g->price)) * quantity));
    return m;
}

// Lines are inserted between starting the draft and saving it. Each line is tagged with the draft
// id in kind.idField. The id returned is the one reported by save, not the draft id.
qint64 DocumentFixture::saveDocument(QSqlDatabase db, const OperatorSession &by, const DocumentKind &kind,
                                     const QList<QVariantMap> &lines, const QVariantMap &header)
{
    qint64 draft = 0;
    if (const db::Result r = DocumentStore::startDraft(db, kind, by, &draft); !r)
        qFatal("draft: %s", qPrintable(r.message()));
    // l is taken by value, so adding the draft id leaves the caller's maps unchanged.
    for (QVariantMap l : lines) {
        l.insert(kind.idField, draft);
        insert(db, kind.lineTable, l);
    }
    DocumentStore::Saved saved;
    if (const db::Result r = DocumentStore::save(db, kind, draft, by, header, &saved); !r)
        qFatal("save: %s", qPrintable(r.message()));
    return saved.id;
}
