/*
 * Gives a line dataset a write guard. For each write, the guard asks DocumentStore whether the
 * line's document can still be written, and returns the first failing result, which fails the
 * write.
 */
#include "client/documents/LineWriteGuard.h"

#include "client/datamodule/Dataset.h"
#include "client/documents/DocumentKind.h"
#include "client/documents/DocumentStore.h"

#include <optional>

namespace LineWriteGuard {

void install(Dataset &lines, const DocumentKind &kind)
{
    // The dataset outlives the window that installs this: keep a copy.
    lines.setWriteGuard([kind](Dataset &d, const Dataset::Row *original, const Dataset::Row *row) -> db::Result {
        // The old and new rows are checked, so moving a line needs both documents writable. A
        // repeated id is checked only once, and a null row or a missing id field is skipped.
        const int link = d.fieldIndex(kind.idField);
        std::optional<qint64> checked;
        for (const Dataset::Row *r : {original, row}) {
            if (!r || link < 0)
                continue;
            const qint64 id = r->value(link).toLongLong();
            if (checked == id)
                continue;
            if (db::Result result = DocumentStore::checkWritable(d.connection(), kind, id); !result)
                return result;
            checked = id;
        }
        return {};
    });
}

}  // namespace LineWriteGuard
