#pragma once
// Size ratios ("尺码配比"): named shares per size of one size group, such as
// "箱配 1-2-2-1" for S/M/L/XL. A line filled with a number of packs of a
// ratio gets ratio × packs in its sizes and the packs as its box count. A
// ratio fits only goods whose type has the ratio's size group. No widgets.
#include "platform/db/DbError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct SizeRatio {
    QString code;
    QString name;
    QString sizeGroup;
    QList<int> parts;  // eight shares, 0 where the ratio has none

    // "1-2-2-1": the shares up to the last one that is not 0.
    QString shares() const;
};

class SizeRatios {
public:
    // The size group of the goods' type; empty when it has none.
    static db::Result groupOf(const QSqlDatabase &database, const QString &goods, QString *group);
    // How many sizes a size group has.
    static db::Result sizeCount(const QSqlDatabase &database, const QString &group, int *count);
    // The ratios of one size group, in code order.
    static db::Result ofGroup(const QSqlDatabase &database, const QString &group, QList<SizeRatio> *ratios);
    // The ratio with this code, for a line of these goods: refused when there
    // is none, or when it belongs to another size group than the goods'.
    static db::Result forGoods(const QSqlDatabase &database, const QString &code, const QString &goods, SizeRatio *ratio);
    // The eight size values of packs × ratio (null where the share is 0);
    // refused unless packs is a whole number of at least 1.
    static db::Result fill(const SizeRatio &ratio, int packs, QVariantList *sizes);

    // Why a ratio as the master window stores it cannot be kept, or empty.
    static db::Result check(const QSqlDatabase &database, const SizeRatio &ratio);

    static QString packsText();  // "箱数必须是不小于1的整数！"
};
