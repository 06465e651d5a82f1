#include "gui/moxFocusRing.h"

#include "engine/moxCore.h"

namespace lumbrix {

void DrawFocusRing(const TmoxRect& rect, TmoxColor color) {
    if (!gCore)
        return;
    // Filled bands, not lines: they keep their width when the screen is scaled.
    const float x1 = rect.X1 - kFocusRingGap - kFocusRingWidth;
    const float y1 = rect.Y1 - kFocusRingGap - kFocusRingWidth;
    const float x2 = rect.X2 + kFocusRingGap + kFocusRingWidth;
    const float y2 = rect.Y2 + kFocusRingGap + kFocusRingWidth;
    const float w = kFocusRingWidth;
    gCore->FillRect(InitRect(x1, y1, x2, y1 + w), color);
    gCore->FillRect(InitRect(x1, y2 - w, x2, y2), color);
    gCore->FillRect(InitRect(x1, y1 + w, x1 + w, y2 - w), color);
    gCore->FillRect(InitRect(x2 - w, y1 + w, x2, y2 - w), color);
}

} // namespace lumbrix
