#pragma once
// What the controls read of the engine's pointer and screen. Without an
// engine the pointer is far outside every control and the screen is 800 x 600,
// so controls can be built and driven before (or without) the engine.

#include "engine/moxTypes.h"

namespace lumbrix {

TmoxPoint GuiMousePos();
// Re-posts the pointer position so that every receiver looks again at what
// lies under it.
void GuiRefreshMousePos();
float GuiScreenWidth();
float GuiScreenHeight();
// True when the engine draws in unscaled screen pixels (windowed).
bool GuiUnscaled();

} // namespace lumbrix
