/*
 * Tracks, for one window, which datasets it opened itself, so that close() (or the destructor)
 * closes exactly those, newest first.
 */
#include "client/frame/DatasetScope.h"

#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "platform/ui/Prompt.h"

bool DatasetScope::open(Dataset *dataset, QWidget *window)
{
    if (!dataset)
        return false;
    if (dataset->isOpen())
        return true;
    // A failed open shows the result's message over the window and records nothing.
    if (const db::Result r = dataset->open(); !r) {
        Prompt::error(r.message(), window);
        return false;
    }
    // A dataset that was already open is never recorded, so close() leaves it open.
    m_opened << dataset;
    return true;
}

bool DatasetScope::open(DataModule *dm, const QString &name, QWidget *window)
{
    return dm && open(dm->dataset(name), window);
}

void DatasetScope::close()
{
    // Details first: they follow their masters.
    while (!m_opened.isEmpty()) {
        QPointer<Dataset> ds = m_opened.takeLast();
        // A dataset deleted in the meantime leaves a null pointer, which is skipped.
        if (!ds)
            continue;
        ds->close();
    }
}

bool DatasetScope::opened(const Dataset *dataset) const
{
    for (const QPointer<Dataset> &ds : m_opened)
        if (ds == dataset)
            return true;
    return false;
}
