/*
 * Makes sure each data module has one notice object, which shows every failed posting as an info
 * box when the dataset declared it and as an error box otherwise.
 */
#include "client/frame/DataNotices.h"

#include "engine/data/DataModule.h"
#include "platform/ui/Prompt.h"

void DataNotices::attach(DataModule *dm)
{
    // Only direct children are searched; the object is a child of the data module, so it is
    // deleted with it.
    if (dm && !dm->findChild<DataNotices *>(QString(), Qt::FindDirectChildrenOnly))
        new DataNotices(dm);
}

DataNotices::DataNotices(DataModule *dm) : QObject(dm)
{
    connect(dm, &DataModule::postFailed, this, [](const QString &, const QString &text, bool declared) {
        if (declared)
            Prompt::info(text);
        else
            Prompt::error(text);
    });
}
