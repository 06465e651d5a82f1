/*
 * Turns target text into one action and its key. SetTarget parses the text and looks up its label
 * in the context's code; Fire hands the key to the context, and FindAction gives the action back
 * for that key. SaveToFiler writes the text alone.
 */
#include "game/lxTargetProcessor.h"

#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "core/lumxTargets.h"
#include "game/lxContext.h"

namespace lumbrix {

void TlxSingleTargetProcessor::SetTarget(std::string text) {
    target_text_ = std::move(text);
    // The old action goes before parsing, so both early returns leave an empty key, which Fire and
    // FindAction take as no action.
    action_.reset();
    action_key_.clear();
    TlumxTarget target;
    try {
        target = ParseTarget(target_text_);
    } catch (const ELUMXRunTimeError&) {
        return;
    }
    const int label = context_.Code().LabelIndex(target.Name);
    if (label < 0)
        return;
    action_ = std::make_shared<TLUMXActionData>(label, target.Kind, target.Params);
    action_key_ = lumbrix::ActionKey(*action_);
}

void TlxSingleTargetProcessor::Fire(TmoxRect rect, std::uint8_t menu_align) const {
    // The action may free the decorator, and this processor with it.
    const std::string key = action_key_;
    const TlxContext::TActionCallback& on_action = context_.OnAction;
    if (on_action && !key.empty())
        on_action(key, rect, menu_align);
}

TLUMXActionPtr TlxSingleTargetProcessor::FindAction(std::string_view key) const {
    return !action_key_.empty() && key == action_key_ ? action_ : nullptr;
}

void TlxSingleTargetProcessor::SaveToFiler(TmoxFiler& filer) const {
    filer.WriteString(target_text_);
}

} // namespace lumbrix
