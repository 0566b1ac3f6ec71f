#pragma once
// The pieces the document descriptions are built from: grid columns, header
// editors, criteria, the goods line over the sizes and the print footer.
// Each kind's file puts its own values into them.
#include "client/documents/DocumentDescription.h"

namespace DescriptionParts {

using D = DocumentDescription;

D::Column column(const QString &field, const QString &title, int width = 0);
D::Column readOnly(const QString &field, const QString &title);
D::Column hidden(const QString &field, const QString &title);
// A column with a footer sum, tinted.
D::Column summed(D::Column c);
// "单据号" with the footer text "合计".
D::Column listNumber();

// goodsid .. colorno, the hidden box count and the eight size columns.
QList<D::Column> goodsAndSizes();

D::Editor editor(D::Editor::Control control, const QString &label, const QString &field, int row,
                 const QStringList &items = {});
D::Editor numberEditor(const QString &label);
D::Editor lookup(const QString &label, const QString &field, int row, const QString &dataset,
                 const QString &lookupField, const QString &title);
D::Editor warehouseLookup(const QString &label, const QString &field, int row);
D::Editor departmentLookup(int row);
D::Editor employeeLookup(int row);

D::Criterion dateRange(const QString &label);
D::Criterion combo(const QString &label, const QString &name, const QStringList &items);
D::Criterion lookupCriterion(const QString &label, const QString &name, const QString &dataset, const QString &field);

// "签字：" "制表：%[madeby]" "审核：%[audit]" "打印日期：%[today]" "[QELNA]".
QStringList printFooter();

}  // namespace DescriptionParts
