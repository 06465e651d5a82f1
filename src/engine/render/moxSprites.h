#pragma once
// Sprites: a rectangular piece of a texture drawn as one quad, with a hot
// spot (the point placed at the drawing position), vertex colours, a blend
// mode and mirroring. Sprites are shared: hold them by std::shared_ptr.

#include "engine/moxProtoObject.h"
#include "engine/moxTypes.h"
#include "engine/render/moxTexture.h"

#include <cstdint>
#include <memory>

namespace lumbrix {

class TmoxSprite : public TmoxProtoObject {
public:
    // A piece of `texture` (may be null) in texture pixels; all four vertex
    // colours opaque white.
    TmoxSprite(std::shared_ptr<ImoxTexture> texture, float texX, float texY, float width,
               float height);

    // A sprite without texture is not drawn.
    virtual bool IsDrawable() const { return texture_ != nullptr; }

    const std::shared_ptr<ImoxTexture>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<ImoxTexture> texture);

    // index 0 to 3: that corner (top left, top right, bottom right, bottom
    // left); any other index: all four.
    void SetColor(TmoxColor color, int index = -1);
    TmoxColor Color(int index = 0) const { return quad_.V[index & 3].Color; }

    std::int32_t BlendMode() const { return quad_.Blend; }
    void SetBlendMode(std::int32_t mode) { quad_.Blend = mode; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    int HotX() const { return hotX_; }
    int HotY() const { return hotY_; }
    void SetHotX(int x) { hotX_ = x; }
    void SetHotY(int y) { hotY_ = y; }
    float TexX() const { return texX_; }
    float TexY() const { return texY_; }

    bool FlipX() const { return flipX_; }
    bool FlipY() const { return flipY_; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);

    // Draws the piece with its hot spot at (x, y) through gCore.
    void Render(float x, float y);
    // Rotated (radians) about the hot spot and scaled; vscale 0 means hscale.
    void RenderEx(float x, float y, float rotation, float hscale = 1, float vscale = 0);

    // The quad as Render and RenderEx queue it.
    const TmoxQuad& PlaceAt(float x, float y);
    const TmoxQuad& PlaceEx(float x, float y, float rotation, float hscale, float vscale);
    const TmoxQuad& Quad() const { return quad_; }

protected:
    // Texture coordinates of the piece whose top-left corner is (x, y).
    void MapPiece(float x, float y);

private:
    void Recompute();

    bool flipX_ = false;
    bool flipY_ = false;
    float height_;
    int hotX_ = 0;
    int hotY_ = 0;
    TmoxQuad quad_;
    std::shared_ptr<ImoxTexture> texture_;
    float texX_;
    float texY_;
    float textureWidth_ = 1;
    float textureHeight_ = 1;
    float width_;
};

// A plain coloured rectangle; always drawn.
class TmoxRectangle : public TmoxSprite {
public:
    TmoxRectangle(float width, float height, TmoxColor color);
    bool IsDrawable() const override { return true; }
};

// A sprite whose piece is one frame of a strip (see LocateFrame).
class TmoxMultiFrameSprite : public TmoxSprite {
public:
    TmoxMultiFrameSprite(std::shared_ptr<ImoxTexture> texture, float texX, float texY, float width,
                         float height, int frameCount);

    int Frame() const { return frame_; }
    int FrameCount() const { return frameCount_; }
    // Any index, taken modulo the frame count; the flips stay.
    void SetFrame(std::int64_t index);

private:
    int frame_ = 0;
    int frameCount_;
};

} // namespace lumbrix
