#pragma once
// What makes one report window: its names, criteria, columns, texts and
// command numbers. The four report windows differ only here.
#include "client/frame/CriteriaStrip.h"
#include "engine/reports/PivotFamily.h"

#include <QMap>
#include <QString>
#include <QStringList>

struct PivotReportDescription {
    enum class Command { Freeze, Unfreeze, Fit, Restore, Preview, Print };

    struct Column {
        QString field;
        QString title;      // empty: a size column titled by the size names
        bool hidden = false;
        bool money = false; // ",0.00"
        bool sum = false;   // footer sum
        int width = 0;      // characters
    };

    QString objectName;  // "TForm35"
    QString caption;
    QString menuId;      // navigation item
    const PivotFamily *family = nullptr;

    QList<CriterionDescription> headerCriteria;
    QMap<QString, QString> headerColumns;  // control -> header column
    QString dateFrom, dateTo;              // the date pickers' controls
    QList<CriterionDescription> goodsCriteria;
    QString goodsControl, colourControl, brandControl, kindControl;

    QList<Column> columns;  // in grid order

    // Status bar panel 1: prefix + the criterion, or allText when empty.
    QString statusPrefix, statusControl, statusAll;

    QString printTitle;
    QStringList printLines;
    QString printFooter;
    // "%[name]" -> control whose text fills it ("today" is today's date).
    QMap<QString, QString> placeholders;

    // Measures the top-goods chart offers (field, caption); none: no chart.
    QList<QPair<QString, QString>> chartMeasures;

    QMap<Command, int> commands;
    bool sendsCloseState = true;  // state command 1 on closing

    int commandNumber(Command c) const { return commands.value(c, 0); }

    static const PivotReportDescription &inventory();
    static const PivotReportDescription &sales();
    static const PivotReportDescription &purchase();
    static const PivotReportDescription &profit();
    static const PivotReportDescription *byFamily(const QString &familyName);
};
