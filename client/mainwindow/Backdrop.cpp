/*
 * Widget named "TForm9", initially 888×650, that paints the backdrop picture over its whole rect
 * and ignores every close request.
 */
#include "client/mainwindow/Backdrop.h"

#include "client/mainwindow/Pictures.h"

#include <QCloseEvent>
#include <QPainter>

Backdrop::Backdrop(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm9"));
    setGeometry(0, 0, 888, 650);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Pictures::paintBackdrop(p, rect());
}

void Backdrop::closeEvent(QCloseEvent *event) { event->ignore(); }
