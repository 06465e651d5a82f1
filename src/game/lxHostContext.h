#pragma once
// The quest context the host creates until the player's own context takes
// over: it sends printed text, with its links resolved, and the quest's music
// and sound requests to the host, and keeps the few system variables that
// text style, echoes and the window title need.

#include "core/lumxContext.h"
#include "game/lxHostTypes.h"
#include "game/lxMarkup.h"
#include "text/moxTextTarget.h"

#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

// What a context is created with. `Output` receives the context's text,
// links, clearing, link disabling and sound requests.
struct TlxContextArgs {
    const TLUMXCode& Code;
    std::string QuestFolder; // cp1251, with a trailing separator
    std::string QuestTitle;  // the quest file's name without folder, cp1251
    IlxHostListener& Output;
};

using TlxContextFactory = std::function<std::unique_ptr<TLUMXContext>(const TlxContextArgs&)>;

class TlxHostContext : public TLUMXContext, public ImoxTextTarget {
public:
    explicit TlxHostContext(const TlxContextArgs& args);

    const TlxTextStyle& Style() const { return style_; }

    // Text target of the link parser.
    void AddText(const std::string& text) override;
    void AddLink(const std::string& text, const std::string& target) override;

    bool ExecuteAction(TLUMXActionPtr action) override;
    // Adds gametitle, the text style variables, echocolor and
    // hide_local_echo to the base ones.
    void InitSystemVariables() override;
    void VariableChanged(std::string_view name, const TLUMXValue& value) override;
    void ClearText() override;
    void PlayMusic(const std::string& file, int fade_ms) override;
    void StopMusic(int fade_ms) override;
    void OutText(const std::string& text) override;
    void PlaySound(const std::string& file, int volume, bool loop) override;
    void StopSound(const std::string& file) override;
    void Reset() override;
    void SetMarkupEnabled(bool enabled) override { markup_enabled_ = enabled; }

private:
    // HTML markup is read in dialects that have it, unless "html false".
    bool MarkupActive() const;
    TlxTextStyle Styled(const TlxMarkupStyle& markup) const;

    IlxHostListener& output_;
    std::string title_;
    TlxTextStyle style_;
    TlxMarkupReader markup_;
    bool markup_enabled_ = true;
};

// Creates a TlxHostContext.
std::unique_ptr<TLUMXContext> MakeHostContext(const TlxContextArgs& args);

// A colour held in a quest number: rounded, low 32 bits, and opaque when no
// alpha is given (the value is at most 0xFFFFFF).
std::uint32_t NormaliseColor(double value);

} // namespace lumbrix
