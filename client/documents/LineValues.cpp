/*
 * Fills the edit buffer of the line being entered. recompute copies every field into a list, lets
 * the kind's computeLine change it, and writes back only the fields that differ. takeGoods copies
 * the goods fields of one row of the goods dataset into the line.
 */
#include "client/documents/LineValues.h"

#include "client/documents/DocumentDescription.h"
#include "engine/data/Dataset.h"

namespace LineValues {

void recompute(Dataset &lines, const DocumentKind &kind)
{
    // Nothing happens outside edit mode, or for a kind that has no line computation.
    if (!lines.isEditing() || !kind.computeLine)
        return;
    QVariantList line;
    for (int i = 0; i < lines.fieldCount(); ++i)
        line << lines.value(i);
    const QVariantList before = line;
    kind.computeLine(lines.table(), line);
    // The separate null test catches a change between null and a value that the != comparison
    // might count as equal.
    for (int i = 0; i < line.size(); ++i)
        if (line[i] != before[i] || line[i].isNull() != before[i].isNull())
            lines.setValue(i, line[i]);
}

void takeGoods(Dataset &lines, const Dataset &goods, int row, const DocumentDescription &description)
{
    auto value = [&](const QString &field) { return goods.valueAt(row, goods.fieldIndex(field)); };
    for (const char *field : {"goodsid", "name", "modal", "unit", "kind"})
        lines.setValue(QString::fromLatin1(field), value(QString::fromLatin1(field)));
    // The brand goes into the field the description names, and the price is taken only when a
    // goods price field is set.
    lines.setValue(description.lineBrandField, value(QStringLiteral("brand")));
    if (!description.goodsPriceField.isEmpty())
        lines.setValue(QStringLiteral("unitprice"), value(description.goodsPriceField));
}

}  // namespace LineValues
