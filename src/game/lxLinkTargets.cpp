#include "game/lxLinkTargets.h"

#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxTargets.h"

#include <memory>

namespace lumbrix {

std::string RegisterLinkAction(TLUMXContext& context, const std::string& target,
                               TLUMXActionTable* table) {
    TlumxTarget parsed;
    try {
        parsed = ParseTarget(target);
    } catch (const ELUMXRunTimeError&) {
        // Printed text is not lost over a malformed target: the link stays,
        // leading nowhere.
        return {};
    }
    const int label = context.Code().LabelIndex(parsed.Name);
    if (label < 0)
        return {};
    return context.AddAction(std::make_shared<TLUMXActionData>(label, parsed.Kind, parsed.Params),
                             table);
}

} // namespace lumbrix
