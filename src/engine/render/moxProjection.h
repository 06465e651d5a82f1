#pragma once
// Where the logical screen lands on the device surface: the letterbox of the
// full-screen mode, the transform from logical pixels to the device's clip
// space, and the clipping rectangle.

namespace lumbrix {

// The logical screen scaled uniformly and centred on a larger surface.
// Offsets and sizes are surface pixels.
struct TmoxLetterbox {
    float Scale = 1;
    int OffsetX = 0;
    int OffsetY = 0;
    int Width = 0;
    int Height = 0;
};

TmoxLetterbox ComputeLetterbox(int surface_width, int surface_height, int screen_width,
                               int screen_height);

struct TmoxIntRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TmoxIntRect&) const = default;
};

// 4x4, column by column, as the device takes it.
struct TmoxMatrix {
    float M[16] = {};
};

// Logical pixels (z 0 to 1) to clip space: first the view (the letterbox
// mapping, or identity when `view` is null), then the orthographic projection
// that spreads the surface rectangle `area` over the viewport, y downwards.
TmoxMatrix ProjectionTransform(const TmoxLetterbox* view, const TmoxIntRect& area);

// The viewport for a clipping request in logical pixels on a surface of the
// given size. `view` maps the request to surface pixels first (full screen).
// Width 0 gives the whole surface. Parts outside the left and top are cut off,
// and so is what passes the right and bottom edges.
TmoxIntRect ClipViewport(int x, int y, int width, int height, int surface_width, int surface_height,
                         const TmoxLetterbox* view);

} // namespace lumbrix
