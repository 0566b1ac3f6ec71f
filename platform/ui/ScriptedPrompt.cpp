/*
 * Installs itself as Prompt's backend for its lifetime and logs every prompt. Notices, warnings
 * and errors get Ok without touching the queue; questions take the next queued answer, or else Ok
 * for OkCancel and Yes for any other kind.
 */
#include "platform/ui/ScriptedPrompt.h"

ScriptedPrompt::ScriptedPrompt() { Prompt::setBackend(this); }

ScriptedPrompt::~ScriptedPrompt() { Prompt::setBackend(nullptr); }

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Entry &e : m_entries) out << e.text;
    return out;
}

Prompt::Answer ScriptedPrompt::ask(Prompt::Kind kind, const QString &caption, const QString &text, QWidget *)
{
    m_entries.append({kind, caption, text});
    if (kind == Prompt::Kind::Notice || kind == Prompt::Kind::Warning || kind == Prompt::Kind::Error)
        return Prompt::Answer::Ok;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return kind == Prompt::Kind::OkCancel ? Prompt::Answer::Ok : Prompt::Answer::Yes;
}
