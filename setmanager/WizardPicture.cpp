/*
 * Paints the strip at the top of each wizard window: a left-to-right blue gradient, a white
 * outlined coat hanger, a bold title and a smaller second line. All of these are sized from the
 * widget's height, which is fixed at construction, while the width stretches with the window.
 */
#include "setmanager/WizardPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace setmanager {

WizardPicture::WizardPicture(const QString &title, int height, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    setObjectName(QStringLiteral("picture"));
    setFixedHeight(height);
    // The width expands to the window and the height never changes, so every proportion below
    // depends only on h.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WizardPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x1f, 0x3c, 0x5a));
    g.setColorAt(1, QColor(0x3a, 0x7c, 0xa5));
    p.fillRect(r, g);

    // A coat hanger: the trade this program keeps the books of.
    const qreal h = r.height();
    // Example: with h = 60, s = 37.2, top = (51.6, 18.468), and the hanger's base sits at top.y +
    // 20.83, so it stays inside the strip.
    const qreal s = h * 0.62;
    const QPointF top(h * 0.55 + s * 0.5, (h - s * 0.62) / 2);
    QPainterPath hanger;
    hanger.moveTo(top.x() - s * 0.08, top.y() + s * 0.10);
    // The arc starts at 180 degrees and sweeps 270 degrees clockwise, drawing the hook that opens
    // to the left above the hanger's neck.
    hanger.arcTo(QRectF(top.x() - s * 0.08, top.y(), s * 0.16, s * 0.16), 180, -270);
    hanger.lineTo(top.x(), top.y() + s * 0.24);
    hanger.lineTo(top.x() + s * 0.5, top.y() + s * 0.56);
    hanger.lineTo(top.x() - s * 0.5, top.y() + s * 0.56);
    hanger.closeSubpath();
    // The pen width scales with the height but never drops below 1.5 px; h = 60 gives about 2.14.
    p.setPen(QPen(QColor(255, 255, 255, 220), qMax<qreal>(1.5, h / 28), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hanger);

    QFont titleFont = font();
    titleFont.setBold(true);
    // The title is about a third of the strip high, at least 12 px; h = 60 gives 20 px.
    titleFont.setPixelSize(qMax(12, int(h * 0.34)));
    p.setFont(titleFont);
    p.setPen(Qt::white);
    // The text starts just right of the hanger's right tip; h = 60 gives textLeft = 51.6 + 18.6 +
    // 21 = 91.2.
    const qreal textLeft = top.x() + s * 0.5 + h * 0.35;
    // The title fills the upper 66% bottom-aligned and the second line sits below it top-aligned,
    // so the two lines meet near the same baseline gap at any height; 6 px are kept free on the
    // right.
    p.drawText(QRectF(textLeft, 0, r.width() - textLeft - 6, h * 0.66), Qt::AlignLeft | Qt::AlignBottom, m_title);
    QFont small = font();
    small.setPixelSize(qMax(9, int(h * 0.2)));
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRectF(textLeft, h * 0.66, r.width() - textLeft - 6, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("durora"));
}

}  // namespace setmanager
