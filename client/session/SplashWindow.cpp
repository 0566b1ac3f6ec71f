/*
 * Shows a fixed-size borderless splash that paints the artwork over its whole area, overlays a
 * version label, and closes itself by a single-shot timer started in the constructor.
 */
#include "client/session/SplashWindow.h"

#include "client/session/Artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

SplashWindow::SplashWindow(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TForm1"));
    setFixedSize(362, 259);
    m_picture = Artwork::splash(size());

    auto *version = new QLabel(QStringLiteral("V 1.08"), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setStyleSheet(QStringLiteral("QLabel { color: #ffffc0; background: black; padding: 1px 4px; }"));
    version->adjustSize();
    version->move(width() - version->width() - 6, 6);

    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // The two seconds run from construction, not from showing, so any time spent before show()
    // shortens how long the splash is visible.
    timer->setInterval(2000);
    connect(timer, &QTimer::timeout, this, &QWidget::close);
    timer->start();
}

void SplashWindow::showEvent(QShowEvent *event)
{
    // Centres on the primary screen's available area each time the splash is shown; with no screen
    // it keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
}
