/*
 * Resolves a typed host name to its first address and checks that a PostgreSQL server answers
 * there. The caller's settings choice is copied, with the backend forced to postgres and the host
 * replaced by that address.
 */
#include "setmanager/ServerProbe.h"

#include "platform/db/DbServer.h"

#include <QHostAddress>
#include <QHostInfo>

namespace setmanager {

ServerProbe::~ServerProbe() = default;

QString ServerProbe::resolve(const QString &name)
{
    const QHostInfo info = QHostInfo::fromName(name);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        return {};
    return info.addresses().first().toString();
}

db::Result ServerProbe::connect(const ServerChoice &choice, const QString &address)
{
    // A copy, so the caller's choice keeps the typed name as its host.
    ServerChoice probe = choice;
    probe.backend = QStringLiteral("postgres");
    probe.host = address;
    return db::DbServer::fromChoice(probe)->ping();
}

}  // namespace setmanager
