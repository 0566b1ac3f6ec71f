#pragma once
// What selects the documents of a run (header criteria) and what filters its
// result (goods criteria). Empty texts do not filter; the date range applies
// only when both ends are set.
#include <QDate>
#include <QMap>
#include <QString>

struct PivotCriteria {
    QDate from;
    QDate to;
    QMap<QString, QString> header;  // header column -> value

    bool hasDateRange() const { return from.isValid() && to.isValid(); }
};

struct GoodsCriteria {
    QString goodsid;
    QString colorno;
    QString brand;
    QString kind;

    bool isEmpty() const { return goodsid.isEmpty() && colorno.isEmpty() && brand.isEmpty() && kind.isEmpty(); }
};
