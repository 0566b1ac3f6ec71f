/*
 * Prints a grid's visible columns as a table scaled to the printable width, with rows broken
 * across pages. Every page carries a bold centred title, an optional header line, the column
 * titles and a footer line. Header and footer segments go through drawSegment, which draws the
 * label up to the full-width colon in bold. After the last row, the grid's footer texts print as a
 * shaded, bold sums row.
 */
#include "client/documents/GridPrinter.h"

#include "client/documents/DocumentGrid.h"
#include "client/documents/GridModel.h"
#include "client/documents/GridView.h"

#include <QPainter>
#include <QPrinter>

namespace {

// Draws "label：value" segments; the labels bold.
int drawSegment(QPainter &p, const QFont &font, int x, int y, int height, const QString &segment, bool measureOnly = false)
{
    // Returns the segment's width in pixels. With measureOnly it only measures, which lets the
    // caller right-align a segment before drawing it. A segment without the colon has no label and
    // is drawn wholly as value. A value starting with "[" is drawn bold as well.
    QFont bold = font;
    bold.setBold(true);
    const qsizetype colon = segment.indexOf(u'：');
    const QString label = colon >= 0 ? segment.left(colon + 1) : QString();
    const QString value = colon >= 0 ? segment.mid(colon + 1) : segment;
    int width = 0;
    p.setFont(bold);
    const int labelWidth = p.fontMetrics().horizontalAdvance(label);
    if (!measureOnly)
        p.drawText(QRect(x, y, labelWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, label);
    width += labelWidth;
    p.setFont(value.startsWith(u'[') ? bold : font);
    const int valueWidth = p.fontMetrics().horizontalAdvance(value);
    if (!measureOnly)
        p.drawText(QRect(x + width, y, valueWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, value);
    width += valueWidth;
    // The body font is put back so the caller's next width measurements use it.
    p.setFont(font);
    return width;
}

}  // namespace

void GridPrinter::print(QPrinter *printer, const DocumentGrid &grid, const Texts &texts)
{
    const GridModel *model = grid.model();
    if (!model)
        return;
    QPainter p(printer);
    // The paint rectangle is moved to (0,0), so all drawing uses coordinates measured from the
    // printable area's top-left.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution()).translated(
        -printer->pageLayout().paintRectPixels(printer->resolution()).topLeft());
    const double dpi = printer->resolution();
    // One CJK face for the whole page keeps Chinese and Latin on one baseline.
    QFont body(QStringLiteral("宋体"));
    body.setPointSizeF(9);
    QFont titleFont(body);
    titleFont.setPointSizeF(15);
    titleFont.setBold(true);
    p.setFont(body);
    const int line = int(p.fontMetrics().height() * 1.5);
    const int pad = int(dpi / 50);

    QList<int> columns;
    double total = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid.isColumnHidden(c)) {
            columns << c;
            total += grid.view()->columnWidth(c);
        }
    QList<int> widths;
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // Each column gets a share of the page width in proportion to its on-screen width, and the
        // last takes whatever is left. Rounding therefore never leaves a gap or an overflow:
        // widths 100, 100 and 100 on a 1000-pixel page give 333, 333 and 334.
        const int w = i + 1 == columns.size() ? page.width() - used : int(grid.view()->columnWidth(columns[i]) * page.width() / total);
        widths << w;
        used += w;
    }
    int titleLines = 1;
    for (int c : columns)
        titleLines = qMax<int>(titleLines, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().count(u'\n') + 1);
    const int titleHeight = titleLines * p.fontMetrics().height() + 2 * pad;
    // Top of the footer line on each page; table rows must end above it.
    const int footerTop = page.bottom() - line;

    auto drawRow = [&](int y, int height, const std::function<QString(int)> &text, const std::function<int(int)> &align,
                       bool shade) {
        int x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const QRect cell(x, y, widths[i], height);
            if (shade)
                p.fillRect(cell, QColor(235, 235, 235));
            p.drawRect(cell);
            p.drawText(cell.adjusted(pad, 0, -pad, 0), align(columns[i]) | Qt::AlignVCenter | Qt::TextWordWrap, text(columns[i]));
            x += widths[i];
        }
    };
    auto drawPageFrame = [&]() -> int {
        int y = 0;
        p.setFont(titleFont);
        const int titleLine = int(p.fontMetrics().height() * 1.6);
        p.drawText(QRect(0, y, page.width(), titleLine), Qt::AlignCenter, texts.title);
        y += titleLine;
        p.setFont(body);
        if (!texts.headerLine.isEmpty()) {
            int x = 0;
            // Header segments are separated by four spaces in the text, and the same gap is drawn
            // between them.
            for (const QString &segment : texts.headerLine.split(QStringLiteral("    "), Qt::SkipEmptyParts))
                x += drawSegment(p, body, x, y, line, segment) + p.fontMetrics().horizontalAdvance(QStringLiteral("    "));
            y += line;
        }
        // The footer line at the bottom of every page.
        int x = 0;
        // Every footer segment but the last runs from the left margin; the last is measured first
        // and then drawn flush with the right edge.
        for (int i = 0; i + 1 < texts.footer.size(); ++i)
            x += drawSegment(p, body, x, footerTop, line, texts.footer[i]) + p.fontMetrics().horizontalAdvance(QStringLiteral("      "));
        if (!texts.footer.isEmpty()) {
            const int w = drawSegment(p, body, 0, footerTop, line, texts.footer.last(), true);
            drawSegment(p, body, page.width() - w, footerTop, line, texts.footer.last());
        }
        drawRow(y, titleHeight, [&](int c) { return model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); },
                [](int) { return int(Qt::AlignHCenter); }, true);
        return y + titleHeight;
    };

    const int rowHeight = p.fontMetrics().height() + 2 * pad;
    int y = drawPageFrame();
    auto cellText = [&](int row) {
        return [&, row](int c) {
            const QModelIndex index = model->index(row, c);
            const QVariant check = index.data(Qt::CheckStateRole);
            // Check-box cells print a check mark when checked and nothing otherwise, rather than
            // their display text.
            if (check.isValid())
                return check.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
            return index.data(Qt::DisplayRole).toString();
        };
    };
    auto alignment = [&](int row) {
        return [&, row](int c) { return int(model->index(row, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask); };
    };
    for (int r = 0; r < model->rowCount(); ++r) {
        // A new page starts unless this row and one more fit above the footer line, so the sums
        // row after the last row always has room.
        if (y + 2 * rowHeight > footerTop) {
            printer->newPage();
            y = drawPageFrame();
        }
        drawRow(y, rowHeight, cellText(r), alignment(r), false);
        y += rowHeight;
    }
    QFont bold(body);
    bold.setBold(true);
    p.setFont(bold);
    drawRow(y, rowHeight, [&](int c) { return model->footerText(c); },
            [&](int c) {
                const QString t = model->footerText(c);
                return int(!t.isEmpty() && (t.at(0).isDigit() || t.at(0) == u'-') ? Qt::AlignRight : Qt::AlignLeft);
            },
            true);
}
