/*
 * Provides factory helpers that fill DocumentDescription columns, editors and criteria with common
 * defaults. The specialised helpers start from column(), editor() or lookup() and then change only
 * a few fields, so a change to a base helper carries through to them. goodsAndSizes builds the
 * shared goods part of a line grid: goods fields first, then one summed size column for each
 * schema::SizeColumns index.
 */
#include "client/documents/DescriptionParts.h"
#include "schema/SizeColumns.h"

namespace DescriptionParts {

// A width of 0 is the header's default.
D::Column column(const QString &field, const QString &title, int width)
{
    D::Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

D::Column readOnly(const QString &field, const QString &title)
{
    D::Column c = column(field, title);
    // Input::Never keeps the column from ever taking input.
    c.input = D::Column::Input::Never;
    return c;
}

D::Column hidden(const QString &field, const QString &title)
{
    D::Column c = column(field, title);
    c.hidden = true;
    return c;
}

D::Column summed(D::Column c)
{
    // Sets both the footer total and the tint, and keeps every other field of the column passed
    // in.
    c.total = c.tinted = true;
    return c;
}

D::Column listNumber()
{
    // 92 wide; the footer shows its total label under this first column.
    D::Column no = column(QStringLiteral("no"), QStringLiteral("单据号"), 92);
    no.footerText = QStringLiteral("合计");
    return no;
}

QList<D::Column> goodsAndSizes()
{
    D::Column goods = column(QStringLiteral("goodsid"), QStringLiteral("货品编码"));
    goods.footerText = QStringLiteral("合计");
    // Both goods and colour are picked from a list.
    goods.pick = true;
    D::Column colour = column(QStringLiteral("colorno"), QStringLiteral("货品颜色"));
    colour.tinted = colour.pick = true;
    QList<D::Column> cols{goods,
                          readOnly(QStringLiteral("name"), QStringLiteral("货品名称")),
                          readOnly(QStringLiteral("modal"), QStringLiteral("货品型号")),
                          readOnly(QStringLiteral("unit"), QStringLiteral("单位")),
                          colour,
                          hidden(QStringLiteral("boxqty"), QStringLiteral("箱数"))};
    // Size indexes run from 1 to count inclusive. Each size column is named by
    // SizeColumns::name(k), has no title, is 30 wide, and is totalled and marked as a size column.
    for (int k = 1; k <= schema::SizeColumns::count; ++k) {
        D::Column size = column(schema::SizeColumns::name(k), QString(), 30);
        size.total = size.sizeColumn = true;
        cols << size;
    }
    return cols;
}

D::Editor editor(D::Editor::Control control, const QString &label, const QString &field, int row,
                 const QStringList &items)
{
    D::Editor e;
    e.control = control;
    e.label = label;
    e.field = field;
    e.row = row;
    e.items = items;
    return e;
}

D::Editor numberEditor(const QString &label)
{
    // The document number always uses field "no" on editor row 0 and can never be edited.
    D::Editor no = editor(D::Editor::Control::Text, label, QStringLiteral("no"), 0);
    no.alwaysReadOnly = true;
    return no;
}

D::Editor lookup(const QString &label, const QString &field, int row, const QString &dataset,
                 const QString &lookupField, const QString &title)
{
    D::Editor e = editor(D::Editor::Control::Lookup, label, field, row);
    e.dataset = dataset;
    e.lookupField = lookupField;
    e.lookupTitle = title;
    return e;
}

D::Editor warehouseLookup(const QString &label, const QString &field, int row)
{
    // The caller chooses the label, header field and row; the lookup dataset and field are fixed.
    return lookup(label, field, row, QStringLiteral("wwTable112"), QStringLiteral("warehousename"), QStringLiteral("仓库名称"));
}

D::Editor departmentLookup(int row)
{
    return lookup(QStringLiteral("部门名称"), QStringLiteral("department"), row, QStringLiteral("wwTable33"),
                  QStringLiteral("department"), QStringLiteral("部门名称"));
}

D::Editor employeeLookup(int row)
{
    return lookup(QStringLiteral("经 手 人"), QStringLiteral("employee"), row, QStringLiteral("wwTable34"),
                  QStringLiteral("employee"), QStringLiteral("员工名称"));
}

D::Criterion dateRange(const QString &label)
{
    D::Criterion c;
    c.control = D::Criterion::Control::DateRange;
    c.label = label;
    // Every date range uses these two control names, so ListFilter range conditions refer to them,
    // and CriteriaStrip keys its pickers by them.
    c.name = QStringLiteral("wwDBDateTimePicker2");
    c.toName = QStringLiteral("wwDBDateTimePicker3");
    return c;
}

D::Criterion combo(const QString &label, const QString &name, const QStringList &items)
{
    D::Criterion c;
    c.control = D::Criterion::Control::Combo;
    c.label = label;
    c.name = name;
    c.items = items;
    return c;
}

D::Criterion lookupCriterion(const QString &label, const QString &name, const QString &dataset, const QString &field)
{
    D::Criterion c;
    // CriteriaStrip fills a Lookup criterion's items from the given field of every row in dataset.
    c.control = D::Criterion::Control::Lookup;
    c.label = label;
    c.name = name;
    c.dataset = dataset;
    c.field = field;
    return c;
}

QStringList printFooter()
{
    // The "%[name]" placeholders are filled from header fields through the description's
    // placeholders list; the last entry is printed right-aligned.
    return {QStringLiteral("签字："), QStringLiteral("制表：%[madeby]"), QStringLiteral("审核：%[audit]"),
            QStringLiteral("打印日期：%[today]"), QStringLiteral("[QELNA]")};
}

}  // namespace DescriptionParts
