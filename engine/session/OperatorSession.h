#pragma once
// The operator a login proved. Only LoginService::check makes one, after the
// password matched; the services that change data take it instead of an
// operator number from their caller, and read the operator's rights by its
// id inside their own transaction, so a right withdrawn meanwhile counts at
// once.
#include <QString>
#include <optional>

class QDateTime;
class QSqlDatabase;
struct LoginResult;

class OperatorSession;

namespace LoginService {
LoginResult check(const QSqlDatabase &database, const QString &name, const QString &password, const QDateTime &now);
// The set keeper works as the set's administrator (clientid 1): it reaches
// the database with the server's own credentials, so a password would prove
// nothing more. Empty when the set has no administrator.
std::optional<OperatorSession> keeperSession(const QSqlDatabase &database);
}

class OperatorSession {
public:
    int operatorId() const { return m_id; }
    // clientname as stored: audits are signed with it.
    const QString &operatorName() const { return m_name; }

private:
    friend LoginResult LoginService::check(const QSqlDatabase &, const QString &, const QString &, const QDateTime &);
    friend std::optional<OperatorSession> LoginService::keeperSession(const QSqlDatabase &);
    OperatorSession(int id, QString name) : m_id(id), m_name(std::move(name)) {}

    int m_id = 0;
    QString m_name;
};
