#pragma once
// Prints a grid as it is shown (its visible columns, titles, rows and footer
// row), fitted to the page width, under a bold centred title and an optional
// header line, with a footer line on every page whose last segment sits on
// the right. Labels ending in "：" print bold.
#include <QString>
#include <QStringList>

class DocumentGrid;
class QPagedPaintDevice;
class QPrinter;

class GridPrinter {
public:
    struct Texts {
        QString title;
        QString headerLine;  // empty: none
        QStringList footer;
    };

    static void print(QPrinter *printer, const DocumentGrid &grid, const Texts &texts);
};
