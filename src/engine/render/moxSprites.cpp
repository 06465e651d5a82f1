#include "engine/render/moxSprites.h"

#include "engine/moxCore.h"
#include "engine/render/moxAnimation.h"

#include <cmath>
#include <utility>

namespace lumbrix {

namespace {

constexpr float kSpriteZ = 0.5f;

} // namespace

TmoxSprite::TmoxSprite(std::shared_ptr<ImoxTexture> texture, float texX, float texY, float width,
                       float height)
    : height_(height), texX_(texX), texY_(texY), width_(width) {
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
    textureWidth_ = w > 0 ? static_cast<float>(w) : 1;
    textureHeight_ = h > 0 ? static_cast<float>(h) : 1;
    quad_.Tex = texture_ ? texture_->GetTexture() : nullptr;
    for (TmoxVertex& v : quad_.V)
        v.Z = kSpriteZ;
    quad_.Blend = bmDefault;
    const bool flipX = std::exchange(flipX_, false);
    const bool flipY = std::exchange(flipY_, false);
    MapPiece(texX_, texY_);
    SetFlipX(flipX);
    SetFlipY(flipY);
}

void TmoxSprite::MapPiece(float x, float y) {
    const float uL = x / textureWidth_;
    const float vT = y / textureHeight_;
    const float uR = (x + width_) / textureWidth_;
    const float vB = (y + height_) / textureHeight_;
    quad_.V[0].TX = uL, quad_.V[0].TY = vT;
    quad_.V[1].TX = uR, quad_.V[1].TY = vT;
    quad_.V[2].TX = uR, quad_.V[2].TY = vB;
    quad_.V[3].TX = uL, quad_.V[3].TY = vB;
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
    if (flip == flipX_)
        return;
    auto swap = [](TmoxVertex& a, TmoxVertex& b) {
        std::swap(a.TX, b.TX);
        std::swap(a.TY, b.TY);
    };
    swap(quad_.V[0], quad_.V[1]);
    swap(quad_.V[3], quad_.V[2]);
    flipX_ = flip;
}

void TmoxSprite::SetFlipY(bool flip) {
    if (flip == flipY_)
        return;
    auto swap = [](TmoxVertex& a, TmoxVertex& b) {
        std::swap(a.TX, b.TX);
        std::swap(a.TY, b.TY);
    };
    swap(quad_.V[0], quad_.V[3]);
    swap(quad_.V[1], quad_.V[2]);
    flipY_ = flip;
}

const TmoxQuad& TmoxSprite::PlaceAt(float x, float y) {
    const float x0 = x - static_cast<float>(hotX_);
    const float y0 = y - static_cast<float>(hotY_);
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
    const float tx1 = -static_cast<float>(hotX_) * hscale;
    const float ty1 = -static_cast<float>(hotY_) * vscale;
    const float tx2 = (width_ - static_cast<float>(hotX_)) * hscale;
    const float ty2 = (height_ - static_cast<float>(hotY_)) * vscale;
    if (rotation != 0) {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        auto place = [&](TmoxVertex& v, float tx, float ty) {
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
    if (IsDrawable() && gCore)
        gCore->RenderQuad(PlaceAt(x, y));
}

void TmoxSprite::RenderEx(float x, float y, float rotation, float hscale, float vscale) {
    if (IsDrawable() && gCore)
        gCore->RenderQuad(PlaceEx(x, y, rotation, hscale, vscale));
}

TmoxRectangle::TmoxRectangle(float width, float height, TmoxColor color)
    : TmoxSprite(nullptr, 0, 0, width, height) {
    SetColor(color);
}

TmoxMultiFrameSprite::TmoxMultiFrameSprite(std::shared_ptr<ImoxTexture> texture, float texX,
                                           float texY, float width, float height, int frameCount)
    : TmoxSprite(std::move(texture), texX, texY, width, height), frameCount_(frameCount) {}

void TmoxMultiFrameSprite::SetFrame(std::int64_t index) {
    if (index == frame_)
        return;
    const bool flipX = FlipX();
    const bool flipY = FlipY();
    const float imageWidth = Texture() ? static_cast<float>(Texture()->GetWidth()) : 0;
    const TmoxFrameSpot spot =
        LocateFrame(index, frameCount_, TexX(), TexY(), Width(), Height(), imageWidth);
    frame_ = spot.Frame;
    // The piece is mapped unflipped, then the flips are laid on again.
    SetFlipX(false);
    SetFlipY(false);
    MapPiece(spot.X, spot.Y);
    SetFlipX(flipX);
    SetFlipY(flipY);
}

} // namespace lumbrix
