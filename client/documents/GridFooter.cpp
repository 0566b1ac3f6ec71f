/*
 * Paints a strip under a QTableView with one cell per visible column, each showing the model's
 * footer text. It repaints when columns resize or move, when the view scrolls sideways, or when
 * the model reports new footer values. Leading frozen columns are drawn at fixed places, while the
 * rest follow the horizontal scroll.
 */
#include "client/documents/GridFooter.h"

#include "client/documents/GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setModel(GridModel *model)
{
    // Drops every connection from the previous model to this widget, so an old model's
    // footerChanged no longer repaints it.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &GridModel::footerChanged, this, [this] { update(); });
    update();
}

void GridFooter::setFrozenCount(int n)
{
    m_frozen = n;
    update();
}

QString GridFooter::text(int column) const { return m_model ? m_model->footerText(column) : QString(); }

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    if (!m_model)
        return;
    const QHeaderView *header = m_view->horizontalHeader();
    // Cells start right of the view's frame and, when it is shown, its row header, so they line up
    // with the columns above.
    const int origin = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    // Frozen columns sit at their unscrolled places.
    int frozenRight = origin;
    for (int c = 0; c < m_frozen && c < m_model->columnCount(); ++c)
        if (!header->isSectionHidden(c))
            frozenRight += header->sectionSize(c);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().color(QPalette::ButtonText));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int x = 0;
        if (c < m_frozen) {
            x = origin;
            for (int k = 0; k < c; ++k)
                if (!header->isSectionHidden(k))
                    x += header->sectionSize(k);
        } else {
            // sectionViewportPosition already takes off the horizontal scroll offset, so a column
            // scrolled out to the left gets a negative x.
            x = origin + header->sectionViewportPosition(c);
        }
        const QRect cell(x, 0, header->sectionSize(c), height());
        if (c >= m_frozen) {
            p.save();
            // Clipping to the right of the frozen block keeps scrolled cells from painting over
            // the frozen ones; frozen widths 80 and 120 with no frame or row header put that edge
            // at x = 200.
            p.setClipRect(QRect(frozenRight, 0, width() - frozenRight, height()));
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        const QString t = m_model->footerText(c);
        // Text starting with a digit or a minus sign is taken as a number and aligned right;
        // anything else, empty text included, goes left.
        const bool number = !t.isEmpty() && (t.at(0).isDigit() || t.at(0) == u'-');
        p.drawText(cell.adjusted(3, 0, -3, 0), (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, t);
        if (c >= m_frozen)
            p.restore();
    }
}
