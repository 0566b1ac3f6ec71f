/*
 * Draws goods labels onto paper or into an image, working in millimetres that a small scale
 * converts to device pixels. print() sets the page from the layout with zero margins and portrait
 * orientation, then places labels in order, perPage to a sheet, each in layout.labelRect(index on
 * the sheet), starting a new page every perPage labels. image() draws one label on a white bitmap
 * of the label's own size. preview() and printOut() pass print() to GridPrintJob as the drawing
 * step for its QPrinter.
 */
#include "client/labels/LabelSheet.h"

#include "client/labels/BarcodeDrawing.h"

#include "platform/ui/GridPrintJob.h"

#include <QPainter>
#include <QPrinter>

namespace LabelSheet {

namespace {

// Draws in device pixels, measured in millimetres.
struct Scale {
    // Pixels per millimetre, i.e. dpi / 25.4; at 203 dpi that is about 7.99.
    double perMm;
    QRectF operator()(const QRectF &mm) const { return {mm.x() * perMm, mm.y() * perMm, mm.width() * perMm, mm.height() * perMm}; }
    // Rounds to the nearest pixel but never below 1, so tiny sizes still give a usable font or
    // image. At 203 dpi, 3.4 mm gives int(27.17 + 0.5) = 27.
    int px(double mm) const { return std::max(1, int(mm * perMm + 0.5)); }
};

QFont font(const Scale &s, double heightMm, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    // Pixel size rather than point size, so the text height in millimetres is the same on any
    // device resolution.
    f.setPixelSize(s.px(heightMm));
    f.setBold(bold);
    return f;
}

void drawLabel(QPainter &p, const Scale &s, const QRectF &mm, const LabelService::Label &label)
{
    const double pad = 1.5;
    // Row height is capped at 3.4 mm and shrinks with short labels. A 30 mm label gives min(3.4,
    // 3.53) = 3.4; a 20 mm label gives 2.35.
    const double line = std::min(3.4, mm.height() / 8.5);
    const QRectF inner = mm.adjusted(pad, pad, -pad, -pad);
    // Pen width 0 is a cosmetic hairline, so the grey cutting border stays one device pixel wide
    // at any scale. It is drawn on the full label rect, outside the padding.
    p.setPen(QPen(QColor(180, 180, 180), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(s(mm));
    p.setPen(Qt::black);
    double y = inner.top();
    auto text = [&](const QString &t, bool bold, int align = Qt::AlignLeft) {
        p.setFont(font(s, line * 0.78, bold));
        const QRectF row = s(QRectF(inner.left(), y, inner.width(), line));
        // Long texts are cut with an ellipsis at the row width instead of spilling into the next
        // label; the font is 78% of the row height.
        p.drawText(row, align | Qt::AlignVCenter, p.fontMetrics().elidedText(t, Qt::ElideRight, int(row.width())));
        y += line;
    };
    text(label.goodsId + u' ' + label.name, true);
    text(QStringLiteral("颜色:%1  尺码:%2").arg(label.colour, label.size), false);
    text(QStringLiteral("零售价:¥%1").arg(label.price.toDisplayString()), true);
    const double codeText = line * 0.9;
    // The barcode takes what is left below the three text rows, less a 0.5 mm gap and the
    // code-text row. On a 30 mm label: inner bottom 28.5, y = 1.5 + 3 × 3.4 = 11.7, code text
    // 3.06, so the bars are 13.24 mm tall.
    const QRectF bars(inner.left(), y + 0.5, inner.width(), inner.bottom() - y - 0.5 - codeText);
    // Bars 2 mm or shorter are skipped; only the code text is printed then.
    if (bars.height() > 2)
        BarcodeDrawing::draw(p, s(bars), label.barcode);
    // The code text is pinned to the bottom edge, whether or not bars were drawn.
    y = inner.bottom() - codeText;
    p.setFont(font(s, codeText * 0.8, false));
    p.drawText(s(QRectF(inner.left(), y, inner.width(), codeText)), Qt::AlignCenter, label.barcode);
}

}  // namespace

void print(QPagedPaintDevice *device, const Labels &labels, const LabelLayout &layout)
{
    device->setPageSize(layout.pageSize());
    device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device->setPageOrientation(QPageLayout::Portrait);
    QPainter p(device);
    // One scale from the horizontal logical dpi is used for both axes.
    const Scale s{device->logicalDpiX() / 25.4};
    const int perPage = layout.perPage();
    for (int i = 0; i < labels.size(); ++i) {
        // Each perPage-th label after the first starts a new sheet; i % perPage picks the slot on
        // that sheet.
        if (i > 0 && i % perPage == 0)
            device->newPage();
        drawLabel(p, s, layout.labelRect(i % perPage), labels.at(i));
    }
}

QImage image(const LabelService::Label &label, const LabelLayout &layout, int dpi)
{
    const Scale s{dpi / 25.4};
    // Sized to the label alone, e.g. 40 mm at 300 dpi is int(40 × 11.81 + 0.5) = 472 pixels.
    QImage out(s.px(layout.width), s.px(layout.height), QImage::Format_RGB32);
    out.fill(Qt::white);
    // Stores the resolution in the image (300 dpi gives 11811 dots per metre) so programs that
    // read it size the label correctly.
    out.setDotsPerMeterX(int(dpi / 0.0254));
    out.setDotsPerMeterY(int(dpi / 0.0254));
    QPainter p(&out);
    drawLabel(p, s, QRectF(0, 0, layout.width, layout.height), label);
    return out;
}

void preview(QWidget *parent, const Labels &labels, const LabelLayout &layout)
{
    GridPrintJob::preview(parent, QStringLiteral("标签预览"), [&](QPrinter *to) { print(to, labels, layout); });
}

QString printOut(const QString &folder, const QString &name, const Labels &labels, const LabelLayout &layout)
{
    return GridPrintJob::print(folder, name, [&](QPrinter *to) { print(to, labels, layout); });
}

}  // namespace LabelSheet
