#pragma once
// The catalogue database "system" and its table account: one row per
// account set. Codes are unique whatever their letter case.
#include "platform/db/DbServer.h"
#include "platform/db/Expected.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace setmanager {

struct AccountRow {
    qint64 id = 0;
    QString code;
    QString name;
    QDateTime created;
};

class Catalogue {
public:
    static QString databaseName() { return QStringLiteral("system"); }

    explicit Catalogue(db::DbServer &server) : m_server(server) {}

    bool exists();
    // Creates the catalogue from the shipped file when the server lacks it.
    db::Result ensure(const QString &catalogueFile);
    // The rows in accountid order; none while the catalogue is missing.
    db::Expected<QList<AccountRow>> rows();
    db::Expected<std::optional<AccountRow>> find(const QString &code);
    // Appends a row numbered max(accountid) + 1; refuses a code that is
    // already listed in any letter case.
    db::Result insert(const QString &code, const QString &name);
    db::Result remove(const QString &code);

    // The message for the first rule the code breaks, or an empty string:
    // 3 to 10 characters, a letter, then letters, then digits.
    static QString codeProblem(const QString &code);

private:
    db::DbServer &m_server;
};

}  // namespace setmanager
