#pragma once
// The one target of a click area or button: the action-target text as the
// quest wrote it (a label, parameters, a "!" or "%" mode) and the action it
// stands for, which the decorator's click sends to the scene.

#include "core/lumxActions.h"
#include "engine/moxTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

class TlxContext;
class TmoxFiler;

class TlxSingleTargetProcessor {
public:
    explicit TlxSingleTargetProcessor(TlxContext& context) : context_(context) {}

    // A target naming no label, or one that cannot be read, leaves no
    // action: clicks then do nothing. The action enters none of the
    // context's tables.
    void SetTarget(std::string text);
    const std::string& TargetText() const { return target_text_; }
    const std::string& ActionKey() const { return action_key_; }
    // Sends the action key to the context's OnAction, when there is both.
    // Nothing of the processor is used once OnAction runs.
    void Fire(TmoxRect rect, std::uint8_t menu_align) const;
    TLUMXActionPtr FindAction(std::string_view key) const;
    void SaveToFiler(TmoxFiler& filer) const;

private:
    TLUMXActionPtr action_;
    std::string action_key_;
    TlxContext& context_;
    std::string target_text_;
};

// Decorators whose "TARGET" property is their processor's target.
class IlxTargetHolder {
public:
    virtual ~IlxTargetHolder() = default;
    virtual TlxSingleTargetProcessor& GetTargetProcessor() = 0;
};

} // namespace lumbrix
