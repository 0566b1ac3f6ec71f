#pragma once
// Prints a DataGrid as it is shown (its shown columns in their order, titles,
// rows and footer row), fitted to the page width, under a bold centred title
// and optional header lines (one per "\n"; segments that do not fit the page
// width go on to a line of their own), with a footer line on every page whose
// last segment sits on the right. Labels ending in "：" print bold. Every row
// is one line high: text wider than its column is cut with "…", never wrapped.
//
//   GridPrintJob::Texts texts{title, headerLine, footer};
//   texts = GridPrintJob::filled(texts, [&](const QString &name) { ... });  // "%[name]"
//   GridPrintJob(grid, texts).print(&printer);
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

class GridPrintJob {
public:
    struct Texts {
        QString title;
        QString headerLine;  // empty: none; lines split at "\n", segments at four blanks
        QStringList footer;  // segments; the last one is right-aligned
    };
    // One cell as it goes on paper, its text already cut to fit.
    struct Cell {
        QRect rect;
        QString text;
        int alignment = 0;
        bool title = false;   // title row: shaded, centred, may hold several lines
        bool footer = false;  // footer row: shaded, bold
    };
    struct Page {
        QList<Cell> cells;
        QList<Cell> texts;  // the title and the header segments above the grid
    };

    // Replaces each "%[name]" whose value() is not null; others stay as written.
    static QString fill(const QString &text, const std::function<QString(const QString &name)> &value);
    static Texts filled(const Texts &texts, const std::function<QString(const QString &name)> &value);

    GridPrintJob(const DataGrid &grid, Texts texts);

    // The grid's cells, page by page, laid out for the device.
    QList<Page> layout(QPagedPaintDevice *device) const;
    void print(QPagedPaintDevice *device) const;

    // The preview dialog, landscape, as large as the screen allows and the
    // page as wide as the window; paint draws the pages on the printer it gets.
    static void preview(QWidget *parent, const QString &caption, const std::function<void(QPrinter *)> &paint);
    // Prints on the machine's printer, landscape. With no printer the pages
    // go to "<name>-<time>.pdf" in folder, whose path is returned.
    static QString print(const QString &folder, const QString &name, const std::function<void(QPrinter *)> &paint);

private:
    struct Metrics;
    Metrics metrics(QPagedPaintDevice *device) const;
    QList<Cell> frameTexts(const Metrics &m, QPagedPaintDevice *device) const;
    void drawFrame(QPainter &p, const Metrics &m) const;

    const DataGrid &m_grid;
    Texts m_texts;
};
