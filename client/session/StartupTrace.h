#pragma once
// Where the time from the login's Return to the painted main window goes:
// with DURORA_STARTUP_TRACE set, each step prints "startup <ms> <step>" on
// standard error, counted from the Return.
class QWidget;

class StartupTrace {
public:
    static void start();
    static void mark(const char *step);
    // Marks "main window painted" at the widget's first paint.
    static void watchFirstPaint(QWidget *widget);
    static bool enabled();
};
