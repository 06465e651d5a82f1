/*
 * Paints a panel's ground and frame over the shaded screen, back to front; without gCore it draws
 * nothing.
 */
#include "app/lxPanelLook.h"

#include "engine/moxCore.h"
#include "gui/moxPointer.h"

namespace lumbrix::panel {

void DrawPanel(const TmoxRect& rect) {
    if (!gCore)
        return;
    gCore->FillRect(InitRect(0, 0, GuiScreenWidth(), GuiScreenHeight()), kShade);
    gCore->FillRect(rect, kGround);
    gCore->FrameRect(rect, kBorder);
}

} // namespace lumbrix::panel
