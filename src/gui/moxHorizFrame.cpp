/*
 * Cuts a texture strip into three ready-made quads once, at construction, and later stamps copies
 * of them side by side on the screen. The stored quads carry texture coordinates, colour and depth
 * but no position; drawing fills in the corners for each copy. Widths are first snapped to both
 * caps plus whole middle tiles, so the drawing code can divide the middle space without a
 * remainder.
 */
#include "gui/moxHorizFrame.h"

#include "engine/moxCore.h"
#include "gui/moxPointer.h"

#include <algorithm>

namespace lumbrix {

namespace {

constexpr float kFrameZ = 0.5f;
constexpr long long kMaxWidth = 0x7FFFFFFF;

TmoxQuad CutQuad(const std::shared_ptr<ImoxTexture>& texture, float width, float height, int x1,
                 int y1, int x2, int y2) {
    // Pixels become fractions of the texture size: x1 = 32 in a texture 128 wide gives u1 = 0.25.
    const float u1 = static_cast<float>(x1) / width;
    const float u2 = static_cast<float>(x2) / width;
    const float v1 = static_cast<float>(y1) / height;
    const float v2 = static_cast<float>(y2) / height;
    TmoxQuad quad;
    quad.V[0] = {0, 0, kFrameZ, 0xFFFFFFFF, u1, v1};
    quad.V[1] = {0, 0, kFrameZ, 0xFFFFFFFF, u2, v1};
    quad.V[2] = {0, 0, kFrameZ, 0xFFFFFFFF, u2, v2};
    quad.V[3] = {0, 0, kFrameZ, 0xFFFFFFFF, u1, v2};
    if (texture)
        quad.Tex = texture->GetTexture();
    quad.Blend = bmDefault;
    return quad;
}

// Takes the quad by value, so the stored part stays unplaced for its next use. The corners run
// clockwise from the top left, the same order in which CutQuad assigns the texture coordinates.
void Place(TmoxQuad quad, float x1, float y1, float x2, float y2) {
    quad.V[0].X = x1, quad.V[0].Y = y1;
    quad.V[1].X = x2, quad.V[1].Y = y1;
    quad.V[2].X = x2, quad.V[2].Y = y2;
    quad.V[3].X = x1, quad.V[3].Y = y2;
    gCore->RenderQuad(quad);
}

} // namespace

TmoxHorizFrame::TmoxHorizFrame(const std::shared_ptr<ImoxTexture>& texture, int x1, int y1, int x2,
                               int y2, int left_width, int middle_width)
    : height_(y2 - y1), left_width_(left_width), middle_width_(middle_width),
      right_width_(x2 - x1 - left_width - middle_width), total_width_(x2 - x1) {
    const int tw = TextureWidth(texture.get());
    const int th = TextureHeight(texture.get());
    // A missing texture would make the size 0; 1 keeps the divisions in CutQuad defined.
    const float width = tw > 0 ? static_cast<float>(tw) : 1;
    const float height = th > 0 ? static_cast<float>(th) : 1;
    const int middle = x1 + left_width;
    const int right = middle + middle_width;
    left_ = CutQuad(texture, width, height, x1, y1, middle, y2);
    middle_ = CutQuad(texture, width, height, middle, y1, right, y2);
    right_ = CutQuad(texture, width, height, right, y1, x2, y2);
}

int TmoxHorizFrame::AdjustWidth(int width, bool upward) const {
    const int m = MiddleSpace(width);
    // A frame without a middle tile has one width only.
    if (middle_width_ <= 0 || m < middle_width_)
        return total_width_;
    // With caps of 10 and 20 and a middle tile of 20, width 75 leaves a middle space of 45 and a
    // rest of 5: down gives 70, up gives 90.
    const int rest = m % middle_width_;
    if (rest == 0)
        return width;
    if (!upward)
        return width - rest;
    // Summed in long long because rounding up near the largest int would overflow; if the result
    // does not fit, the width is rounded down instead.
    const long long up = static_cast<long long>(width) + middle_width_ - rest;
    return up > kMaxWidth ? width - rest : static_cast<int>(up);
}

void TmoxHorizFrame::Draw(int width, float x, float y) const {
    if (!gCore)
        return;
    width = AdjustWidth(width, true);
    const float bottom = y + static_cast<float>(height_);
    float pen = x;
    Place(left_, pen, y, pen + static_cast<float>(left_width_), bottom);
    pen += static_cast<float>(left_width_);
    const int tiles = middle_width_ > 0 ? MiddleSpace(width) / middle_width_ : 0;
    const float tile = static_cast<float>(middle_width_);
    // Tiles right of the screen cannot be seen: a huge width costs no more
    // than a screenful of them.
    const float screen = GuiScreenWidth();
    const float first = x + static_cast<float>(left_width_);
    // Skips tiles wholly left of the screen: with first = -50 and tiles 20 wide, 2 are skipped and
    // drawing starts at -10. The minimum is taken as a float, before the cast, so a far-off
    // position cannot exceed int.
    const int hidden = first < 0 && tiles > 0
                           ? static_cast<int>(std::min(-first / tile, static_cast<float>(tiles)))
                           : 0;
    for (int i = hidden; i < tiles; ++i) {
        const float left = first + tile * static_cast<float>(i);
        if (left >= screen)
            break;
        Place(middle_, left, y, left + tile, bottom);
    }
    // Counts every tile, drawn or skipped, so the right cap lands where the full width ends.
    pen += tile * static_cast<float>(tiles);
    Place(right_, pen, y, pen + static_cast<float>(right_width_), bottom);
}

} // namespace lumbrix
