/*
 * Restores the account-set template as the database "acct" on the chosen backend, registers it as
 * DataModule's data source with user sa, and connects. It then logs in operator 1 (张三) after
 * inserting that operator's clientright row. insert, exec, column and count all use that
 * connection and end the test process with qFatal on any SQL error. count builds on column, and
 * sizeGroup combines insert, count and column.
 */
#pragma once
// A data module connected to a fresh account set as a logged-in operator, and
// helpers to put rows in and read them back.
#include "engine/data/DataModule.h"
#include "platform/db/SqlDialect.h"
#include "platform/settings/Settings.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestLogin.h"

#include <QSqlError>
#include <QSqlQuery>

namespace masterdata_test {

struct MasterDataSet {
    // fixture is declared before dm, so the server exists before dm and outlives it when both are
    // destroyed.
    testing::Fixture fixture;
    DataModule dm;

    explicit MasterDataSet(const QString &backend = QStringLiteral("sqlite")) : fixture(backend)
    {
        fixture.server().restore(QStringLiteral("acct"), testing::Fixture::templateFile());
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("acct"), {}, QStringLiteral("sa"), {}, {}});
        const db::Result r = dm.connectAccountSet();
        if (!r)
            qFatal("connect: %s", qPrintable(r.message()));
        // The name is set before the clientright row is inserted, and the id 1 below matches that
        // row's clientid.
        dm.session().operatorName = QStringLiteral("张三");
        // The master windows' services run as a logged-in operator.
        insert(QStringLiteral("clientright"), {{"clientid", 1}, {"no", "1"}, {"clientname", "张三"}});
        dm.session().operatorId = 1;
        // Services are constructed from this login, as in *dm.session().loggedIn.
        dm.session().loggedIn = testing::logIn(db(), 1);
    }

    QSqlDatabase db() const { return dm.database(); }

    // Inserts one row; values are converted for their columns.
    void insert(const QString &table, const QVariantMap &values)
    {
        const schema::Table *t = schema::accountSet().table(table);
        QStringList columns, marks;
        QVariantList bound;
        // A QVariantMap iterates in key order, and columns, marks and bound are filled in the same
        // pass, so each placeholder gets its own value.
        for (auto it = values.begin(); it != values.end(); ++it) {
            const schema::Column *c = t->column(it.key());
            if (!c)
                qFatal("no column %s.%s", qPrintable(table), qPrintable(it.key()));
            columns << db::SqlDialect::quote(c->name);
            marks << QStringLiteral("?");
            // Each value is converted for its column's type in the backend's dialect. This lets
            // tests pass plain bools, ints and strings.
            bound << db::SqlDialect::of(db()).toDb(it.value(), c->type);
        }
        QSqlQuery q(db());
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(db::SqlDialect::quote(table), columns.join(u','), marks.join(u',')));
        for (const QVariant &v : bound)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("insert into %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db());
        bool ok = false;
        // With no values the SQL runs unprepared; with values it is prepared and the values are
        // bound in order to the ? marks.
        if (values.isEmpty()) {
            ok = q.exec(sql);  // DDL cannot be prepared on every driver
        } else {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // The values of one column, in the order given.
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        // Only the first result column is read, as text. A query that returns no rows gives an
        // empty list.
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // where is a raw SQL fragment whose ? marks are bound from values, and the table name is
    // quoted. If no row comes back, value(0) gives an empty string and the count is 0.
    int count(const QString &table, const QString &where = {}, const QVariantList &values = {})
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::SqlDialect::quote(table))
                            + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        return column(sql, values).value(0).toInt();
    }

    // A size group with sizes at the given positions, and the sizes in sizeID.
    void sizeGroup(const QString &no, const QString &name, const QStringList &sizes, const QList<int> &positions = {})
    {
        insert(QStringLiteral("Sizegroup"), {{"No", no}, {"SizeGroup", name}});
        for (int i = 0; i < sizes.size(); ++i) {
            if (count(QStringLiteral("sizeID"), QStringLiteral("\"size\" = ?"), {sizes[i]}) == 0) {
                // The new number is the current row count plus one: with six sizes stored, the
                // next one gets 7 as both No and sizeID.
                const int n = count(QStringLiteral("sizeID")) + 1;
                insert(QStringLiteral("sizeID"), {{"No", n}, {"sizeID", n}, {"size", sizes[i]}});
            }
            const int id = column(QStringLiteral("SELECT \"sizeID\" FROM \"sizeID\" WHERE \"size\" = ?"), {sizes[i]}).value(0).toInt();
            insert(QStringLiteral("sizegrooupsize"),
                   {{"Sizegroup", name}, {"no", positions.isEmpty() ? i + 1 : positions[i]}, {"size", sizes[i]}, {"sizeid", id}});
        }
    }
};

}  // namespace masterdata_test
