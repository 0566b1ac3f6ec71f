#pragma once
// Test double of Prompt: records every prompt and answers from a queue.
#include "platform/ui/Prompt.h"

#include <QList>
#include <QStringList>

class ScriptedPrompt : public Prompt::Backend {
public:
    struct Entry {
        Prompt::Kind kind;
        QString caption;
        QString text;
    };

    ScriptedPrompt();   // installs itself
    ~ScriptedPrompt() override;  // uninstalls

    // Answers for the coming questions, in order. With the queue empty,
    // questions are answered Ok or Yes.
    void answer(Prompt::Answer a) { m_answers.append(a); }
    void answer(std::initializer_list<Prompt::Answer> as) { m_answers.append(as); }

    const QList<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    QString lastText() const { return m_entries.isEmpty() ? QString() : m_entries.last().text; }
    void clear() { m_entries.clear(); m_answers.clear(); }

    Prompt::Answer ask(Prompt::Kind kind, const QString &caption, const QString &text, QWidget *parent) override;

private:
    QList<Entry> m_entries;
    QList<Prompt::Answer> m_answers;
};
