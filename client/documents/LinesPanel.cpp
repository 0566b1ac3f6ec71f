/*
 * Chooses a document's lines panel and its datasets. A description that sets linesPanel supplies
 * its own; otherwise the goods panel is used with the goods pick and colour datasets.
 */
#include "client/documents/LinesPanel.h"

#include "client/documents/GoodsLinesPanel.h"

namespace LinesPanels {

QStringList datasetsOf(const DocumentDescription &description)
{
    if (description.linesPanel)
        return description.linesDatasets;
    // The goods pick and the goods' colours.
    return {QStringLiteral("wwTable15"), QStringLiteral("wwTable7")};
}

LinesPanel *create(const DocumentDescription &description, DataModule *dm, QWidget *parent)
{
    if (description.linesPanel)
        return description.linesPanel(description, dm, parent);
    return new GoodsLinesPanel(description, dm, parent);
}

}  // namespace LinesPanels
