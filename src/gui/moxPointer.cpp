/*
 * Reads pointer and screen from the global engine anew on each call, so callers see the engine as
 * soon as gCore is set and need no null check of their own.
 */
#include "gui/moxPointer.h"

#include "engine/moxCore.h"

namespace lumbrix {

namespace {

constexpr float kNowhere = -1.0e9f;
constexpr float kDefaultScreenWidth = 800;
constexpr float kDefaultScreenHeight = 600;

} // namespace

TmoxPoint GuiMousePos() {
    if (!gCore)
        return {kNowhere, kNowhere};
    return {gCore->MouseX(), gCore->MouseY()};
}

void GuiRefreshMousePos() {
    if (gCore)
        gCore->RefreshMousePos();
}

float GuiScreenWidth() {
    return gCore ? static_cast<float>(gCore->ScreenWidth()) : kDefaultScreenWidth;
}

float GuiScreenHeight() {
    return gCore ? static_cast<float>(gCore->ScreenHeight()) : kDefaultScreenHeight;
}

bool GuiUnscaled() {
    // Having no engine counts as unscaled.
    return !gCore || gCore->Windowed();
}

} // namespace lumbrix
