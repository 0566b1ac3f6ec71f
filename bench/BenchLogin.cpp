/*
 * Seeds operators who share one password, then logs in as one of them through LoginService,
 * walking the ids in a ring until a check yields a session.
 */
#include "bench/BenchLogin.h"

#include "engine/session/LoginService.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

namespace bench {

namespace {
const QString kPassword = QStringLiteral("bench-1");
QString nameOf(int id) { return QStringLiteral("操作员%1").arg(id); }
}  // namespace

db::Result addOperators(QSqlDatabase d, int count)
{
    // Hashed once and stored for every operator, since all of them share kPassword.
    const QString hash = PasswordHash::hash(kPassword);
    const db::SqlDialect &dialect = db::SqlDialect::of(d);
    QSqlQuery q(d);
    for (int id = 1; id <= count; ++id) {
        q.prepare(QStringLiteral("INSERT INTO \"clientright\" (\"clientid\", \"no\", \"clientname\", \"password\", \"usedflag\", \"unauditflag\") "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        // Both flags are set true, each converted by the dialect into the backend's boolean form.
        for (const QVariant &v : QVariantList{id, QString::number(id), nameOf(id), hash,
                                              dialect.toDb(true, schema::ColumnType::Bool), dialect.toDb(true, schema::ColumnType::Bool)})
            q.addBindValue(v);
        if (!q.exec())
            return db::Result::fromSqlError(q.lastError());
    }
    return {};
}

std::optional<OperatorSession> logIn(QSqlDatabase d, int count, int first)
{
    for (int k = 0; k < count; ++k) {
        // Starts at `first` and wraps: with count 3 and first 2, the ids tried are 2, 3, 1. A
        // count of zero or less tries none and gives nullopt.
        const int id = 1 + (first - 1 + k) % count;
        const LoginResult r = LoginService::check(d, nameOf(id), kPassword);
        if (r.session)
            return r.session;
    }
    return std::nullopt;
}

}  // namespace bench
