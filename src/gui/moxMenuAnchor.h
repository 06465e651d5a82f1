#pragma once
// Where a menu opens next to a target rectangle. The first letter of an
// anchor names the side of the target the menu opens on (L left of it, R
// right of it, T above it, B below it); the second how it lines up along that
// side (for L and R: T tops aligned, B bottoms aligned, C centred; for T and
// B: L left edges aligned, R right edges aligned, C centred).

#include "engine/moxTypes.h"

#include <cstdint>
#include <string_view>

namespace lumbrix {

enum TmoxMenuAnchor : std::uint8_t {
    maLT = 0,
    maLB = 1,
    maLC = 2,
    maRT = 3,
    maRB = 4,
    maRC = 5,
    maTL = 6,
    maTR = 7,
    maTC = 8,
    maBL = 9,
    maBR = 10,
    maBC = 11,
};

constexpr int kMenuAnchorCount = 12;

// Any letter case; a name not in the list gives TL.
TmoxMenuAnchor MenuAnchorFromName(std::string_view name);
// "LT" to "BC"; a code out of range is named as TL.
std::string_view MenuAnchorName(int anchor);

// The top-left corner of a w x h menu (size.X, size.Y) placed by the anchor
// beside the target on a screen of screenWidth x screenHeight: moved to the
// other side of the target when the first choice leaves the screen, then
// clamped into it (the top-left edge winning for a menu larger than the
// screen), in whole pixels. An anchor out of range is TL.
TmoxPoint PlaceRect(const TmoxRect& target, TmoxPoint size, int anchor, float screen_width,
                    float screen_height);
// On the engine's screen.
TmoxPoint PlaceRect(const TmoxRect& target, TmoxPoint size, int anchor);

} // namespace lumbrix
