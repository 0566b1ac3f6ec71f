/*
 * Describes the four report families as data. Each one is a function-local static that make builds
 * on its first use, and byName finds a family by its command-line name. Profit reads the same
 * header and line tables as sales and fills the same stages 1 and 2. It differs in its stage 3
 * (crossreport), its result brand column ("band") and its having a cost step.
 */
#include "engine/reports/PivotFamily.h"

namespace {
// The arguments follow the field order of PivotFamily. The text arguments are Latin-1 literals,
// and the criteria list is moved in.
PivotFamily make(PivotFamily::Kind kind, const char *name, const char *header, const char *lines, const char *key,
                 const char *s1, const char *s2, const char *s3, const char *stageKey, bool amount,
                 const char *brand, QStringList criteria)
{
    PivotFamily f;
    f.kind = kind;
    f.name = QString::fromLatin1(name);
    f.headerTable = QString::fromLatin1(header);
    f.lineTable = QString::fromLatin1(lines);
    f.headerKey = QString::fromLatin1(key);
    f.stage1 = QString::fromLatin1(s1);
    f.stage2 = QString::fromLatin1(s2);
    f.stage3 = QString::fromLatin1(s3);
    f.stageKey = QString::fromLatin1(stageKey);
    f.hasAmount = amount;
    f.resultBrand = QString::fromLatin1(brand);
    f.headerCriteria = std::move(criteria);
    return f;
}
}  // namespace

const PivotFamily &PivotFamily::inventory()
{
    // Inventory carries no amount into the stages, and its stage key (stockbalanceid) differs from
    // its header key. Its only criteria are warehouse and type, so it has no partner column.
    static const PivotFamily f = make(Kind::Inventory, "inventory", "stock", "stockdetail", "stockid", "temp1", "temp2",
                                      "stockdetailtemp3", "stockbalanceid", false, "brand", {"warehouse", "type"});
    return f;
}

const PivotFamily &PivotFamily::sales()
{
    static const PivotFamily f = make(Kind::Sales, "sales", "sales", "salesdetail", "salesid", "stemp1", "stemp2",
                                      "stemp3", "salesid", true, "brand",
                                      {"department", "customer", "type", "employee"});
    return f;
}

const PivotFamily &PivotFamily::purchase()
{
    static const PivotFamily f = make(Kind::Purchase, "purchase", "purchase", "purchasedetail", "purchaseid", "ptemp1",
                                      "ptemp2", "ptemp3", "purchaseid", true, "brand",
                                      {"department", "supplier", "type", "employee"});
    return f;
}

const PivotFamily &PivotFamily::profit()
{
    // The stages here are stemp1 and stemp2, the same as for sales, which is why holdWorkTables
    // locks them in one order for every family.
    static const PivotFamily f = make(Kind::Profit, "profit", "sales", "salesdetail", "salesid", "stemp1", "stemp2",
                                      "crossreport", "salesid", true, "band",
                                      {"department", "customer", "type", "employee"});
    return f;
}

const PivotFamily *PivotFamily::byName(const QString &name)
{
    // The search is case-sensitive over the four families, and any other name gives nullptr.
    for (const PivotFamily *f : {&inventory(), &sales(), &purchase(), &profit()})
        if (f->name == name)
            return f;
    return nullptr;
}
