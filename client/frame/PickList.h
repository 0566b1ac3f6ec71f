#pragma once
// The pick dialogs of the document windows: the lookup dialog ("查询") over
// some rows of a dataset, in the information colour with alternating rows of
// RGB(255,255,179), 150 pixels from the top.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class Dataset;
class QWidget;

class PickList {
public:
    struct Column {
        QString field;
        QString title;
    };
    struct Request {
        QList<Column> columns;
        int left = 550;
        std::function<bool(int row)> accepts;  // rows offered; all when empty
        QString locateField;                   // start on the row holding this value
        QVariant locateValue;
        QString typed;                         // the character that opened the list
    };

    // The chosen dataset row, or -1 when cancelled.
    static int choose(QWidget *parent, Dataset *dataset, const Request &request);
};
