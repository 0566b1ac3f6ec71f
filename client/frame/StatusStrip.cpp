/*
 * Panels are kept in the order they were added so callers address them by index; text() answers an
 * empty string for an index that has no panel.
 */
#include "client/frame/StatusStrip.h"

#include <QLabel>

StatusStrip::StatusStrip(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

QLabel *StatusStrip::addPanel(int minimumWidth, int stretch)
{
    auto *label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    addWidget(label, stretch);
    m_panels << label;
    return label;
}

QString StatusStrip::text(int index) const
{
    const QLabel *label = panel(index);
    return label ? label->text() : QString();
}
