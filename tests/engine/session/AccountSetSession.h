#pragma once
// An account set "acct" with operators and rights, the data module
// connected to it through "Zorvik" and no start-up wait.
#include "engine/data/DataModule.h"
#include "engine/session/LoginService.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/SqlDialect.h"
#include "platform/settings/Settings.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestLogin.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace testing {

// Hashing is slow on purpose; each password is hashed once per program.
inline QString hashed(const QString &password) { return hashedPassword(password); }

struct AccountSetSession {
    Fixture fixture;
    DataModule dm;

    explicit AccountSetSession(const QString &backend = QStringLiteral("sqlite")) : fixture(backend)
    {
        Settings settings;
        settings.setValue(QStringLiteral("client/loginwait"), 0);
        settings.sync();
        if (db::Result r = fixture.server().restore(QStringLiteral("acct"), Fixture::templateFile()); !r)
            qFatal("restore: %s", qPrintable(r.message()));
        dm.session().accountNo = QStringLiteral("acct");
        dm.session().accountName = QStringLiteral("示例公司");
        dm.session().accountDate = QStringLiteral("2024/3/1");
    }

    // Connects as the login window would, without its data-source step.
    void connect()
    {
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("acct"), {}, QStringLiteral("sa"), {}, {}});
        if (db::Result r = dm.connectAccountSet(); !r)
            qFatal("connect: %s", qPrintable(r.message()));
    }

    QSqlDatabase db() { return dm.isConnected() ? dm.database() : fixture.connect(QStringLiteral("acct"), QStringLiteral("setup")); }

    void exec(const QString &sql, const QVariantList &binds = {})
    {
        QSqlDatabase d = db();
        QSqlQuery q(d);
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    void addOperator(int id, const QString &name, const QString &password, bool canUnaudit = false)
    {
        const auto &dialect = db::SqlDialect::of(db());
        exec(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\", \"password\", \"usedflag\", \"unauditflag\") VALUES (?, ?, ?, ?, ?, ?)"),
             {id, QString::number(id), name, hashed(password), dialect.toDb(true, schema::ColumnType::Bool),
              dialect.toDb(canUnaudit, schema::ColumnType::Bool)});
    }

    // A null right stores NULL.
    void addRight(int userId, const QString &menuId, const QVariant &right)
    {
        const auto &dialect = db::SqlDialect::of(db());
        exec(QStringLiteral("INSERT INTO \"menu1right\" (\"userid\", \"menuid\", \"menuname\", \"right\") VALUES (?, ?, ?, ?)"),
             {userId, menuId, QStringLiteral("项目"), dialect.toDb(right, schema::ColumnType::Bool)});
    }

    QString storedPassword(const QString &name)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT \"password\" FROM \"clientright\" WHERE \"clientname\" = ?"));
        q.addBindValue(name);
        if (!q.exec() || !q.next())
            qFatal("no operator %s", qPrintable(name));
        return q.value(0).toString();
    }

    // Logs the operator in through the login service, as the login window
    // would, and sets the session values; a failed login ends the test program.
    void logIn(const QString &name, const QString &password)
    {
        const LoginResult r = LoginService::check(dm.database(), name, password);
        if (!r.session)
            qFatal("log in %s: %s", qPrintable(name), qPrintable(r.message));
        Session &s = dm.session();
        s.operatorId = r.operatorId;
        s.operatorName = r.operatorName;
        s.canUnaudit = r.canUnaudit;
        s.loggedIn = r.session;
    }
};

}  // namespace testing
