/*
 * Registers each described window with WindowRegistry under its navigation item, using a factory
 * that builds a DocumentWindow over its description.
 */
#include "client/documents/DescribedWindows.h"
#include "client/documents/DocumentWindow.h"
#include "client/frame/WindowRegistry.h"

void registerDescribedWindows(const QList<DescribedWindow> &windows)
{
    for (const DescribedWindow &w : windows) {
        const DocumentDescription *d = w.description;
        // The factory captures the description pointer, so the description must outlive the
        // registry entry.
        WindowRegistry::add({QString::fromLatin1(w.item), d->windowName, w.needsSizeGroups,
                             [d](DataModule *dm, QWidget *parent) -> BusinessWindow * { return new DocumentWindow(*d, dm, parent); }});
    }
}
