/*
 * Paints the program's pictures with QPainter at any requested size instead of loading image
 * files. splash and strip share a gradient background, a row of shirts on hangers and a wordmark.
 * applicationIcon draws one such figure on a rounded square at three sizes. Every shape is laid
 * out as fractions of its rectangle, so the pictures scale with the size asked for.
 */
#include "client/session/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Artwork {

namespace {

QPainterPath shirt(const QRectF &r)
{
    // A T-shirt: shoulders, sleeves, body and a round neck.
    const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();
    QPainterPath p;
    // The outline starts at the left edge of the neck, dips to 12% of the height at the middle for
    // the round neck, and then runs clockwise round the sleeves and body back to the start.
    p.moveTo(x + w * 0.36, y);
    p.quadTo(x + w * 0.5, y + h * 0.12, x + w * 0.64, y);
    p.lineTo(x + w, y + h * 0.16);
    p.lineTo(x + w * 0.88, y + h * 0.36);
    p.lineTo(x + w * 0.76, y + h * 0.3);
    p.lineTo(x + w * 0.76, y + h);
    p.lineTo(x + w * 0.24, y + h);
    p.lineTo(x + w * 0.24, y + h * 0.3);
    p.lineTo(x + w * 0.12, y + h * 0.36);
    p.lineTo(x, y + h * 0.16);
    p.closeSubpath();
    return p;
}

void hanger(QPainter &p, const QRectF &r, const QColor &colour)
{
    const QPointF hook(r.center().x(), r.top());
    // The stroke width follows the width but never drops below one pixel; for example a 56-wide
    // rectangle gives 2 and a 16-wide one gives 1.
    QPen pen(colour, qMax<qreal>(1.0, r.width() / 28));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath h;
    h.moveTo(hook + QPointF(0, r.height() * 0.22));
    h.lineTo(hook + QPointF(0, r.height() * 0.12));
    // The hook is an arc in a box 12% wide centred on the top. It starts at 270 degrees, the
    // bottom, where the line above ends, and sweeps 240 degrees counterclockwise to curl up and
    // over.
    h.arcTo(QRectF(hook.x() - r.width() * 0.06, hook.y(), r.width() * 0.12, r.height() * 0.12), 270, 240);
    p.drawPath(h);
    // Both arms leave the foot of the hook at 22% of the height and reach the rectangle's sides at
    // 38%.
    p.drawLine(hook + QPointF(0, r.height() * 0.22), QPointF(r.left(), r.top() + r.height() * 0.38));
    p.drawLine(hook + QPointF(0, r.height() * 0.22), QPointF(r.right(), r.top() + r.height() * 0.38));
}

void garments(QPainter &p, const QRectF &area, int count)
{
    static const QColor colours[] = {QColor(0xe8, 0x6f, 0x5a), QColor(0xf2, 0xc1, 0x4e), QColor(0x7f, 0xc8, 0xa9),
                                     QColor(0x8f, 0xb3, 0xe8), QColor(0xd9, 0x8c, 0xc8)};
    // Each garment gets an equal slot and fills its middle 76%, leaving 12% on each side. For an
    // 800-wide splash the area is 672 wide, each slot is 134.4 and each shirt is about 102 wide.
    const qreal slot = area.width() / count;
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
    p.drawLine(QPointF(area.left(), area.top()), QPointF(area.right(), area.top()));
    for (int i = 0; i < count; ++i) {
        const QRectF r(area.left() + slot * i + slot * 0.12, area.top(), slot * 0.76, area.height());
        hanger(p, QRectF(r.left(), r.top(), r.width(), r.height() * 0.45), QColor(235, 235, 235));
        // The five colours repeat, so garment 5 takes the colour of garment 0.
        QColor c = colours[i % 5];
        p.setPen(QPen(c.darker(140), 1));
        p.setBrush(c);
        p.drawPath(shirt(QRectF(r.left(), r.top() + r.height() * 0.17, r.width(), r.height() * 0.8)));
    }
}

void background(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x1c, 0x27, 0x4e));
    g.setColorAt(1, QColor(0x2a, 0x6f, 0x7e));
    p.fillRect(r, g);
}

void wordmark(QPainter &p, const QRect &r, int pixelSize)
{
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setPixelSize(pixelSize);
    f.setItalic(true);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 235));
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("durora"));
}

}  // namespace

QPixmap splash(const QSize &size)
{
    // The pixmap is not filled first, because the background gradient covers all of it.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    background(p, r);
    garments(p, QRectF(size.width() * 0.08, size.height() * 0.2, size.width() * 0.84, size.height() * 0.5), 5);
    wordmark(p, r.adjusted(size.width() / 14, 0, 0, -size.height() / 12), size.height() / 7);
    return pm;
}

QPixmap strip(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    background(p, r);
    const qreal h = size.height() * 0.78;
    // As many garments fit as will go into 55% of the width at 0.7 of the garment height each,
    // with at least two. For a 294 by 124 strip, h is 96.72 and int(161.7 / 67.7) gives 2.
    const int count = qMax(2, int(size.width() * 0.55 / (h * 0.7)));
    garments(p, QRectF(size.width() * 0.42, size.height() * 0.12, size.width() * 0.54, h), count);
    // The wordmark's pixel size is a third of the height, but never less than 14.
    wordmark(p, r.adjusted(12, 0, 0, -size.height() / 8), qMax(14, size.height() / 3));
    return pm;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int side : {16, 32, 64}) {
        QPixmap pm(side, side);
        // The pixmap is filled transparent so the corners outside the rounded square stay clear.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, side, side);
        g.setColorAt(0, QColor(0x1c, 0x27, 0x4e));
        g.setColorAt(1, QColor(0x2a, 0x6f, 0x7e));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
        const QRectF r(side * 0.18, side * 0.12, side * 0.64, side * 0.8);
        hanger(p, QRectF(r.left(), r.top(), r.width(), r.height() * 0.45), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.drawPath(shirt(QRectF(r.left(), r.top() + r.height() * 0.2, r.width(), r.height() * 0.78)));
        // Each pass adds one size, so the icon holds 16, 32 and 64 pixel versions for Qt to pick
        // from.
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace Artwork
