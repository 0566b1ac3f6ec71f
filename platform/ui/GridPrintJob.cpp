/*
 * Lays a DataGrid out on the pages of a paged device and prints it there. metrics() measures the
 * fonts, places the header segments and shares the page width among the shown columns in
 * proportion to their section sizes. layout() turns the model's rows into cells page by page,
 * repeating the titles row on each page and adding the footer row after the last row. print()
 * draws the frame (title, header segments, footer line) and then the cells of each page. The
 * static preview() and print() hand a landscape QPrinter to a paint callback, and fill()/filled()
 * replace placeholders in the texts beforehand.
 */
#include "platform/ui/GridPrintJob.h"

#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

// Sizes in device pixels, worked out from one device; layout() and drawFrame() agree only when
// both get metrics for the same device.
struct GridPrintJob::Metrics {
    QRect page;
    QFont body;
    QFont bold;
    QFont titleFont;
    int line = 0;
    int pad = 0;
    int rowHeight = 0;
    int titleHeight = 0;
    int titleLine = 0;  // height of the title
    QList<QPair<QPoint, QString>> header;  // header segments where they start
    int top = 0;        // first row of the grid on every page
    int footerTop = 0;  // the page's footer line
    QList<int> columns;
    QList<int> widths;
};

namespace {

// Width of "label：value" as drawSegment draws it.
int segmentWidth(const QFont &font, QPaintDevice *device, const QString &segment)
{
    QFont bold = font;
    bold.setBold(true);
    // Text up to and including the first full-width colon is the label, and without a colon the
    // whole segment is the value; the split must stay the same as drawSegment's so that measured
    // and drawn widths match. For example, "单位：[A]" gives the label "单位：" and the value "[A]",
    // which is measured bold.
    const qsizetype colon = segment.indexOf(u'：');
    const QString label = colon >= 0 ? segment.left(colon + 1) : QString();
    const QString value = colon >= 0 ? segment.mid(colon + 1) : segment;
    return QFontMetrics(bold, device).horizontalAdvance(label)
           + QFontMetrics(value.startsWith(u'[') ? bold : font, device).horizontalAdvance(value);
}

// Draws "label：value"; the label bold, and a value in brackets too.
int drawSegment(QPainter &p, const QFont &font, int x, int y, int height, const QString &segment, bool measureOnly = false)
{
    QFont bold = font;
    bold.setBold(true);
    const qsizetype colon = segment.indexOf(u'：');
    const QString label = colon >= 0 ? segment.left(colon + 1) : QString();
    const QString value = colon >= 0 ? segment.mid(colon + 1) : segment;
    // With measureOnly the same widths are returned but nothing is drawn, so a segment can be
    // measured before it is placed flush right.
    p.setFont(bold);
    const int labelWidth = p.fontMetrics().horizontalAdvance(label);
    if (!measureOnly)
        p.drawText(QRect(x, y, labelWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setFont(value.startsWith(u'[') ? bold : font);
    const int valueWidth = p.fontMetrics().horizontalAdvance(value);
    if (!measureOnly)
        p.drawText(QRect(x + labelWidth, y, valueWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, value);
    // Restores the plain font so that text drawn after the segment is not bold.
    p.setFont(font);
    return labelWidth + valueWidth;
}

}  // namespace

QString GridPrintJob::fill(const QString &text, const std::function<QString(const QString &)> &value)
{
    // Static, so the pattern is built once for all calls. [^\]]+ needs at least one character, so
    // "%[]" is never matched and stays as written.
    static const QRegularExpression placeholder(QStringLiteral("%\\[([^\\]]+)\\]"));
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text between the last match and this one unchanged.
        out += text.mid(from, match.capturedStart() - from);
        const QString v = value(match.captured(1));
        // A null value keeps the placeholder as written, while an empty but non-null value removes
        // it. For example, "页：%[page]" becomes "页：3" when value("page") is "3".
        out += v.isNull() ? match.captured() : v;
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

GridPrintJob::Texts GridPrintJob::filled(const Texts &texts, const std::function<QString(const QString &)> &value)
{
    Texts out;
    out.title = fill(texts.title, value);
    out.headerLine = fill(texts.headerLine, value);
    for (const QString &segment : texts.footer)
        out.footer << fill(segment, value);
    return out;
}

// Keeps a reference to the grid, so the grid must outlive the job.
GridPrintJob::GridPrintJob(const DataGrid &grid, Texts texts) : m_grid(grid), m_texts(std::move(texts)) {}

GridPrintJob::Metrics GridPrintJob::metrics(QPagedPaintDevice *device) const
{
    Metrics m;
    const int dpi = device->logicalDpiY();
    const QRect paint = device->pageLayout().paintRectPixels(dpi);
    // Only the printable area's size is kept, and drawing coordinates start at 0,0.
    m.page = QRect(0, 0, paint.width(), paint.height());
    // One CJK face for the whole page keeps Chinese and Latin on one baseline.
    m.body = QFont(QStringLiteral("宋体"));
    m.body.setPointSizeF(9);
    m.bold = m.body;
    m.bold.setBold(true);
    m.titleFont = m.body;
    m.titleFont.setPointSizeF(15);
    m.titleFont.setBold(true);
    const QFontMetrics fm(m.body, device);
    m.line = int(fm.height() * 1.5);
    // Padding scales with resolution and is at least 1 px: 1200 dpi gives 24 px, and 96 dpi gives
    // 1.
    m.pad = qMax(1, dpi / 50);
    m.rowHeight = fm.height() + 2 * m.pad;
    m.titleLine = int(QFontMetrics(m.titleFont, device).height() * 1.6);
    // Each header line on its own line; what does not fit the width goes on below.
    const int gap = fm.horizontalAdvance(QStringLiteral("    "));
    int lines = 0;
    for (const QString &line : m_texts.headerLine.split(u'\n', Qt::SkipEmptyParts)) {
        int x = 0;
        ++lines;
        for (const QString &segment : line.split(QStringLiteral("    "), Qt::SkipEmptyParts)) {
            const int w = segmentWidth(m.body, device, segment);
            // A segment moves down only when it is not the first on its line, so a segment wider
            // than the page sits alone on a line instead of leaving an empty line above it. With a
            // page width of 1000 and segments 600 and 500 wide, the second starts a new line at
            // x=0.
            if (x > 0 && x + w > m.page.width()) {
                ++lines;
                x = 0;
            }
            m.header << qMakePair(QPoint(x, m.titleLine + (lines - 1) * m.line), segment);
            x += w + gap;
        }
    }
    // The grid starts below the title and every header line; with no header line it starts right
    // under the title.
    m.top = m.titleLine + lines * m.line;
    m.footerTop = m.page.bottom() - m.line;

    const QHeaderView *header = m_grid.horizontalHeader();
    double total = 0;
    int titleLines = 1;
    // Walks the sections in visual order; hidden sections and sections of zero width are left out.
    // The titles row is as tall as the title with the most "\n"-separated lines.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0)
            continue;
        m.columns << c;
        total += header->sectionSize(c);
        titleLines = qMax<int>(titleLines, m_grid.model()->headerData(c, Qt::Horizontal).toString().count(u'\n') + 1);
    }
    int used = 0;
    for (int i = 0; i < m.columns.size(); ++i) {
        // Each column gets its share of the page width, and the last takes whatever is left, so
        // the widths add up exactly to the page width despite integer cuts. Sections of 100, 100
        // and 100 on a width of 1000 give 333, 333 and 334. With no shown column the loop does not
        // run, so the zero total is never divided by.
        const int w = i + 1 == m.columns.size() ? m.page.width() - used
                                                : int(header->sectionSize(m.columns[i]) * m.page.width() / total);
        m.widths << w;
        used += w;
    }
    m.titleHeight = titleLines * fm.height() + 2 * m.pad;
    return m;
}

// Builds cells for the title, centred across the full width, and for each header segment at the
// position metrics() chose.
QList<GridPrintJob::Cell> GridPrintJob::frameTexts(const Metrics &m, QPagedPaintDevice *device) const
{
    QList<Cell> texts;
    Cell title;
    title.rect = QRect(0, 0, m.page.width(), m.titleLine);
    title.text = m_texts.title;
    title.alignment = Qt::AlignCenter;
    texts << title;
    for (const auto &[at, segment] : m.header) {
        Cell cell;
        cell.rect = QRect(at, QSize(segmentWidth(m.body, device, segment), m.line));
        cell.text = segment;
        cell.alignment = Qt::AlignLeft;
        texts << cell;
    }
    return texts;
}

QList<GridPrintJob::Page> GridPrintJob::layout(QPagedPaintDevice *device) const
{
    const Metrics m = metrics(device);
    const QList<Cell> texts = frameTexts(m, device);
    const QFontMetrics body(m.body, device);
    const QFontMetrics bold(m.bold, device);
    const QAbstractItemModel *model = m_grid.model();

    QList<Page> pages;
    Page page;
    int y = m.top;
    auto addRow = [&](int height, const std::function<QString(int)> &text, const std::function<int(int)> &align,
                      bool title, bool footer) {
        const QFontMetrics &fm = footer ? bold : body;
        int x = 0;
        for (int i = 0; i < m.columns.size(); ++i) {
            Cell cell;
            cell.rect = QRect(x, y, m.widths[i], height);
            const int room = qMax(0, m.widths[i] - 2 * m.pad);
            QStringList lines = text(m.columns[i]).split(u'\n');
            if (!title)
                lines = QStringList{lines.join(u' ')};
            for (QString &l : lines)
                l = fm.elidedText(l, Qt::ElideRight, room);
            cell.text = lines.join(u'\n');
            cell.alignment = align(m.columns[i]);
            cell.title = title;
            cell.footer = footer;
            page.cells << cell;
            x += m.widths[i];
        }
        y += height;
    };
    auto addTitles = [&] {
        addRow(m.titleHeight, [&](int c) { return model->headerData(c, Qt::Horizontal).toString(); },
               [](int) { return int(Qt::AlignHCenter); }, true, false);
    };
    // The first page gets the frame texts here, because newPage() only sets them on the pages
    // after it.
    page.texts = texts;
    // Closes the current page and starts the next at the grid top, with the titles row repeated.
    auto newPage = [&] {
        pages << page;
        page = Page{};
        page.texts = texts;
        y = m.top;
        addTitles();
    };

    addTitles();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Room for this row and the footer row under it.
        if (y + 2 * m.rowHeight > m.footerTop)
            newPage();
        addRow(m.rowHeight,
               [&](int c) {
                   const QModelIndex index = model->index(r, c);
                   const QVariant check = index.data(Qt::CheckStateRole);
                   // A cell with a check state prints "√" when checked and nothing otherwise, in
                   // place of its display text.
                   if (check.isValid())
                       return check.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
                   return index.data(Qt::DisplayRole).toString();
               },
               [&](int c) { return int(model->index(r, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask); },
               false, false);
    }
    // The footer row appears only on the last page, after all rows. Text starting with a digit or
    // '-' is right-aligned and anything else is left-aligned, so "-12.50" goes right and "合计" goes
    // left.
    addRow(m.rowHeight, [&](int c) { return m_grid.footerText(c); },
           [&](int c) {
               const QString t = m_grid.footerText(c);
               return int(!t.isEmpty() && (t.at(0).isDigit() || t.at(0) == u'-') ? Qt::AlignRight : Qt::AlignLeft);
           },
           false, true);
    pages << page;
    return pages;
}

void GridPrintJob::drawFrame(QPainter &p, const Metrics &m) const
{
    p.setFont(m.titleFont);
    p.drawText(QRect(0, 0, m.page.width(), m.titleLine), Qt::AlignCenter, m_texts.title);
    p.setFont(m.body);
    const int gap = p.fontMetrics().horizontalAdvance(QStringLiteral("    "));
    for (const auto &[at, segment] : m.header)
        drawSegment(p, m.body, at.x(), at.y(), m.line, segment);
    // The footer line at the bottom of every page.
    int x = 0;
    // Every footer segment except the last is drawn left to right, with one and a half gaps
    // between segments. The last segment is measured first and then drawn flush against the right
    // edge, so a single segment sits on the right.
    for (int i = 0; i + 1 < m_texts.footer.size(); ++i)
        x += drawSegment(p, m.body, x, m.footerTop, m.line, m_texts.footer[i]) + gap * 3 / 2;
    if (!m_texts.footer.isEmpty()) {
        const int w = drawSegment(p, m.body, 0, m.footerTop, m.line, m_texts.footer.last(), true);
        drawSegment(p, m.body, m.page.width() - w, m.footerTop, m.line, m_texts.footer.last());
    }
}

void GridPrintJob::print(QPagedPaintDevice *device) const
{
    const Metrics m = metrics(device);
    // layout() works out its own metrics from the same device, so its cell positions match the
    // frame drawn with m.
    const QList<Page> pages = layout(device);
    QPainter p(device);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The painter opens on the first page; each later page has to be started before it is
        // drawn.
        if (i > 0)
            device->newPage();
        drawFrame(p, m);
        for (const Cell &cell : pages[i].cells) {
            // Title and footer cells are shaded before the border and text so that the shading
            // does not cover them.
            if (cell.title || cell.footer)
                p.fillRect(cell.rect, QColor(235, 235, 235));
            p.setPen(Qt::black);
            p.drawRect(cell.rect);
            p.setFont(cell.footer ? m.bold : m.body);
            // Text is inset by the padding on both sides and centred vertically in the cell.
            p.drawText(cell.rect.adjusted(m.pad, 0, -m.pad, 0), cell.alignment | Qt::AlignVCenter, cell.text);
        }
    }
}

void GridPrintJob::preview(QWidget *parent, const QString &caption, const std::function<void(QPrinter *)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(caption);
    // The paint callback may run more than once, whenever the preview repaints. Using the dialog
    // as context ends the connection with the dialog.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    // Readable without zooming: the screen's room, the page across the window.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // Through the dialog's own action, so its toolbar shows the choice.
    if (auto *fitWidth = dialog.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
    // Runs modally, so the stack printer outlives every paint request.
    dialog.exec();
}

QString GridPrintJob::print(const QString &folder, const QString &name, const std::function<void(QPrinter *)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QString file;
    // With any printer installed, the file stays empty and the printer's default destination is
    // used, so an empty string is returned. Only with no printer are the pages written as a PDF to
    // a folder, which is created if it is missing.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        QDir().mkpath(folder);
        file = QDir(folder).filePath(
            QStringLiteral("%1-%2.pdf").arg(name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    paint(&printer);
    return file;
}
