#pragma once
// The four report families as data: where the lines come from, which work
// tables receive the three stages, and which header columns may be criteria.
#include <QString>
#include <QStringList>

struct PivotFamily {
    enum class Kind { Inventory, Sales, Purchase, Profit };

    Kind kind = Kind::Inventory;
    QString name;         // "inventory", "sales", "purchase", "profit"
    QString headerTable;  // stock / sales / purchase
    QString lineTable;    // stockdetail / salesdetail / purchasedetail
    QString headerKey;    // stockid / salesid / purchaseid (header and line)
    QString stage1, stage2, stage3;
    QString stageKey;     // position 0 of the stage tables
    bool hasAmount = false;  // the signed line amount travels into the stages
    QString resultBrand;  // brand column of the result ("band" in crossreport)
    QStringList headerCriteria;  // header columns a criterion may name

    bool isProfit() const { return kind == Kind::Profit; }

    static const PivotFamily &inventory();
    static const PivotFamily &sales();
    static const PivotFamily &purchase();
    static const PivotFamily &profit();
    // By name as the command line spells it; nullptr when unknown.
    static const PivotFamily *byName(const QString &name);
};
