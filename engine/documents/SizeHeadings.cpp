/*
 * Produces the titles for the size columns from the size tables. When no goods is chosen, each
 * column stacks one line per size group holding that group's size at the column's position.
 * Otherwise the sizes of one goods' type are listed in their set order. widestGroup tells how many
 * columns any group fills. Every call runs one cached statement, reads it through and finishes it.
 */
#include "engine/documents/SizeHeadings.h"

#include "platform/db/StatementCache.h"

#include <QMap>
#include <QSqlQuery>

namespace {

}  // namespace

db::Result SizeHeadings::stackedTitles(const QSqlDatabase &database, QStringList *titles, int *groups)
{
    // Every group, also one without sizes, takes a line.
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database,
                       QStringLiteral("SELECT g.\"SizeGroup\", s.\"no\", s.\"size\" FROM \"Sizegroup\" g "
                                      "LEFT JOIN \"sizegrooupsize\" s ON s.\"Sizegroup\" = g.\"SizeGroup\" "
                                      "ORDER BY g.\"SizeGroup\", s.\"size\""),
                       {});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    QList<QStringList> lines;  // per group, eight sizes
    QString group;
    bool first = true;
    while (q->next()) {
        const QString g = q->value(0).toString();
        // first makes sure the first row opens a line even when its group key equals the empty
        // starting value.
        if (first || g != group) {
            // Each group starts as Columns single blanks, so positions the group lacks still take
            // a line in every title.
            lines << QStringList(Columns, QStringLiteral(" "));
            group = g;
            first = false;
        }
        const int k = q->value(1).toInt();
        // A group without sizes comes back from the left join as one row with a null position and
        // stays all blank. Positions outside 1..Columns are dropped.
        if (!q->value(1).isNull() && k >= 1 && k <= Columns)
            lines.last()[k - 1] = q->value(2).toString();
    }
    q->finish();
    titles->clear();
    // Example: group A has S at 1 and M at 2, and group B has no sizes. Title 0 is "S\n " and
    // title 1 is "M\n ".
    for (int k = 0; k < Columns; ++k) {
        QStringList column;
        for (const QStringList &l : std::as_const(lines))
            column << l.at(k);
        *titles << column.join(u'\n');
    }
    *groups = lines.size();
    return {};
}

db::Result SizeHeadings::goodsSizes(const QSqlDatabase &database, const QString &goodsId, QStringList *sizes)
{
    sizes->clear();
    // An empty goods id gives an empty list without a query.
    if (goodsId.isEmpty())
        return {};
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database,
                       QStringLiteral("SELECT t.\"size\" FROM \"货品\" g "
                                      "JOIN \"GoodsType\" gt ON gt.\"GoodType\" = g.\"goodstype\" "
                                      "JOIN \"GoodTypesize\" t ON t.\"goodstype\" = gt.\"GoodType\" "
                                      "WHERE g.\"goodsid\" = ? ORDER BY t.\"seq\""),
                       {goodsId});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    while (q->next())
        *sizes << q->value(0).toString();
    q->finish();
    return {};
}

db::Result SizeHeadings::widestGroup(const QSqlDatabase &database, int *sizes)
{
    const db::Expected<QSqlQuery *> ran = db::StatementCache::run(database, QStringLiteral("SELECT MAX(\"no\") FROM \"sizegrooupsize\""), {});
    if (!ran)
        return ran.result();
    QSqlQuery *q = *ran;
    *sizes = q->next() && !q->value(0).isNull() ? qBound(0, q->value(0).toInt(), Columns) : 0;
    q->finish();
    return {};
}
