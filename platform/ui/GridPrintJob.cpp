#include "platform/ui/GridPrintJob.h"

#include "platform/ui/DataGrid.h"

#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

struct GridPrintJob::Metrics {
    QRect page;
    QFont body;
    QFont bold;
    QFont titleFont;
    int line = 0;
    int pad = 0;
    int rowHeight = 0;
    int titleHeight = 0;
    int top = 0;        // first row of the grid on every page
    int footerTop = 0;  // the page's footer line
    QList<int> columns;
    QList<int> widths;
};

namespace {

// Draws "label：value"; the label bold, and a value in brackets too.
int drawSegment(QPainter &p, const QFont &font, int x, int y, int height, const QString &segment, bool measureOnly = false)
{
    QFont bold = font;
    bold.setBold(true);
    const qsizetype colon = segment.indexOf(u'：');
    const QString label = colon >= 0 ? segment.left(colon + 1) : QString();
    const QString value = colon >= 0 ? segment.mid(colon + 1) : segment;
    p.setFont(bold);
    const int labelWidth = p.fontMetrics().horizontalAdvance(label);
    if (!measureOnly)
        p.drawText(QRect(x, y, labelWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setFont(value.startsWith(u'[') ? bold : font);
    const int valueWidth = p.fontMetrics().horizontalAdvance(value);
    if (!measureOnly)
        p.drawText(QRect(x + labelWidth, y, valueWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, value);
    p.setFont(font);
    return labelWidth + valueWidth;
}

}  // namespace

QString GridPrintJob::fill(const QString &text, const std::function<QString(const QString &)> &value)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\[([^\\]]+)\\]"));
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(from, match.capturedStart() - from);
        const QString v = value(match.captured(1));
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

GridPrintJob::GridPrintJob(const DataGrid &grid, Texts texts) : m_grid(grid), m_texts(std::move(texts)) {}

GridPrintJob::Metrics GridPrintJob::metrics(QPagedPaintDevice *device) const
{
    Metrics m;
    const int dpi = device->logicalDpiY();
    const QRect paint = device->pageLayout().paintRectPixels(dpi);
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
    m.pad = qMax(1, dpi / 50);
    m.rowHeight = fm.height() + 2 * m.pad;
    m.top = int(QFontMetrics(m.titleFont, device).height() * 1.6) + (m_texts.headerLine.isEmpty() ? 0 : m.line);
    m.footerTop = m.page.bottom() - m.line;

    const QHeaderView *header = m_grid.horizontalHeader();
    double total = 0;
    int titleLines = 1;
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
        const int w = i + 1 == m.columns.size() ? m.page.width() - used
                                                : int(header->sectionSize(m.columns[i]) * m.page.width() / total);
        m.widths << w;
        used += w;
    }
    m.titleHeight = titleLines * fm.height() + 2 * m.pad;
    return m;
}

QList<GridPrintJob::Page> GridPrintJob::layout(QPagedPaintDevice *device) const
{
    const Metrics m = metrics(device);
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
    auto newPage = [&] {
        pages << page;
        page = Page{};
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
                   if (check.isValid())
                       return check.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
                   return index.data(Qt::DisplayRole).toString();
               },
               [&](int c) { return int(model->index(r, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask); },
               false, false);
    }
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
    const int titleLine = int(p.fontMetrics().height() * 1.6);
    p.drawText(QRect(0, 0, m.page.width(), titleLine), Qt::AlignCenter, m_texts.title);
    p.setFont(m.body);
    const int gap = p.fontMetrics().horizontalAdvance(QStringLiteral("    "));
    if (!m_texts.headerLine.isEmpty()) {
        int x = 0;
        for (const QString &segment : m_texts.headerLine.split(QStringLiteral("    "), Qt::SkipEmptyParts))
            x += drawSegment(p, m.body, x, titleLine, m.line, segment) + gap;
    }
    // The footer line at the bottom of every page.
    int x = 0;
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
    const QList<Page> pages = layout(device);
    QPainter p(device);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device->newPage();
        drawFrame(p, m);
        for (const Cell &cell : pages[i].cells) {
            if (cell.title || cell.footer)
                p.fillRect(cell.rect, QColor(235, 235, 235));
            p.setPen(Qt::black);
            p.drawRect(cell.rect);
            p.setFont(cell.footer ? m.bold : m.body);
            p.drawText(cell.rect.adjusted(m.pad, 0, -m.pad, 0), cell.alignment | Qt::AlignVCenter, cell.text);
        }
    }
}

void GridPrintJob::preview(QWidget *parent, const QString &caption, const std::function<void(QPrinter *)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.exec();
}

QString GridPrintJob::print(const QString &folder, const QString &name, const std::function<void(QPrinter *)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QString file;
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
