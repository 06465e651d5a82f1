/*
 * Computes how logical pixels reach the surface, without keeping any state. ComputeLetterbox
 * yields a scale and offsets, ProjectionTransform builds them into the matrix, and ClipViewport
 * applies the same scale and offsets to clipping requests, so clipping edges line up with what is
 * drawn.
 */
#include "engine/render/moxProjection.h"

#include <cmath>

namespace lumbrix {

TmoxLetterbox ComputeLetterbox(int surface_width, int surface_height, int screen_width,
                               int screen_height) {
    TmoxLetterbox box;
    box.Width = screen_width;
    box.Height = screen_height;
    // An exact fit needs no scaling, and a screen size of 0 or less must not reach the divisions
    // below.
    if ((surface_width == screen_width && surface_height == screen_height) || screen_width <= 0 ||
        screen_height <= 0) {
        return box;
    }
    const float sx = static_cast<float>(surface_width) / static_cast<float>(screen_width);
    const float sy = static_cast<float>(surface_height) / static_cast<float>(screen_height);
    // The smaller ratio wins so that both sides fit. An 800x600 screen on 1920x1200 has ratios 2.4
    // and 2, giving scale 2, size 1600x1200 and OffsetX 160.
    if (sy >= sx) {
        box.Scale = sx;
        box.Width = surface_width;
        box.Height = static_cast<int>(std::trunc(static_cast<float>(screen_height) * sx + 0.5f));
        box.OffsetY = (surface_height - box.Height) / 2;
    } else {
        box.Scale = sy;
        box.Width = static_cast<int>(std::trunc(static_cast<float>(screen_width) * sy + 0.5f));
        box.Height = surface_height;
        box.OffsetX = (surface_width - box.Width) / 2;
    }
    return box;
}

TmoxMatrix ProjectionTransform(const TmoxLetterbox* view, const TmoxIntRect& area) {
    const float scale = view ? view->Scale : 1.0f;
    const float ox = view ? static_cast<float>(view->OffsetX) : 0.0f;
    const float oy = view ? static_cast<float>(view->OffsetY) : 0.0f;
    // An empty or negative area counts as 1 to avoid dividing by zero.
    const float w = area.Width > 0 ? static_cast<float>(area.Width) : 1.0f;
    const float h = area.Height > 0 ? static_cast<float>(area.Height) : 1.0f;
    TmoxMatrix m;
    // x' = x * scale + ox, then 2 (x' - area.X) / w - 1; y likewise but flipped.
    m.M[0] = 2.0f * scale / w;
    // With scale 2, offset 160 and a 1920-wide area, x = 0 lands on -0.833 and x = 800 on 0.833.
    m.M[12] = 2.0f * (ox - static_cast<float>(area.X)) / w - 1.0f;
    m.M[5] = -2.0f * scale / h;
    m.M[13] = 1.0f - 2.0f * (oy - static_cast<float>(area.Y)) / h;
    // Depth 0 to 1 becomes -1 to 1, so the depth buffer receives z itself.
    m.M[10] = 2.0f;
    m.M[14] = -1.0f;
    m.M[15] = 1.0f;
    return m;
}

TmoxIntRect ClipViewport(int x, int y, int width, int height, int surface_width, int surface_height,
                         const TmoxLetterbox* view) {
    if (view) {
        const auto map = [&](int v, int offset) {
            return static_cast<int>(
                std::nearbyint(static_cast<float>(v) * view->Scale + static_cast<float>(offset)));
        };
        x = map(x, view->OffsetX);
        y = map(y, view->OffsetY);
        // Sizes are scaled but not shifted, hence the offset 0.
        width = map(width, 0);
        height = map(height, 0);
    }
    if (width == 0) {
        return {0, 0, surface_width, surface_height};
    }
    // The right edge stays put: x -30 with width 100 becomes x 0 with width 70. A request wholly
    // outside can end with a negative size, which the caller has to handle.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (x + width > surface_width) {
        width = surface_width - x;
    }
    if (y + height > surface_height) {
        height = surface_height - y;
    }
    return {x, y, width, height};
}

} // namespace lumbrix
