#include "platform/db/DbError.h"

#include "platform/log/ErrorLog.h"

#include <QStringList>

namespace db {

ErrorKind classify(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return ErrorKind::None;
    const QString code = error.nativeErrorCode();
    // SQLite extended codes: 1555 primary key, 2067 unique, 1299 not null.
    // PostgreSQL SQLSTATE: 23505 unique violation, 23502 not null violation.
    if (code == u"1555" || code == u"2067" || code == u"23505")
        return ErrorKind::KeyViolation;
    if (code == u"1299" || code == u"23502")
        return ErrorKind::MissingValue;
    // Qt's SQLite driver reports the primary result code (19) for every
    // constraint; the message tells which.
    if (code == u"19") {
        const QString text = error.databaseText();
        if (text.contains(u"UNIQUE constraint failed"))
            return ErrorKind::KeyViolation;
        if (text.contains(u"NOT NULL constraint failed"))
            return ErrorKind::MissingValue;
    }
    return ErrorKind::Other;
}

namespace {

// Another writer holds what this statement needs: SQLite busy or locked,
// PostgreSQL deadlock, lock not available, serialization failure.
bool isContention(const QSqlError &error)
{
    static const QStringList codes{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("261"), QStringLiteral("262"),
                                   QStringLiteral("517"), QStringLiteral("40P01"), QStringLiteral("55P03"),
                                   QStringLiteral("40001")};
    return codes.contains(error.nativeErrorCode());
}

}  // namespace

QString clerkText(const QSqlError &error)
{
    // Qt's SQLite driver files failed steps under ConnectionError too, so the
    // code decides: PostgreSQL class 08, SQLite cannot open / not a database.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(u"08") || code == u"14" || code == u"26" || (code.isEmpty() && error.type() == QSqlError::ConnectionError))
        return QStringLiteral("无法连接数据库，请检查网络或数据库服务器！");
    if (isContention(error))
        return QStringLiteral("数据正被其他用户使用，请稍后再试！");
    switch (classify(error)) {
    case ErrorKind::KeyViolation: return QStringLiteral("关键字重复，请重新输入！");
    case ErrorKind::MissingValue: return QStringLiteral("必须输入的内容不能为空！");
    default: return QStringLiteral("数据库操作失败，详细情况已记入日志！");
    }
}

Result Result::fromSqlError(const QSqlError &error)
{
    Result r = failure(clerkText(error), classify(error));
    r.m_detail = error.text();
    ErrorLog::write(QStringLiteral("database"),
                    QStringLiteral("%1 (code %2)").arg(error.text(), error.nativeErrorCode()));
    return r;
}

}  // namespace db
