/*
 * Builds six status labels in the order of the Panel enum and keeps them current. A one-second
 * timer redraws the clock. An application-wide event filter watches key presses and releases to
 * show Num Lock and to flip the insert/overwrite panel on Insert.
 */
#include "client/mainwindow/StatusPanels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

StatusPanels::StatusPanels(QStatusBar *bar) : QObject(bar)
{
    // Widths and object names are indexed like the Panel enum, so all three must change together.
    static const int widths[] = {250, 200, 200, 50, 80, 50};
    static const char *names[] = {"statusOperator", "statusAccountName", "statusAccountDate", "statusNumLock", "statusOverwrite", "statusClock"};
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QLatin1String(names[i]));
        label->setFixedWidth(widths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        // Only the three text panels get the 12-pixel font; the short indicator panels are centred
        // instead.
        if (i < 3)
            label->setFont(song);
        else
            label->setAlignment(Qt::AlignCenter);
        bar->addWidget(label);
        m_panels[i] = label;
    }
    m_panels[Overwrite]->setText(QStringLiteral("插入"));
    // Key states are seen as keys pass through the application.
    qApp->installEventFilter(this);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &StatusPanels::tick);
    timer->start(1000);
    // Ticking once now fills in the clock before the first timeout a second later.
    tick();
}

void StatusPanels::setText(Panel p, const QString &text) { m_panels[p]->setText(text); }

void StatusPanels::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[Clock]->setText(now.time().toString(QStringLiteral("HH:mm")));
    m_panels[Clock]->setToolTip(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // On X11 the second modifier bit is Num Lock; other platforms do not tell.
        if (QApplication::platformName() == u"xcb")
            m_panels[NumLock]->setText((key->nativeModifiers() & 0x10) ? QStringLiteral("NUM") : QString());
        // A key travels up from the focus widget; count it once, where it starts.
        QWidget *focus = QApplication::focusWidget();
        auto *widget = qobject_cast<QWidget *>(watched);
        // A key typed into a line edit can reach this filter again on the line edit's parents;
        // only the pass on the line edit itself counts. Without a focus widget, a window stands as
        // the origin.
        const bool origin = widget && (focus ? widget == focus : widget->isWindow());
        // Auto-repeats are skipped, so holding Insert flips the mode only once.
        if (origin && event->type() == QEvent::KeyPress && key->key() == Qt::Key_Insert && !key->isAutoRepeat()) {
            m_overwrite = !m_overwrite;
            m_panels[Overwrite]->setText(m_overwrite ? QStringLiteral("改写") : QStringLiteral("插入"));
        }
    }
    // The base filter returns false, so every event continues to its target.
    return QObject::eventFilter(watched, event);
}
