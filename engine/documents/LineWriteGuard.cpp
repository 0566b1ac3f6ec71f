#include "engine/documents/LineWriteGuard.h"

#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "engine/documents/DocumentKind.h"
#include "engine/documents/DocumentStore.h"
#include "engine/session/SessionRights.h"

#include <QPointer>

#include <optional>

namespace LineWriteGuard {

void install(Dataset &lines, const DocumentKind &kind, const DataModule *dataModule)
{
    // The dataset outlives the window that installs this: keep a copy.
    QPointer<const DataModule> dm(dataModule);
    lines.setWriteGuard([kind, dm](Dataset &d, const Dataset::Row *original, const Dataset::Row *row) -> db::Result {
        // Lines are written as the operator now logged in, whoever that is by then.
        if (!dm || !dm->session().loggedIn)
            return db::Result::refused(SessionRights::notLoggedInText());
        const OperatorSession &by = *dm->session().loggedIn;
        const int link = d.fieldIndex(kind.idField);
        std::optional<qint64> checked;
        for (const Dataset::Row *r : {original, row}) {
            if (!r || link < 0)
                continue;
            const qint64 id = r->value(link).toLongLong();
            if (checked == id)
                continue;
            if (db::Result result = DocumentStore::checkWritable(d.connection(), kind, id, by); !result)
                return result;
            checked = id;
        }
        return {};
    });
}

}  // namespace LineWriteGuard
