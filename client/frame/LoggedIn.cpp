/*
 * Both helpers read the login from the data module's session at the moment they run, so a login or
 * logout between calls changes their answer.
 */
#include "client/frame/LoggedIn.h"

#include "engine/data/DataModule.h"
#include "engine/session/SessionRights.h"
#include "platform/ui/Prompt.h"

#include <QPointer>

namespace LoggedIn {

const OperatorSession *operatorOf(const DataModule *dataModule, QWidget *parent)
{
    if (dataModule && dataModule->session().loggedIn)
        return &*dataModule->session().loggedIn;
    Prompt::info(SessionRights::notLoggedInText(), Prompt::defaultCaption(), parent);
    return nullptr;
}

Dataset::WriteGuard rightGuard(const DataModule *dataModule, const QString &menuId)
{
    // The guard can outlive the data module; the QPointer becomes null when it is destroyed, and
    // the write is then refused like one with nobody logged in.
    QPointer<const DataModule> dm(dataModule);
    return [dm, menuId](Dataset &d, const Dataset::Row *, const Dataset::Row *) -> db::Result {
        if (!dm || !dm->session().loggedIn)
            return db::Result::refused(SessionRights::notLoggedInText());
        return SessionRights::mayUse(d.connection(), *dm->session().loggedIn, menuId);
    };
}

}  // namespace LoggedIn
