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
    TmoxSprite(std::shared_ptr<ImoxTexture> texture, float tex_x, float tex_y, float width,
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
    int HotX() const { return hot_x_; }
    int HotY() const { return hot_y_; }
    void SetHotX(int x) { hot_x_ = x; }
    void SetHotY(int y) { hot_y_ = y; }
    float TexX() const { return tex_x_; }
    float TexY() const { return tex_y_; }

    bool FlipX() const { return flip_x_; }
    bool FlipY() const { return flip_y_; }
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

    bool flip_x_ = false;
    bool flip_y_ = false;
    float height_;
    int hot_x_ = 0;
    int hot_y_ = 0;
    TmoxQuad quad_;
    std::shared_ptr<ImoxTexture> texture_;
    float tex_x_;
    float tex_y_;
    float texture_width_ = 1;
    float texture_height_ = 1;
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
    TmoxMultiFrameSprite(std::shared_ptr<ImoxTexture> texture, float tex_x, float tex_y,
                         float width, float height, int frame_count);

    int Frame() const { return frame_; }
    int FrameCount() const { return frame_count_; }
    // Any index, taken modulo the frame count; the flips stay.
    void SetFrame(std::int64_t index);

private:
    int frame_ = 0;
    int frame_count_;
};

} // namespace lumbrix
