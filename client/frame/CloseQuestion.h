#pragma once
// The question a window asks before it closes (or a guarded command runs)
// while a record is being entered: "是" saves and keeps the window open,
// "否" cancels the entry and lets it close when nothing is left being
// entered, "取消" keeps everything as it is.
#include <QString>
#include <functional>

class QWidget;

class CloseQuestion {
public:
    struct Answers {
        std::function<void()> save;
        std::function<void()> cancel;
        std::function<bool()> stillEntering;
    };
    // True when the window may close.
    static bool ask(QWidget *window, const QString &question, const Answers &answers);
};
