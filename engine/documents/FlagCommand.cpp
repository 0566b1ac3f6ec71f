/*
 * Holds one static table, built on first use, of the five flag commands, each pairing a service
 * with its refusal before the question, its question, an optional refusal after it and its success
 * text; of() indexes by the enum's value, so rows must keep the enum's order.
 */
#include "engine/documents/FlagCommand.h"

#include <array>

const FlagCommand &FlagCommand::of(Service service)
{
    using L = DocumentLifecycle;
    using M = DocumentMessages;
    static const std::array<FlagCommand, 5> table{{
        {Service::Audit, &L::auditRefusal, &M::auditQuestion, nullptr, &M::auditDone},
        {Service::Unaudit, &L::unauditRefusal, &M::unauditQuestion, nullptr, &M::unauditDone},
        {Service::Post, &L::postRefusal, &M::postQuestion, nullptr, &M::postDone},
        {Service::Unpost, &L::unpostRefusal, &M::unpostQuestion, nullptr, &M::unpostDone},
        // Reversal asks first and only then says that an unaudited document cannot be reversed.
        {Service::Reverse, &L::reversalRefusal, &M::reversalQuestion, &L::reversalUnaudited, &M::reversalDone},
    }};
    return table[size_t(service)];
}
