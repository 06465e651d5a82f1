#include "game/lxLinkTargets.h"

#include "core/lumxContext.h"
#include "core/lumxDialect.h"
#include "core/lumxErrors.h"
#include "core/lumxTargets.h"

#include <memory>

namespace lumbrix {

std::string RegisterLinkAction(TLUMXContext& context, const std::string& target,
                               TLUMXActionTable* table) {
    TlumxTarget parsed;
    int label = -1;
    try {
        parsed = ParseTarget(target);
        label = context.Code().LabelIndex(parsed.Name);
    } catch (const ELUMXRunTimeError&) {
        // Printed text is not lost over a malformed target: the link stays,
        // leading nowhere (unless the dialect reads it as code).
    }
    if (label < 0) {
        if (!context.Code().Dialect().CodeTargets())
            return {};
        const TLUMXActionPtr action = CodeTargetAction(target, true);
        return action ? context.AddAction(action, table) : std::string();
    }
    return context.AddAction(std::make_shared<TLUMXActionData>(label, parsed.Kind, parsed.Params),
                             table);
}

} // namespace lumbrix
