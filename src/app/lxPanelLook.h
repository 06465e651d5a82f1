#pragma once
// The look of the panels the main scene shows over itself (the settings,
// the sheet of the keys): the scene shaded, a dark panel with a border,
// light text and a warm accent.

#include "engine/moxTypes.h"

namespace lumbrix::panel {

inline constexpr TmoxColor kShade = 0xB0000000;
inline constexpr TmoxColor kGround = 0xF4222428;
inline constexpr TmoxColor kBorder = 0xFF5A5D66;
inline constexpr TmoxColor kText = 0xFFE6E6E6;
inline constexpr TmoxColor kBright = 0xFFFFFFFF;
inline constexpr TmoxColor kAccent = 0xFFE8B64A;
inline constexpr float kMargin = 24;

// Shades the whole screen, then draws the panel.
void DrawPanel(const TmoxRect& rect);

} // namespace lumbrix::panel
