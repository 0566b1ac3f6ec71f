#pragma once
// The flag commands of a document (audit, unaudit, post, unpost, reversal)
// as data: the refusal tested before the question, the question, a refusal
// tested after it, the service that runs and the text that reports success.
// One runner in the window walks these steps for every command.
#include "engine/documents/DocumentLifecycle.h"

#include <QString>

struct FlagCommand {
    enum class Service { Audit, Unaudit, Post, Unpost, Reverse };
    using Refusal = QString (*)(const DocumentKind &, const DocumentLifecycle::Flags &);

    Service service;
    Refusal refusal;
    QString DocumentMessages::*question;  // an empty text asks nothing
    Refusal refusalAfterQuestion;         // or nullptr
    QString DocumentMessages::*done;

    static const FlagCommand &of(Service service);
};
