#pragma once
// The font controls use when they are given none: the player's default menu
// font from the resource pack, or, when even that cannot be had, a font
// without letters (text takes no room and draws nothing; sizes stay defined).

#include "engine/fonts/moxFonts.h"

namespace lumbrix {

// The spec of the default menu font.
inline constexpr const char* kFallbackFontSpec = "sans[16,0.8,0.2]";

// Never null.
ImoxFontRef GuiFallbackFont();

} // namespace lumbrix
