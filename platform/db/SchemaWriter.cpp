#include "platform/db/SchemaWriter.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {
Result failed(const QSqlQuery &q, const QString &what)
{
    return Result::failure(what + QStringLiteral(": ") + q.lastError().text(), classify(q.lastError()));
}
}  // namespace

Result createTables(QSqlDatabase database, const schema::Database &layout, bool withSeeds)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    TransactionGuard tx(database);
    if (!tx.isActive())
        return Result::fromSqlError(tx.error());
    QSqlQuery q(database);
    for (const schema::Table &t : layout.tables)
        for (const QString &statement : dialect.createTableStatements(t))
            if (!q.exec(statement))
                return failed(q, t.name);
    if (withSeeds) {
        for (const schema::SeedRow &row : layout.seeds) {
            const schema::Table *t = layout.table(row.table);
            QStringList cols, marks;
            for (int i = 0; i < row.values.size(); ++i) {
                cols << SqlDialect::quote(t->columns[i].name);
                marks << QStringLiteral("?");
            }
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(SqlDialect::quote(t->name), cols.join(u','), marks.join(u',')));
            for (int i = 0; i < row.values.size(); ++i)
                q.addBindValue(dialect.toDb(row.values[i], t->columns[i].type));
            if (!q.exec())
                return failed(q, t->name);
        }
    }
    if (!tx.commit())
        return Result::fromSqlError(tx.error());
    return {};
}

Result copyRows(QSqlDatabase source, QSqlDatabase target, const schema::Database &layout)
{
    const SqlDialect &from = SqlDialect::of(source);
    const SqlDialect &to = SqlDialect::of(target);
    TransactionGuard tx(target);
    if (!tx.isActive())
        return Result::fromSqlError(tx.error());
    for (const schema::Table &t : layout.tables) {
        QStringList cols, marks;
        for (const schema::Column &c : t.columns) {
            cols << SqlDialect::quote(c.name);
            marks << QStringLiteral("?");
        }
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(t.name))))
            return failed(read, t.name);
        QSqlQuery write(target);
        if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(SqlDialect::quote(t.name), cols.join(u','), marks.join(u','))))
            return failed(write, t.name);
        while (read.next()) {
            for (int i = 0; i < t.columns.size(); ++i)
                write.bindValue(i, to.toDb(from.fromDb(read.value(i), t.columns[i].type), t.columns[i].type));
            if (!write.exec())
                return failed(write, t.name);
        }
        if (read.lastError().isValid())
            return failed(read, t.name);
        for (const QString &statement : to.resetNumbering(t))
            if (!write.exec(statement))
                return failed(write, t.name);
    }
    if (!tx.commit())
        return Result::fromSqlError(tx.error());
    return {};
}

const schema::Database *layoutOf(QSqlDatabase database)
{
    const QStringList live = SqlDialect::of(database).liveTables(database);
    if (live.contains(QStringLiteral("account")) && !live.contains(QStringLiteral("controlno")))
        return &schema::catalogue();
    if (live.contains(QStringLiteral("controlno")))
        return &schema::accountSet();
    return nullptr;
}

Result checkLayout(QSqlDatabase database, const schema::Database &layout)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    for (const schema::Table &t : layout.tables) {
        const QStringList live = dialect.liveColumns(database, t.name);
        if (live.isEmpty())
            return Result::failure(QStringLiteral("table %1 is missing").arg(t.name));
        if (live.size() < t.columns.size())
            return Result::failure(QStringLiteral("table %1 lacks columns").arg(t.name));
        for (int i = 0; i < t.columns.size(); ++i)
            if (live[i].compare(t.columns[i].name, Qt::CaseInsensitive) != 0)
                return Result::failure(QStringLiteral("table %1: column %2 is not %3").arg(t.name).arg(i).arg(t.columns[i].name));
    }
    return {};
}

}  // namespace db
