/*
 * Routes every notice and question through ask. If a Backend is installed, ask hands the question
 * to it; otherwise showBox shows a modal QMessageBox. showBox picks the icon from the kind, adds
 * labelled buttons each paired with an Answer, makes the first the default, and maps the clicked
 * button back to its Answer. The public wrappers fix the kind and reduce the Answer to a bool
 * where the question has two outcomes.
 */
#include "platform/ui/Prompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// Set by setBackend and not owned; while null, questions are shown as message boxes.
Prompt::Backend *g_backend = nullptr;

Prompt::Answer showBox(Prompt::Kind kind, const QString &caption, const QString &text, QWidget *parent)
{
    // Error gets the critical icon and both warning kinds the warning icon; every other kind,
    // including the questions, gets the information icon.
    const QMessageBox::Icon icon = kind == Prompt::Kind::Error ? QMessageBox::Critical
        : kind == Prompt::Kind::Warning || kind == Prompt::Kind::WarningYesNo ? QMessageBox::Warning
                                                               : QMessageBox::Information;
    QMessageBox box(icon, caption, text,
                    QMessageBox::NoButton, parent);
    using A = Prompt::Answer;
    // Pairs are kept in the order added, so the first is the default button and the clicked one
    // can be matched back to its answer.
    QList<std::pair<QAbstractButton *, A>> buttons;
    auto add = [&](const QString &label, QMessageBox::ButtonRole role, A answer) {
        buttons.append({box.addButton(label, role), answer});
    };
    switch (kind) {
    case Prompt::Kind::Notice:
    case Prompt::Kind::Warning:
    case Prompt::Kind::Error:
        add(QStringLiteral("确定"), QMessageBox::AcceptRole, A::Ok);
        break;
    case Prompt::Kind::OkCancel:
        add(QStringLiteral("确定"), QMessageBox::AcceptRole, A::Ok);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, A::Cancel);
        break;
    case Prompt::Kind::YesNo:
    case Prompt::Kind::WarningYesNo:
        add(QStringLiteral("是"), QMessageBox::YesRole, A::Yes);
        add(QStringLiteral("否"), QMessageBox::NoRole, A::No);
        break;
    case Prompt::Kind::YesNoCancel:
        add(QStringLiteral("是"), QMessageBox::YesRole, A::Yes);
        add(QStringLiteral("否"), QMessageBox::NoRole, A::No);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, A::Cancel);
        break;
    }
    // Each of the seven kinds adds at least one button, so first() exists, and Enter gives Ok or
    // Yes.
    box.setDefaultButton(static_cast<QPushButton *>(buttons.first().first));
    box.exec();
    for (const auto &[button, answer] : buttons)
        if (box.clickedButton() == button)
            return answer;
    // Closed with Esc or the close box.
    switch (kind) {
    case Prompt::Kind::YesNo:
    case Prompt::Kind::WarningYesNo: return A::No;
    case Prompt::Kind::OkCancel:
    case Prompt::Kind::YesNoCancel: return A::Cancel;
    default: return A::Ok;
    }
}
}  // namespace

const QString &Prompt::defaultCaption()
{
    // Built once on first use and shared by every call, so the default arguments can bind to a
    // reference.
    static const QString caption = QStringLiteral("提示信息");
    return caption;
}

void Prompt::setBackend(Backend *backend) { g_backend = backend; }

Prompt::Answer Prompt::ask(Kind kind, const QString &caption, const QString &text, QWidget *parent)
{
    // A backend answers instead of any dialog, and no box is shown.
    if (g_backend)
        return g_backend->ask(kind, caption, text, parent);
    return showBox(kind, caption, text, parent);
}

void Prompt::info(const QString &text, const QString &caption, QWidget *parent)
{
    ask(Kind::Notice, caption, text, parent);
}

void Prompt::warning(const QString &text, const QString &caption, QWidget *parent)
{
    ask(Kind::Warning, caption, text, parent);
}

bool Prompt::confirm(const QString &text, const QString &caption, QWidget *parent)
{
    // Cancel, Esc and the close box all give Cancel, so only the "确定" button returns true.
    return ask(Kind::OkCancel, caption, text, parent) == Answer::Ok;
}

bool Prompt::yesNo(const QString &text, const QString &caption, QWidget *parent)
{
    return ask(Kind::YesNo, caption, text, parent) == Answer::Yes;
}

bool Prompt::warningYesNo(const QString &text, const QString &caption, QWidget *parent)
{
    return ask(Kind::WarningYesNo, caption, text, parent) == Answer::Yes;
}

Prompt::Answer Prompt::yesNoCancel(const QString &text, const QString &caption, QWidget *parent)
{
    return ask(Kind::YesNoCancel, caption, text, parent);
}

void Prompt::error(const QString &text, QWidget *parent)
{
    // Unlike the other wrappers, error takes no caption and always uses the default one.
    ask(Kind::Error, defaultCaption(), text, parent);
}
