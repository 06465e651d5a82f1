/*
 * Places a menu beside a target by arithmetic driven by the two letters of the anchor's name, so
 * one name table serves both for parsing and for placing. The first letter fixes one coordinate
 * and the second letter the other; flipping and clamping then correct the result. No state is kept
 * between calls.
 */
#include "gui/moxMenuAnchor.h"

#include "base/cp1251.h"
#include "gui/moxPointer.h"

#include <array>
#include <cmath>

namespace lumbrix {

namespace {

// Indexed by the enum's values, so the order must match TmoxMenuAnchor: "TL" stands at index 6
// because maTL is 6.
constexpr std::array<std::string_view, kMenuAnchorCount> kNames = {
    "LT", "LB", "LC", "RT", "RB", "RC", "TL", "TR", "TC", "BL", "BR", "BC"};

} // namespace

TmoxMenuAnchor MenuAnchorFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (cp1251::EqualNoCase(name, kNames[i]))
            return static_cast<TmoxMenuAnchor>(i);
    return maTL;
}

std::string_view MenuAnchorName(int anchor) {
    if (anchor < 0 || anchor >= kMenuAnchorCount)
        return kNames[maTL];
    return kNames[static_cast<std::size_t>(anchor)];
}

TmoxPoint PlaceRect(const TmoxRect& target, TmoxPoint size, int anchor, float screen_width,
                    float screen_height) {
    const std::string_view name = MenuAnchorName(anchor);
    const float left = target.X1;
    const float right = target.X2;
    const float top = target.Y1;
    const float bottom = target.Y2;
    const float w = size.X;
    const float h = size.Y;
    float x = 0;
    float y = 0;
    switch (name[0]) {
    case 'L':
        // One pixel stays free beside the target: left 100 and w 40 give x 59, so the menu ends at
        // 99.
        x = left - w - 1;
        break;
    case 'R':
        x = right + 1;
        break;
    case 'T':
        y = top - h - 1;
        break;
    default:
        y = bottom + 1;
        break;
    }
    if (name[0] == 'L' || name[0] == 'R') {
        if (name[1] == 'T')
            y = top;
        else if (name[1] == 'B')
            y = bottom - h;
        else
            y = top + (bottom - top) / 2 - h / 2;
    } else {
        if (name[1] == 'L')
            x = left;
        else if (name[1] == 'R')
            x = right - w;
        else
            x = left + (right - left) / 2 - w / 2;
    }
    // The other side of the target when the first choice leaves the screen.
    if (name[0] == 'L' && x < 0)
        x = right + 1;
    else if (name[0] == 'R' && x + w > screen_width)
        x = left - w - 1;
    else if (name[0] == 'T' && y < 0)
        y = bottom + 1;
    else if (name[0] == 'B' && y + h > screen_height)
        y = top - h - 1;
    // Far edges are corrected before near ones: w 900 on a screen of 800 gives -100, then 0.
    if (x + w > screen_width)
        x = screen_width - w;
    if (x < 0)
        x = 0;
    if (y + h > screen_height)
        y = screen_height - h;
    if (y < 0)
        y = 0;
    // In the default rounding mode halves go to the even number, so 10.5 becomes 10.
    return {std::nearbyint(x), std::nearbyint(y)};
}

TmoxPoint PlaceRect(const TmoxRect& target, TmoxPoint size, int anchor) {
    return PlaceRect(target, size, anchor, GuiScreenWidth(), GuiScreenHeight());
}

} // namespace lumbrix
