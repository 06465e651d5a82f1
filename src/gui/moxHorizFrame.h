#pragma once
// A horizontal strip cut from a texture in three parts: a left cap, a middle
// tile and a right cap. Drawn at any width of whole tiles, it is the
// background of buttons.

#include "engine/moxTypes.h"
#include "engine/render/moxTexture.h"

#include <memory>

namespace lumbrix {

class TmoxHorizFrame {
public:
    // The cut from (x1, y1) to (x2, y2) in texture pixels; the left cap is
    // leftWidth wide, the middle tile middleWidth, the right cap the rest.
    // Without a texture the parts are drawn as plain white quads.
    TmoxHorizFrame(const std::shared_ptr<ImoxTexture>& texture, int x1, int y1, int x2, int y2,
                   int left_width, int middle_width);

    // Below one whole cut: the whole cut's width; otherwise snapped to whole
    // middle tiles, up or down.
    int AdjustWidth(int width, bool upward) const;
    // Left cap, whole middle tiles side by side (never stretched), right cap,
    // at the width adjusted upward.
    void Draw(int width, float x, float y) const;
    int MiddleSpace(int width) const { return width - left_width_ - right_width_; }

    int Height() const { return height_; }
    int LeftWidth() const { return left_width_; }
    int MiddleWidth() const { return middle_width_; }
    int RightWidth() const { return right_width_; }
    int TotalWidth() const { return total_width_; }

private:
    int height_;
    TmoxQuad left_;
    TmoxQuad middle_;
    TmoxQuad right_;
    int left_width_;
    int middle_width_;
    int right_width_;
    int total_width_;
};

} // namespace lumbrix
