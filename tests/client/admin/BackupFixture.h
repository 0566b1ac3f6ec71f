/*
 * Provides one temporary database server per backend with a catalogue and a sample set "acct"
 * created through AccountSets, plus a temporary directory for backup files. Every query helper
 * opens its own named connection, uses it inside an inner block, and closes it by name after the
 * block, so no handle outlives a call. change() builds on exec() and count() to alter two tables
 * in a way the snapshot from rows() can detect.
 */
#pragma once
// An account set "acct" made by setkeeper with its sample documents, and
// what the backup tests ask of it: every table's rows, and small changes
// made through connections that are closed again at once (a connection left
// open would count as another workstation).
#include "engine/session/LoginService.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "schema/Schema.h"
#include "setmanager/AccountSets.h"
#include "tests/support/TestFixture.h"

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace testing {

using TableRows = QMap<QString, QList<QVariantList>>;

struct BackupFixture {
    // Declared before sets because members are built in declaration order, and sets is constructed
    // from fixture.choice().
    Fixture fixture;
    setmanager::AccountSets sets;
    QTemporaryDir files;

    explicit BackupFixture(const QString &backend = QStringLiteral("sqlite")) : fixture(backend), sets(fixture.choice())
    {
        // A failed setup stops the test process at once rather than running tests on a half-made
        // set.
        if (db::Result r = sets.ensureCatalogue(); !r)
            qFatal("catalogue: %s", qPrintable(r.message()));
        setmanager::NewAccountSet set;
        set.code = QStringLiteral("acct");
        set.name = QStringLiteral("示例公司");
        set.adminName = QStringLiteral("老板");
        set.adminPassword = QStringLiteral("secret1");
        set.sample = true;
        if (db::Result r = sets.create(set); !r)
            qFatal("create: %s", qPrintable(r.message()));
    }

    QString file(const QString &name) const { return files.filePath(name); }

    // The administrator setkeeper made, logged in through the login service
    // on a connection that is closed again.
    OperatorSession admin()
    {
        // Filled inside the block so the session survives after the database handle is gone.
        std::optional<OperatorSession> session;
        {
            QSqlDatabase d = fixture.server().open(QStringLiteral("acct"), QStringLiteral("login")).value();
            session = LoginService::check(d, QStringLiteral("老板"), QStringLiteral("secret1")).session;
        }
        // Closed only after the block, once the QSqlDatabase copy has been destroyed.
        fixture.server().close(QStringLiteral("login"));
        if (!session)
            qFatal("the administrator cannot log in");
        return *session;
    }

    TableRows rows()
    {
        TableRows out;
        {
            QSqlDatabase d = fixture.server().open(QStringLiteral("acct"), QStringLiteral("snapshot")).value();
            // One entry per schema table, keyed by table name, so two snapshots compare table by
            // table.
            for (const schema::Table &t : schema::accountSet().tables) {
                QList<QVariantList> rows;
                if (db::Result r = db::RowGateway(d, t).select(&rows); !r)
                    qFatal("%s: %s", qPrintable(t.name), qPrintable(r.message()));
                out.insert(t.name, rows);
            }
        }
        fixture.server().close(QStringLiteral("snapshot"));
        return out;
    }

    int count(const QString &table)
    {
        int n = 0;
        {
            QSqlDatabase d = fixture.server().open(QStringLiteral("acct"), QStringLiteral("count")).value();
            QSqlQuery q(d);
            // Both a failed query and a missing result row stop the test.
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::SqlDialect::quote(table))) || !q.next())
                qFatal("%s: %s", qPrintable(table), qPrintable(q.lastError().text()));
            n = q.value(0).toInt();
        }
        fixture.server().close(QStringLiteral("count"));
        return n;
    }

    // Binds are applied positionally in list order to the "?" placeholders.
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        {
            QSqlDatabase d = fixture.server().open(QStringLiteral("acct"), QStringLiteral("change")).value();
            QSqlQuery q(d);
            q.prepare(sql);
            for (const QVariant &b : binds)
                q.addBindValue(b);
            if (!q.exec())
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        fixture.server().close(QStringLiteral("change"));
    }

    // Changes a document table and an operator, so a restore has something to undo.
    void change(const QString &marker = QStringLiteral("新人"))
    {
        // Empties a sample document table, which the constructor filled; tests check it is
        // non-empty first.
        exec(QStringLiteral("DELETE FROM \"purchasedetail\""));
        // The new id is 90 plus the current row count, so repeated calls get different ids: with 3
        // rows the first call inserts 93, the next 94. The marker tells rounds apart.
        exec(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\") VALUES (?, ?, ?)"),
             {90 + count(QStringLiteral("clientright")), QStringLiteral("x"), marker});
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // WriteOnly truncates an existing file, so the bytes written replace any earlier content.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
    }
};

}  // namespace testing
