#pragma once
// Link targets of quest text: a target written as for BTN (a label name,
// optional parameters in parentheses, a leading "!" or "%" for the kind) is
// turned into an action registered with the quest context.

#include "core/lumxActions.h"

#include <string>

namespace lumbrix {

class TLUMXContext;

// The action key for a link's target: the action is registered in `table`
// (the context's Actions when none). Targets that name no label, and targets
// that cannot be read, give the empty key of a link to nowhere; in a dialect
// with code targets such a target may be code or "prefix|action, action", a
// menu of actions. A caption part after a comma is ignored.
std::string RegisterLinkAction(TLUMXContext& context, const std::string& target,
                               TLUMXActionTable* table = nullptr);

} // namespace lumbrix
