/*
 * Draws all the client's pictures in code with QPainter: the toolbar icons, the navigation-item
 * tiles and the empty-workspace backdrop. Toolbar pictures are drawn in a 20 by 20 logical square.
 * draw() builds each one from a few shared helpers: a ruled sheet, a 3 by 3 grid, a check mark, a
 * book, a bar chart, a triangle and a red slash. tool() runs draw() once at each of two device
 * pixel ratios and puts both results into one QIcon. navigationItem() makes a 32-pixel tile
 * coloured by group. paintBackdrop() scales its drawing to whatever rectangle it is given.
 */
#include "client/mainwindow/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

namespace {

constexpr int kSide = 20;

const QColor kInk(0x33, 0x3d, 0x52);
const QColor kGreen(0x2e, 0x9a, 0x4f);
const QColor kRed(0xd0, 0x3b, 0x32);
const QColor kBlue(0x2f, 0x6d, 0xc2);
const QColor kOrange(0xe0, 0x8a, 0x1e);

void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0x9a, 0xa4, 0xb8), 1));
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// When frozen is true, the left third is shaded, starting half a unit in so the fill begins at the
// inner edge of the border. The two inner lines in each direction then split the rectangle into a
// 3 by 3 grid drawn over the shading.
void grid(QPainter &p, const QRectF &r, bool frozen)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    if (frozen)
        p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() / 3, r.height() - 0.5), QColor(0x9c, 0xc3, 0xf0));
    p.setPen(QPen(kInk, 0.8));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()), QPointF(r.left() + r.width() * i / 3, r.bottom()));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3), QPointF(r.right(), r.top() + r.height() * i / 3));
}

// Drawn last over a base picture to mark the reversing commands: Unaudit over a paler check,
// Unpost over the book.
void slash(QPainter &p)
{
    p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 16), QPointF(16, 4));
}

void check(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(3, 10);
    path.lineTo(8, 15);
    path.lineTo(17, 4);
    p.drawPath(path);
}

void book(QPainter &p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 2.5, 12, 15), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 5, 7, 3));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(6.5, 11), QPointF(13.5, 11));
    p.drawLine(QPointF(6.5, 13.5), QPointF(13.5, 13.5));
}

void bars(QPainter &p, const QColor &c)
{
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(2.5, 2), QPointF(2.5, 17.5));
    p.drawLine(QPointF(2.5, 17.5), QPointF(18, 17.5));
    p.setBrush(c);
    p.setPen(QPen(c.darker(140), 0.8));
    p.drawRect(QRectF(5, 10, 3, 7));
    p.drawRect(QRectF(9.5, 5, 3, 12));
    p.drawRect(QRectF(14, 8, 3, 9));
}

// x is the triangle's left edge. The triangle is 6 units wide and spans y 4..16, pointing left
// when left is true. First puts a bar at x 4..6 before a triangle at 8..14. Last mirrors this with
// a triangle at 6..12 and a bar at 14..16.
void triangle(QPainter &p, bool left, qreal x)
{
    QPainterPath t;
    if (left) {
        t.moveTo(x + 6, 4);
        t.lineTo(x, 10);
        t.lineTo(x + 6, 16);
    } else {
        t.moveTo(x, 4);
        t.lineTo(x + 6, 10);
        t.lineTo(x, 16);
    }
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(t);
}

