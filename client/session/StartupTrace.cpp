/*
 * Prints timing marks to standard error when an environment variable is set. start resets a shared
 * clock, mark prints the elapsed milliseconds only once start has run, and a one-shot event filter
 * marks a widget's first paint.
 */
#include "client/session/StartupTrace.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace {

QElapsedTimer &sinceReturn()
{
    static QElapsedTimer t;
    return t;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            StartupTrace::mark("main window painted");
            watched->removeEventFilter(this);
            // The filter removes and deletes itself after the first paint and returns false, so
            // the paint still reaches the widget.
            deleteLater();
        }
        return false;
    }
};

}  // namespace

bool StartupTrace::enabled()
{
    // Read once per run, so changing the variable after the first call has no effect.
    static const bool on = !qEnvironmentVariableIsEmpty("DURORA_STARTUP_TRACE");
    return on;
}

void StartupTrace::start()
{
    if (enabled())
        sinceReturn().start();
}

void StartupTrace::mark(const char *step)
{
    if (enabled() && sinceReturn().isValid())
        std::fprintf(stderr, "startup %.1f %s\n", sinceReturn().nsecsElapsed() / 1e6, step);
}

void StartupTrace::watchFirstPaint(QWidget *widget)
{
    if (enabled())
        widget->installEventFilter(new FirstPaint(widget));
}
