#pragma once
// The one way to show a notice or ask a question. Tests install a scripted
// backend that records every text and answers from a queue.
#include <QString>

class QWidget;

class Prompt {
public:
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Kind { Notice, Warning, OkCancel, YesNo, YesNoCancel, Error, WarningYesNo };

    static const QString &defaultCaption();  // "提示信息"

    // Notice with the information icon and "确定".
    static void info(const QString &text, const QString &caption = defaultCaption(), QWidget *parent = nullptr);
    // Notice with the warning icon and "确定".
    static void warning(const QString &text, const QString &caption = defaultCaption(), QWidget *parent = nullptr);
    // "确定"/"取消": true only for "确定".
    static bool confirm(const QString &text, const QString &caption = defaultCaption(), QWidget *parent = nullptr);
    // "是"/"否": true only for "是".
    static bool yesNo(const QString &text, const QString &caption = defaultCaption(), QWidget *parent = nullptr);
    // The same question with the warning icon, for what cannot be undone.
    static bool warningYesNo(const QString &text, const QString &caption, QWidget *parent = nullptr);
    // "是"/"否"/"取消".
    static Answer yesNoCancel(const QString &text, const QString &caption = defaultCaption(), QWidget *parent = nullptr);
    // A failure the data module does not translate into a notice of its own:
    // the error icon, captioned as every other box.
    static void error(const QString &text, QWidget *parent = nullptr);

    class Backend {
    public:
        virtual ~Backend() = default;
        virtual Answer ask(Kind kind, const QString &caption, const QString &text, QWidget *parent) = 0;
    };
    // Installs a backend (not owned); nullptr restores the message boxes.
    static void setBackend(Backend *backend);

private:
    static Answer ask(Kind kind, const QString &caption, const QString &text, QWidget *parent);
};