// Expects a painter already in the 20-unit space with antialiasing on. Each case sets its own pen
// and brush rather than relying on state left by an earlier case.
void draw(QPainter &p, ToolPicture picture)
{
    switch (picture) {
    case ToolPicture::MenuBar:
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.fillRect(QRectF(3, 4, 5, 12), QColor(0x6d, 0x7f, 0x9f));
        break;
    case ToolPicture::Print:
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(0xb8, 0xc0, 0xcc));
        p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 12.5, 9, 5));
        p.fillRect(QRectF(14, 10, 2, 1.5), kGreen);
        break;
    case ToolPicture::Preview:
        sheet(p, QRectF(2.5, 1.5, 11, 15));
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(QColor(0xd8, 0xe8, 0xfa, 220));
        p.drawEllipse(QPointF(12, 11), 4, 4);
        p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 14), QPointF(18, 17.5));
        break;
    case ToolPicture::Add:
        sheet(p, QRectF(2.5, 1.5, 11, 15));
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 9.5), QPointF(14, 17.5));
        p.drawLine(QPointF(10, 13.5), QPointF(18, 13.5));
        break;
    case ToolPicture::Modify: {
        sheet(p, QRectF(2.5, 1.5, 11, 15));
        // The pencil is drawn upright around the origin, then rotated 45 degrees about (13, 11).
        // restore() removes that transform before the switch exits.
        p.save();
        p.translate(13, 11);
        p.rotate(45);
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kOrange);
        p.drawRect(QRectF(-2, -8, 4, 12));
        QPainterPath tip;
        tip.moveTo(-2, 4);
        tip.lineTo(2, 4);
        tip.lineTo(0, 7.5);
        tip.closeSubpath();
        p.setBrush(QColor(0xf3, 0xd9, 0xb1));
        p.drawPath(tip);
        p.restore();
        break;
    }
    case ToolPicture::Delete:
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case ToolPicture::Save:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(0xdd, 0xe3, 0xec));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
        break;
    case ToolPicture::Cancel: {
        // The arc's stroke and the filled arrowhead use the same darkened orange, so they read as
        // one curved arrow.
        p.setPen(QPen(kOrange.darker(120), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(5, 8);
        arc.cubicTo(8, 3, 17, 4, 16, 11);
        arc.cubicTo(15.5, 15, 11, 17, 7, 15.5);
        p.drawPath(arc);
        QPainterPath head;
        head.moveTo(2, 8.5);
        head.lineTo(8, 3.5);
        head.lineTo(8.5, 10.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange.darker(120));
        p.drawPath(head);
        break;
    }
    case ToolPicture::Reverse:
        sheet(p, QRectF(2.5, 1.5, 11, 15));
        p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 14), QPointF(18, 14));
        p.setPen(QPen(kRed, 1.2));
        p.drawLine(QPointF(9, 17.5), QPointF(18, 17.5));
        break;
    case ToolPicture::Audit:
        check(p, kGreen);
        break;
    case ToolPicture::Unaudit:
        check(p, QColor(0x8a, 0xb8, 0x95));
        slash(p);
        break;
    case ToolPicture::Post:
        book(p);
        break;
    case ToolPicture::Unpost:
        book(p);
        slash(p);
        break;
    case ToolPicture::Freeze:
        grid(p, QRectF(2.5, 3.5, 15, 13), true);
        break;
    case ToolPicture::Unfreeze:
        grid(p, QRectF(2.5, 3.5, 15, 13), false);
        p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 10), QPointF(13, 10));
        p.drawLine(QPointF(13, 10), QPointF(11, 8));
        p.drawLine(QPointF(13, 10), QPointF(11, 12));
        break;
    case ToolPicture::FitWidths:
    // Both pictures share a grid with a double-headed arrow beneath it. Only the arrow's colour
    // tells them apart: green for fit, orange for restore.
    case ToolPicture::RestoreWidths: {
        grid(p, QRectF(2.5, 2.5, 15, 9), false);
        const QColor c = picture == ToolPicture::FitWidths ? kGreen : kOrange;
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 15.5), QPointF(17, 15.5));
        p.drawLine(QPointF(3, 15.5), QPointF(6, 13));
        p.drawLine(QPointF(3, 15.5), QPointF(6, 18));
        p.drawLine(QPointF(17, 15.5), QPointF(14, 13));
        p.drawLine(QPointF(17, 15.5), QPointF(14, 18));
        break;
    }
    case ToolPicture::PurchaseReport:
        bars(p, kBlue);
        break;
    case ToolPicture::SalesReport:
        bars(p, kGreen);
        break;
    case ToolPicture::StockReport:
        bars(p, kOrange);
        break;
    case ToolPicture::ColourChart: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xf4, 0xe7, 0xd0));
        p.drawEllipse(QRectF(2, 3, 16, 14));
        const QColor dots[] = {kRed, kGreen, kBlue, kOrange};
        const QPointF at[] = {{7, 7}, {11.5, 6.5}, {14.5, 10}, {7, 12}};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 1.8, 1.8);
        }
        break;
    }
    case ToolPicture::First:
        p.fillRect(QRectF(4, 4, 2, 12), kInk);
        triangle(p, true, 8);
        break;
    case ToolPicture::Prior:
        triangle(p, true, 7);
        break;
    case ToolPicture::Next:
        triangle(p, false, 7);
        break;
    case ToolPicture::Last:
        triangle(p, false, 6);
        p.fillRect(QRectF(14, 4, 2, 12), kInk);
        break;
    }
}

