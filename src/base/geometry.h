#pragma once
// Points and rectangles in logical screen pixels, shared by the engine and
// by the typed filer that saves them.

namespace lumbrix {

// Stored as left, right, top, bottom.
struct TmoxRect {
    float X1 = 0;
    float X2 = 0;
    float Y1 = 0;
    float Y2 = 0;
};

constexpr TmoxRect InitRect(float left, float top, float right, float bottom) {
    return {left, right, top, bottom};
}

// Edges included.
constexpr bool RectContains(const TmoxRect& rect, float x, float y) {
    return rect.X1 <= x && x <= rect.X2 && rect.Y1 <= y && y <= rect.Y2;
}

constexpr bool PointInRect(float px, float py, float x, float y, float w, float h) {
    return x <= px && px <= x + w && y <= py && py <= y + h;
}

struct TmoxPoint {
    float X = 0;
    float Y = 0;
};

constexpr TmoxPoint SetPoint(float x, float y) {
    return {x, y};
}

} // namespace lumbrix
