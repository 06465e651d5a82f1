#include "app/lint/lxLintLanguage.h"

#include "base/cp1251.h"
#include "core/lumxCode.h"
#include "core/lumxEvalNodes.h"
#include "game/lxContext.h"
#include "game/lxHostVariables.h"
#include "game/lxInterp.h"
#include "game/lxListenerPane.h"
#include "game/lxResources.h"
#include "game/lxWindow.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace lumbrix {
namespace {

// Variables that the core's interpreter and context read or write by
// themselves (where they name them, the core keeps no list): names, or
// patterns with "*" for any run of characters (any letter case). The host's
// own come from lxvar::kAll.
constexpr std::array<std::string_view, 11> kCoreVariables = {
    "current_loc", "previous_loc", "common",       "hide_phantoms", "dosurq_count", "tokens_num",
    "token*",      "_result",      "save_success", "music",         "idisp_*"};

// Variables that a dialect's own player reads and this one passes over: a
// quest of that dialect sets them for that player without reading them back.
// They belong to the other players, so no code of ours names them.
struct TDialectVariable {
    std::string_view Name; // "*" for any run of characters
    bool Urqw, DosUrq, RipUrq, AkUrq;
};

constexpr std::array<TDialectVariable, 7> kDialectVariables = {{
    // The browser player's title, language and identifiers, its scripts
    // and its pictures with a caption.
    {"urqw_*", true, false, false, false},
    {"javascript", true, false, false, false},
    {"image_caption", true, false, false, false},
    // A picture shown above the text ("image=..." without a blank; with one
    // it is this player's IMAGE operator).
    {"image", true, false, true, true},
    // The colours of the DOS-era players' screens, and their screen clearing.
    {"style_*", false, true, true, true},
    {"clrscr", false, true, false, true},
    // The mode a quest asks those players for.
    {"urq_mode", false, true, true, true},
}};

bool ReadByDialect(const TDialectVariable& variable, TLUMXDialectMode mode) {
    switch (mode) {
    case TLUMXDialectMode::Lumbrix:
        return false;
    case TLUMXDialectMode::Urqw:
        return variable.Urqw;
    case TLUMXDialectMode::DosUrq:
        return variable.DosUrq;
    case TLUMXDialectMode::RipUrq:
        return variable.RipUrq;
    case TLUMXDialectMode::AkUrq:
        return variable.AkUrq;
    }
    return false;
}

bool Matches(std::string_view name, std::string_view pattern) {
    return pattern.find('*') == std::string_view::npos ? cp1251::EqualNoCase(name, pattern)
                                                       : WildcardMatch(name, pattern);
}

// No pictures: the probe context never draws.
class TNoResources : public IlxResources {
public:
    bool Exists(const std::string&) override { return false; }
    std::shared_ptr<ImoxTexture> LoadTexture(const std::string&) override { return nullptr; }
    std::shared_ptr<TmoxGIFSprite> LoadGIF(const std::string&) override { return nullptr; }
};

} // namespace

// A context of the player's, never run: it tells which variables the player
// sets up or computes and which procedures it has.
class TlxLintLanguage::TProbe {
public:
    explicit TProbe(const TLUMXCode& code)
        : pane_(listener_), sound_(listener_),
          context_(code, std::string(), std::string(), Stage()) {
        for (const TLUMXVariable* variable : context_.Variables().Sorted())
            initial_.insert(cp1251::Upper(variable->Name));
    }

    bool IsSystemVariable(std::string_view name) {
        return initial_.contains(cp1251::Upper(name)) || context_.IsSystemVariable(name) ||
               TlxContext::HandlesVariable(name);
    }

    bool IsProcedure(std::string_view name, std::size_t params) {
        // The context decides by the name and the number of parameters; the
        // values only need to read as numbers.
        try {
            return context_.CallSystemProc(name, std::vector<TLUMXValue>(params, TLUMXValue(1)));
        } catch (const std::exception&) {
            return true;
        }
    }

private:
    TlxStage Stage() {
        TlxStage stage;
        stage.Pane = &pane_;
        stage.Sound = &sound_;
        stage.Window = &window_;
        stage.Resources = &resources_;
        return stage;
    }

    IlxHostListener listener_;
    TlxListenerPane pane_;
    TlxListenerSound sound_;
    TlxNoWindow window_;
    TNoResources resources_;
    TlxContext context_;
    std::set<std::string> initial_; // upper case
};

TlxLintLanguage::TlxLintLanguage(const TLUMXCode& code)
    : code_(code), probe_(std::make_unique<TProbe>(code)) {}

TlxLintLanguage::~TlxLintLanguage() = default;

const TLUMXDialect& TlxLintLanguage::Dialect() const {
    return code_.Dialect();
}

bool TlxLintLanguage::IsOperator(std::string_view keyword) const {
    const auto& keywords = TlxInterpreter::Keywords();
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

bool TlxLintLanguage::IsSystemVariable(std::string_view name) const {
    if (probe_->IsSystemVariable(name))
        return true;
    const auto matches = [name](std::string_view pattern) { return Matches(name, pattern); };
    if (std::any_of(kCoreVariables.begin(), kCoreVariables.end(), matches) ||
        std::any_of(lxvar::kAll.begin(), lxvar::kAll.end(), matches))
        return true;
    return std::any_of(
        kDialectVariables.begin(), kDialectVariables.end(), [&](const TDialectVariable& variable) {
            return ReadByDialect(variable, Dialect().Mode()) && Matches(name, variable.Name);
        });
}

bool TlxLintLanguage::IsProcedure(std::string_view name, std::size_t params) const {
    return probe_->IsProcedure(name, params);
}

} // namespace lumbrix