// These are indexed by group - 1, one colour for each of the six navigation groups.
const QColor kGroupColours[] = {QColor(0x3f, 0x7c, 0xc8), QColor(0x2e, 0x9a, 0x6a), QColor(0xd0, 0x6a, 0x3b),
                                QColor(0x8a, 0x5c, 0xb8), QColor(0xc0, 0x9a, 0x20), QColor(0x55, 0x65, 0x7a)};

}  // namespace

QIcon tool(ToolPicture picture)
{
    QIcon icon;
    // Pass 1 makes a 20x20 pixmap at ratio 1; pass 2 makes a 40x40 pixmap at ratio 2. Both have a
    // logical size of 20, so draw()'s coordinates serve both, and QIcon picks the pixmap that
    // suits the screen's ratio.
    for (int scale : {1, 2}) {
        QPixmap pm(kSide * scale, kSide * scale);
        pm.setDevicePixelRatio(scale);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, picture);
        // Painting is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon navigationItem(int group, const QString &sign)
{
    // qBound clamps the index to 0..5. Any group below 1 takes the first colour and any above 6
    // takes the last; for example, group 9 uses index 5.
    const QColor c = kGroupColours[qBound(0, group - 1, 5)];
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(115));
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    // The sign is centred in a rectangle one pixel shorter than the tile, which lifts the text
    // slightly.
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(19);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 31), Qt::AlignCenter, sign);
    p.end();
    return QIcon(pm);
}

void paintBackdrop(QPainter &p, const QRect &area)
{
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, QColor(0xe9, 0xee, 0xf5));
    g.setColorAt(1, QColor(0xc9, 0xd6, 0xe6));
    p.fillRect(area, g);
    p.setRenderHint(QPainter::Antialiasing);
    // A rail of hangers across the upper part, faint like a watermark.
    const qreal top = area.top() + area.height() * 0.18;
    p.setPen(QPen(QColor(0x9f, 0xae, 0xc4), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(area.left() + area.width() * 0.1, top), QPointF(area.right() - area.width() * 0.1, top));
    const int count = 7;
    // The rail is split into seven equal slots, with each hanger at the centre of its slot.
    // Example: for a 700-pixel-wide area at left 0, the slot is 80 and the first centre is at 70 +
    // 40 = 110.
    const qreal slot = area.width() * 0.8 / count;
    for (int i = 0; i < count; ++i) {
        const qreal cx = area.left() + area.width() * 0.1 + slot * (i + 0.5);
        // Each shirt is 70% of a slot wide and 30% of the area tall, so the shirts keep gaps
        // between them at any size.
        const qreal w = slot * 0.7, h = area.height() * 0.3;
        QPainterPath hook;
        hook.moveTo(cx, top + h * 0.12);
        hook.lineTo(cx, top);
        p.setPen(QPen(QColor(0xa8, 0xb5, 0xc8), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        // The outline is symmetric about cx: a curved collar, two sleeves, then the body down to
        // top + h. All points are fractions of w and h, so the shirt scales with the area.
        QPainterPath shirt;
        shirt.moveTo(cx - w * 0.14, top + h * 0.12);
        shirt.quadTo(cx, top + h * 0.2, cx + w * 0.14, top + h * 0.12);
        shirt.lineTo(cx + w * 0.5, top + h * 0.22);
        shirt.lineTo(cx + w * 0.4, top + h * 0.42);
        shirt.lineTo(cx + w * 0.27, top + h * 0.36);
        shirt.lineTo(cx + w * 0.27, top + h);
        shirt.lineTo(cx - w * 0.27, top + h);
        shirt.lineTo(cx - w * 0.27, top + h * 0.36);
        shirt.lineTo(cx - w * 0.4, top + h * 0.42);
        shirt.lineTo(cx - w * 0.5, top + h * 0.22);
        shirt.closeSubpath();
        p.setPen(QPen(QColor(0xb4, 0xc1, 0xd3), 1.5));
        // The white fill at alpha 90 lets the gradient show through, giving the watermark look.
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawPath(shirt);
    }
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    // The text height is a ninth of the area's height but never below 24 pixels. For example, a
    // 600-pixel area gives 66 and a 150-pixel area gives 24.
    f.setPixelSize(qMax(24, area.height() / 9));
    f.setItalic(true);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x8e, 0x9f, 0xb8));
    // The text starts 55% down, below the shirts, which end at 18% + 30% = 48% of the height.
    p.drawText(area.adjusted(0, int(area.height() * 0.55), 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("durora"));
}

}  // namespace Pictures
