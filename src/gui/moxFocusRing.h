#pragma once
// The ring that marks what the keyboard focus is on: two pixels wide, drawn
// just outside the rectangle so that it hides nothing of what it marks.

#include "engine/moxTypes.h"

namespace lumbrix {

inline constexpr float kFocusRingGap = 1;
inline constexpr float kFocusRingWidth = 2;

void DrawFocusRing(const TmoxRect& rect, TmoxColor color);

} // namespace lumbrix
