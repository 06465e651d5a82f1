/*
 * Turns the quest's fonts and colours into those the reader sees and remembers each result, by
 * font spec or by colour. The remembered results hold for one scale and one background, so each
 * setter empties its own map when its value really changes. At scale 1, or with no background, the
 * original comes back without a lookup.
 */
#include "gui/lxReaderLook.h"

#include "base/contrast.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "engine/fonts/moxFontPool.h"

#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

// Twins below this size are not made: the text would not be legible anyway.
constexpr int kMinTwinSize = 6;
constexpr int kMaxTwinSize = 200;

} // namespace

TlxReaderLook::TlxReaderLook()
    : maker_([](std::string_view spec) { return LoadFont(spec, false); }) {}

void TlxReaderLook::SetTextScale(float scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    twins_.clear();
}

void TlxReaderLook::SetBackground(std::optional<TmoxColor> background) {
    if (background == background_)
        return;
    background_ = background;
    colors_.clear();
}

std::optional<std::string> TlxReaderLook::ScaledSpec(std::string_view spec, float scale) {
    const TmoxFontDescriptor descriptor = ParseFontDescriptor(spec);
    if (descriptor.Kind != TmoxFontKind::TrueType || descriptor.Name.empty())
        return std::nullopt;
    const TmoxFontParams& params = descriptor.Params;
    // Size 16 at scale 1.25 gives 20. At 0.3 it gives 4.8, rounded to 5, which is under the
    // minimum, so there is no twin.
    const int size = static_cast<int>(std::lround(static_cast<float>(params.Size) * scale));
    if (size < kMinTwinSize || size > kMaxTwinSize)
        return std::nullopt;
    char list[96];
    // Only the size changes; gamma, weight and background are carried over from the original spec.
    std::snprintf(list, sizeof list, "[%d,%.4g,%.4g,0x%X]", size, params.Gamma, params.Weight,
                  params.Background);
    return descriptor.Name + list;
}

ImoxFontRef TlxReaderLook::Font(const ImoxFontRef& font) {
    if (!font || scale_ == 1)
        return font;
    const std::string& spec = font->GetSpec();
    // A null entry records an earlier failure and gives back the font itself.
    if (const auto found = twins_.find(spec); found != twins_.end())
        return found->second ? found->second : font;
    ImoxFontRef twin;
    // An empty maker_ is allowed and counts as a font that cannot be made.
    if (const std::optional<std::string> scaled = ScaledSpec(spec, scale_); scaled && maker_)
        twin = maker_(*scaled);
    // A font without a twin (a bitmap font, or one that cannot be made)
    // keeps its size; it is not asked for again.
    twins_.emplace(spec, twin);
    return twin ? twin : font;
}

TmoxColor TlxReaderLook::Color(TmoxColor color) {
    if (!background_)
        return color;
    if (const auto found = colors_.find(color); found != colors_.end())
        return found->second;
    const TmoxColor readable = ReadableColor(color, *background_);
    colors_.emplace(color, readable);
    return readable;
}

} // namespace lumbrix
