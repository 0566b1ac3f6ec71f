#pragma once
// The operator a login proved. Only LoginService::check makes one, after the
// password matched; the services that change data take it instead of an
// operator number from their caller, and read the operator's rights by its
// id inside their own transaction, so a right withdrawn meanwhile counts at
// once.
#include <QString>

class QDateTime;
class QSqlDatabase;
struct LoginResult;

namespace LoginService {
LoginResult check(const QSqlDatabase &database, const QString &name, const QString &password, const QDateTime &now);
}

class OperatorSession {
public:
    int operatorId() const { return m_id; }
    // clientname as stored: audits are signed with it.
    const QString &operatorName() const { return m_name; }

private:
    friend LoginResult LoginService::check(const QSqlDatabase &, const QString &, const QString &, const QDateTime &);
    OperatorSession(int id, QString name) : m_id(id), m_name(std::move(name)) {}

    int m_id = 0;
    QString m_name;
};
