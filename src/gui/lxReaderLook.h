#pragma once
// The reader's look of the quest's text: a text size (every font of the
// text has a twin made for the larger or smaller size), extra room between
// lines, and, under a reader's theme, colours that stay readable on its
// background (a colour whose contrast falls below the readable ratio moves
// towards readable, keeping its hue). Twins and colours are made once and
// kept.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "text/moxTextLook.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumbrix {

class TlxReaderLook : public ImoxTextLook {
public:
    // Makes a font from a spec string; null when it cannot.
    using TFontMaker = std::function<ImoxFontRef(std::string_view spec)>;

    // Fonts are made by LoadFont, from the packs and the disk.
    TlxReaderLook();
    explicit TlxReaderLook(TFontMaker maker) : maker_(std::move(maker)) {}

    // 1 is the size the quest asked for.
    void SetTextScale(float scale);
    // 1 is the quest's own spacing; 1.5 adds half a line.
    void SetLineSpacing(float factor) { line_spacing_ = factor; }
    // None keeps the quest's colours as they are.
    void SetBackground(std::optional<TmoxColor> background);
    // Whether the look changes anything at all.
    bool IsPlain() const { return scale_ == 1 && line_spacing_ == 1 && !background_; }

    ImoxFontRef Font(const ImoxFontRef& font) override;
    TmoxColor Color(TmoxColor color) override;
    float ExtraLineSpacing(float line_height) const override {
        return line_height * (line_spacing_ - 1);
    }

    // The spec of the twin of the font of `spec` at `scale`: a TrueType
    // font at its size times the scale, rounded; nothing for another kind.
    static std::optional<std::string> ScaledSpec(std::string_view spec, float scale);

private:
    TFontMaker maker_;
    float scale_ = 1;
    float line_spacing_ = 1;
    std::optional<TmoxColor> background_;
    std::unordered_map<std::string, ImoxFontRef> twins_; // by the font's spec
    std::unordered_map<TmoxColor, TmoxColor> colors_;
};

} // namespace lumbrix
