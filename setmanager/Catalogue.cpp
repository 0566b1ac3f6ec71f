#include "setmanager/Catalogue.h"

#include "platform/db/BackupFile.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "setmanager/Messages.h"
#include "setmanager/ServerConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace setmanager {

using schema::ColumnType;

bool Catalogue::exists()
{
    return m_server.exists(databaseName());
}

db::Result Catalogue::ensure(const QString &catalogueFile)
{
    if (exists())
        return {};
    if (catalogueFile.isEmpty() || !QFileInfo(catalogueFile).isFile())
        return db::Result::failure(msg::catalogueFileMissing());
    const schema::Database *layout = nullptr;
    if (db::Result r = db::checkBackupFile(catalogueFile, &layout); !r)
        return r;
    if (layout != &schema::catalogue())
        return db::Result::failure(msg::catalogueFileMissing());
    // Another program may be making it at this moment; theirs is as good.
    const db::Result r = m_server.createFrom(databaseName(), catalogueFile);
    if (!r && r.kind() == db::ErrorKind::KeyViolation && exists())
        return {};
    return r;
}

QList<AccountRow> Catalogue::rows(db::Result *error)
{
    QList<AccountRow> out;
    if (error) *error = {};
    if (!exists())
        return out;
    ServerConnection c(m_server, databaseName());
    if (!c.isOpen()) {
        if (error) *error = c.result();
        return out;
    }
    const auto &dialect = db::SqlDialect::of(c.db());
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("SELECT \"accountid\", \"accountno\", \"accountname\", \"begindate\" FROM \"account\" ORDER BY \"accountid\""))) {
        if (error) *error = db::Result::fromSqlError(q.lastError());
        return out;
    }
    while (q.next()) {
        AccountRow row;
        row.id = q.value(0).toLongLong();
        row.code = q.value(1).toString();
        row.name = q.value(2).toString();
        row.created = dialect.fromDb(q.value(3), ColumnType::DateTime).toDateTime();
        out << row;
    }
    return out;
}

std::optional<AccountRow> Catalogue::find(const QString &code, db::Result *error)
{
    const QList<AccountRow> all = rows(error);
    for (const AccountRow &row : all)
        if (row.code.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return row;
    return std::nullopt;
}

db::Result Catalogue::insert(const QString &code, const QString &name)
{
    ServerConnection c(m_server, databaseName());
    if (!c.isOpen())
        return c.result();
    QSqlDatabase d = c.db();
    const auto &dialect = db::SqlDialect::of(d);
    // Outlives the transaction: PostgreSQL cannot free a statement inside an aborted one.
    QSqlQuery q(d);
    db::TransactionGuard tx(d);
    if (db::Result r = tx.lockTable(QStringLiteral("account")); !r)
        return r;
    // Read under the lock, so two workstations never take the same number or code.
    if (!q.exec(QStringLiteral("SELECT \"accountno\", \"accountid\" FROM \"account\"")))
        return db::Result::fromSqlError(q.lastError());
    qint64 next = 1;
    while (q.next()) {
        if (q.value(0).toString().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return db::Result::failure(msg::codeDuplicate(), db::ErrorKind::KeyViolation);
        next = std::max(next, q.value(1).toLongLong() + 1);
    }
    q.prepare(QStringLiteral("INSERT INTO \"account\" (\"accountid\", \"accountno\", \"accountname\") VALUES (?, ?, ?)"));
    q.addBindValue(dialect.toDb(next, ColumnType::Integer));
    q.addBindValue(code);
    q.addBindValue(name);
    if (!q.exec())
        return db::Result::fromSqlError(q.lastError());
    if (db::Result r = tx.commit(); !r)
        return r;
    return {};
}

db::Result Catalogue::remove(const QString &code)
{
    db::Result error;
    const std::optional<AccountRow> row = find(code, &error);
    if (!error)
        return error;
    if (!row)
        return db::Result::failure(msg::noSuchAccountSet());
    ServerConnection c(m_server, databaseName());
    if (!c.isOpen())
        return c.result();
    QSqlDatabase d = c.db();
    QSqlQuery q(d);
    q.prepare(QStringLiteral("DELETE FROM \"account\" WHERE \"accountid\" = ?"));
    q.addBindValue(db::SqlDialect::of(d).toDb(row->id, ColumnType::Integer));
    if (!q.exec())
        return db::Result::fromSqlError(q.lastError());
    return {};
}

QString Catalogue::codeProblem(const QString &code)
{
    if (code.trimmed().isEmpty())
        return msg::codeEmpty();
    // ASCII only: the code is also the database's name.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z][A-Za-z]*[0-9]*\\z"));
    if (code.size() < 3 || code.size() > 10 || !rule.match(code).hasMatch())
        return msg::codeRule();
    return {};
}

}  // namespace setmanager
