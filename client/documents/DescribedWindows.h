#pragma once
// Registers document windows that are nothing but a description: each
// navigation item opens one DocumentWindow over its description.
#include "client/documents/DocumentDescription.h"

#include <QList>

struct DescribedWindow {
    const char *item;
    const DocumentDescription *description;
    bool needsSizeGroups;  // opens only once size groups exist
};

void registerDescribedWindows(const QList<DescribedWindow> &windows);
