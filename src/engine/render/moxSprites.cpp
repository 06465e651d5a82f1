/*
 * Keeps one quad per sprite and redraws it from wherever it is placed. Texture coordinates,
 * colours and blend mode stay in the quad between draws, while PlaceAt and PlaceEx rewrite only
 * the corner positions before the quad goes to gCore. Both return a reference to that same quad,
 * so the next placement overwrites what an earlier caller still refers to.
 */
#include "engine/render/moxSprites.h"

#include "engine/moxCore.h"
#include "engine/render/moxAnimation.h"

#include <cmath>
#include <utility>

namespace lumbrix {

namespace {

constexpr float kSpriteZ = 0.5f;

} // namespace

TmoxSprite::TmoxSprite(std::shared_ptr<ImoxTexture> texture, float tex_x, float tex_y, float width,
                       float height)
    : height_(height), tex_x_(tex_x), tex_y_(tex_y), width_(width) {
    // Runs Recompute, which reads the piece's position and size, so those must be initialised
    // first.
    SetTexture(std::move(texture));
    SetColor(0xFFFFFFFF);
}

void TmoxSprite::SetTexture(std::shared_ptr<ImoxTexture> texture) {
    texture_ = std::move(texture);
    Recompute();
}

void TmoxSprite::Recompute() {
    // The real size of the device texture, which may exceed the picture's.
    const int w = TextureWidth(texture_.get());
    const int h = TextureHeight(texture_.get());
    // Without a usable size 1 is used, so MapPiece never divides by zero.
    texture_width_ = w > 0 ? static_cast<float>(w) : 1;
    texture_height_ = h > 0 ? static_cast<float>(h) : 1;
    quad_.Tex = texture_ ? texture_->GetTexture() : nullptr;
    for (TmoxVertex& v : quad_.V)
        v.Z = kSpriteZ;
    // A new texture also resets the blend mode, so SetBlendMode has to be called after SetTexture.
    // The vertex colours are kept.
    quad_.Blend = bmDefault;
    // MapPiece writes unflipped coordinates, so the flags are cleared to match. Otherwise
    // SetFlipX(true) would see no change and return, and the mirroring would be lost.
    const bool flip_x = std::exchange(flip_x_, false);
    const bool flip_y = std::exchange(flip_y_, false);
    MapPiece(tex_x_, tex_y_);
    SetFlipX(flip_x);
    SetFlipY(flip_y);
}

void TmoxSprite::MapPiece(float x, float y) {
    // A 64x32 piece at (32, 0) of a 128x128 texture spans 0.25 to 0.75 across and 0 to 0.25 down.
    const float u_l = x / texture_width_;
    const float v_t = y / texture_height_;
    const float u_r = (x + width_) / texture_width_;
    const float v_b = (y + height_) / texture_height_;
    quad_.V[0].TX = u_l, quad_.V[0].TY = v_t;
    quad_.V[1].TX = u_r, quad_.V[1].TY = v_t;
    quad_.V[2].TX = u_r, quad_.V[2].TY = v_b;
    quad_.V[3].TX = u_l, quad_.V[3].TY = v_b;
}

void TmoxSprite::SetColor(TmoxColor color, int index) {
    if (index >= 0 && index <= 3) {
        quad_.V[index].Color = color;
        return;
    }
    for (TmoxVertex& v : quad_.V)
        v.Color = color;
}

void TmoxSprite::SetFlipX(bool flip) {
    if (flip == flip_x_)
        return;
    auto swap = [](TmoxVertex& a, TmoxVertex& b) {
        std::swap(a.TX, b.TX);
        std::swap(a.TY, b.TY);
    };
    // Left and right corners trade texture coordinates, 0 with 1 at the top and 3 with 2 at the
    // bottom. Positions and colours stay with their corners, and the result does not depend on the
    // order of the two flips.
    swap(quad_.V[0], quad_.V[1]);
    swap(quad_.V[3], quad_.V[2]);
    flip_x_ = flip;
}

void TmoxSprite::SetFlipY(bool flip) {
    if (flip == flip_y_)
        return;
    auto swap = [](TmoxVertex& a, TmoxVertex& b) {
        std::swap(a.TX, b.TX);
        std::swap(a.TY, b.TY);
    };
    swap(quad_.V[0], quad_.V[3]);
    swap(quad_.V[1], quad_.V[2]);
    flip_y_ = flip;
}

const TmoxQuad& TmoxSprite::PlaceAt(float x, float y) {
    // With the hot spot at 16, a sprite 32 wide drawn at x = 100 spans 84 to 116.
    const float x0 = x - static_cast<float>(hot_x_);
    const float y0 = y - static_cast<float>(hot_y_);
    const float x1 = x0 + width_;
    const float y1 = y0 + height_;
    quad_.V[0].X = x0, quad_.V[0].Y = y0;
    quad_.V[1].X = x1, quad_.V[1].Y = y0;
    quad_.V[2].X = x1, quad_.V[2].Y = y1;
    quad_.V[3].X = x0, quad_.V[3].Y = y1;
    return quad_;
}

const TmoxQuad& TmoxSprite::PlaceEx(float x, float y, float rotation, float hscale, float vscale) {
    if (vscale == 0)
        vscale = hscale;
    // Corner offsets from the hot spot, scaled before the rotation so that the hot spot itself
    // stays at (x, y).
    const float tx1 = -static_cast<float>(hot_x_) * hscale;
    const float ty1 = -static_cast<float>(hot_y_) * vscale;
    const float tx2 = (width_ - static_cast<float>(hot_x_)) * hscale;
    const float ty2 = (height_ - static_cast<float>(hot_y_)) * vscale;
    if (rotation != 0) {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        auto place = [&](TmoxVertex& v, float tx, float ty) {
            // With y pointing down, a positive angle turns clockwise on screen: a quarter turn
            // takes the offset (10, 0) to about (0, 10).
            v.X = x + tx * c - ty * s;
            v.Y = y + tx * s + ty * c;
        };
        place(quad_.V[0], tx1, ty1);
        place(quad_.V[1], tx2, ty1);
        place(quad_.V[2], tx2, ty2);
        place(quad_.V[3], tx1, ty2);
    } else {
        quad_.V[0].X = x + tx1, quad_.V[0].Y = y + ty1;
        quad_.V[1].X = x + tx2, quad_.V[1].Y = y + ty1;
        quad_.V[2].X = x + tx2, quad_.V[2].Y = y + ty2;
        quad_.V[3].X = x + tx1, quad_.V[3].Y = y + ty2;
    }
    return quad_;
}

void TmoxSprite::Render(float x, float y) {
    // IsDrawable is virtual, which lets TmoxRectangle through without a texture. Without a core
    // nothing is drawn.
    if (IsDrawable() && gCore)
        gCore->RenderQuad(PlaceAt(x, y));
}

void TmoxSprite::RenderEx(float x, float y, float rotation, float hscale, float vscale) {
    if (IsDrawable() && gCore)
        gCore->RenderQuad(PlaceEx(x, y, rotation, hscale, vscale));
}

TmoxRectangle::TmoxRectangle(float width, float height, TmoxColor color)
    : TmoxSprite(nullptr, 0, 0, width, height) {
    // Replaces the opaque white set by the base constructor.
    SetColor(color);
}

TmoxMultiFrameSprite::TmoxMultiFrameSprite(std::shared_ptr<ImoxTexture> texture, float tex_x,
                                           float tex_y, float width, float height, int frame_count)
    : TmoxSprite(std::move(texture), tex_x, tex_y, width, height), frame_count_(frame_count) {}

void TmoxMultiFrameSprite::SetFrame(std::int64_t index) {
    // frame_ holds the frame that LocateFrame chose, not the index asked for. An index that wraps
    // round to the current frame passes this test and just maps the same piece again.
    if (index == frame_)
        return;
    // Remembered here because clearing the flips below also resets the flags.
    const bool flip_x = FlipX();
    const bool flip_y = FlipY();
    const float image_width = Texture() ? static_cast<float>(Texture()->GetWidth()) : 0;
    const TmoxFrameSpot spot =
        LocateFrame(index, frame_count_, TexX(), TexY(), Width(), Height(), image_width);
    frame_ = spot.Frame;
    // The piece is mapped unflipped, then the flips are laid on again.
    SetFlipX(false);
    SetFlipY(false);
    // Uses the located spot instead of TexX and TexY, which keep the strip's origin for later
    // calls.
    MapPiece(spot.X, spot.Y);
    SetFlipX(flip_x);
    SetFlipY(flip_y);
}

} // namespace lumbrix
