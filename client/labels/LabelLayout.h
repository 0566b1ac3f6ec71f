#pragma once
// The size and arrangement of labels, a setting of this machine: label
// width and height in millimetres, how many across an A4 sheet, the gap
// between labels and the sheet's margin; or a roll of single labels, one
// label a page, as label printers take them.
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>

struct LabelLayout {
    double width = 40;   // mm
    double height = 30;  // mm
    int across = 4;
    double gap = 2;      // mm between labels
    double margin = 8;   // mm around the sheet
    bool roll = false;

    static LabelLayout fromSettings();
    void save() const;

    QPageSize pageSize() const;
    int perPage() const;
    // Where label i (0-based) of a page sits, in millimetres from the page's corner.
    QRectF labelRect(int i) const;
};
