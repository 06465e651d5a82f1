#pragma once
// Link targets of quest text: a target written as for BTN (a label name,
// optional parameters in parentheses, a leading "!" or "%" for the kind) is
// turned into an action registered with the quest context.

#include "core/lumxActions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TLUMXContext;

struct TlxActionTarget {
    std::string Name; // trimmed, without the kind mark
    std::vector<std::string> Params; // as written, untrimmed
    std::uint8_t Kind = akPlain;
    bool HasCaption = false;
    std::string Caption; // the text after a comma that ends the target
};

// Reads "name[(p1, p2...)][, caption]". Quoted text is literal. Raises
// ELUMXRunTimeError("Ошибка в описании целевой локации") for a second
// parameter group, a comma nested inside parentheses or an unclosed group.
TlxActionTarget ParseActionTarget(std::string_view text);

// The action key for a link's target: the action is registered in `table`
// (the context's Actions when none). Targets that name no label, and targets
// that cannot be read, give the empty key of a link to nowhere. A caption
// part is ignored.
std::string RegisterLinkAction(TLUMXContext& context, const std::string& target,
                               TLUMXActionTable* table = nullptr);

} // namespace lumbrix
