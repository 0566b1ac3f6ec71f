#pragma once
// The network step of the server window: find the typed server and see
// whether a PostgreSQL server answers there.
#include "platform/db/DbError.h"
#include "platform/settings/Settings.h"

#include <QString>

namespace setmanager {

class ServerProbe {
public:
    virtual ~ServerProbe();
    // The first address of the name, or an empty string when it cannot be resolved.
    virtual QString resolve(const QString &name);
    // Opens a test connection to the server at that address.
    virtual db::Result connect(const ServerChoice &choice, const QString &address);
};

}  // namespace setmanager
