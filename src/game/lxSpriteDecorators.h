#pragma once
// The decorators drawn by one engine sprite: filled rectangles, pieces of
// images, frame animations and animated GIFs. They turn and scale about
// their hot spot and may be mirrored.

#include "engine/gif/moxGifSprite.h"
#include "engine/render/moxAnimation.h"
#include "engine/render/moxSprites.h"
#include "game/lxDecorator.h"

#include <array>
#include <memory>
#include <string>

namespace lumbrix {

class IlxResources;

class TlxBasicSpriteDecorator : public TlxGraphicDecorator {
public:
    void Draw() override;
    void SetColor(TmoxColor color) override;
    float Height() const override { return sprite_->Height(); }
    float Width() const override { return sprite_->Width(); }
    void SetHotX(int x) override;
    void SetHotY(int y) override;
    void SaveToFiler(TmoxFiler& filer) const override;

    bool FlipX() const { return flip_x_; }
    bool FlipY() const { return flip_y_; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    const TmoxSprite& Sprite() const { return *sprite_; }

protected:
    using TlxGraphicDecorator::TlxGraphicDecorator;

    // Only the kinds' Load can name it.
    struct TLoading {};

    // Takes the sprite and gives it the decorator's hot spot, colour and flips.
    void SetSprite(std::shared_ptr<TmoxSprite> sprite);
    TmoxSprite& MutableSprite() { return *sprite_; }
    void LoadSpriteRecord(TmoxFiler& filer);

private:
    bool flip_x_ = false;
    bool flip_y_ = false;
    std::shared_ptr<TmoxSprite> sprite_;
};

// The hot spot starts at the top-left corner.
class TlxRectangleDecorator : public TlxBasicSpriteDecorator {
public:
    // Made empty, for Load.
    explicit TlxRectangleDecorator(TLoading) : TlxBasicSpriteDecorator(0, 0, 0, 0) {}
    TlxRectangleDecorator(float width, float height, TmoxColor color, float x, float y, float z);
    static std::unique_ptr<TlxRectangleDecorator> Load(TmoxFiler& filer);

    TlxDecoratorType TypeCode() const override { return dtRectangle; }
    void SaveToFiler(TmoxFiler& filer) const override;

private:
};

// Texture x, texture y, width, height.
using TlxPiece = std::array<std::int32_t, 4>;

// A piece of an image. A width or height of 0 takes the rest of the texture
// from the piece's corner.
class TlxSpriteDecorator : public TlxBasicSpriteDecorator {
public:
    // Made empty, for Load.
    explicit TlxSpriteDecorator(TLoading) : TlxBasicSpriteDecorator(0xFFFFFFFF, 0, 0, 0) {}
    TlxSpriteDecorator(std::shared_ptr<ImoxTexture> texture, std::string file, int tx, int ty,
                       int width, int height, float x, float y, float z);
    // A file that no longer loads gives a decorator without picture.
    static std::unique_ptr<TlxSpriteDecorator> Load(TmoxFiler& filer, IlxResources& resources);

    TlxDecoratorType TypeCode() const override { return dtImage; }
    void SaveToFiler(TmoxFiler& filer) const override;
    const std::string& FileName() const { return file_; }
    const TlxPiece& Piece() const { return piece_; }

private:
    std::string file_;
    TlxPiece piece_{};
};

// Frames of equal size laid out from the piece's corner; created playing,
// looped, at 250 ms a frame.
class TlxAnimationDecorator : public TlxBasicSpriteDecorator {
public:
    // Made empty, for Load.
    explicit TlxAnimationDecorator(TLoading) : TlxBasicSpriteDecorator(0xFFFFFFFF, 0, 0, 0) {}
    TlxAnimationDecorator(std::shared_ptr<ImoxTexture> texture, std::string file, int tx, int ty,
                          int frame_width, int frame_height, int frame_count, float x, float y,
                          float z);
    static std::unique_ptr<TlxAnimationDecorator> Load(TmoxFiler& filer, IlxResources& resources);

    TlxDecoratorType TypeCode() const override { return dtAnimation; }
    void SaveToFiler(TmoxFiler& filer) const override;
    void Update(float delta) override;

    // 0 plays once and stops at the end, 1 loops, 2 runs back and forth;
    // clamped to 0..2.
    int AniType() const { return ani_type_; }
    void SetAniType(int type);
    // Milliseconds per frame, backwards when negative; 0 stops.
    void SetAniSpeed(double ms);
    // 0 when stopped.
    float GetAniSpeed() const;
    // Stops and shows the frame (taken modulo the frame count).
    void ShowFrame(std::int64_t index);
    int CurrentFrame() const { return animation().Frame(); }
    int FrameCount() const { return animation().FrameCount(); }
    const std::string& FileName() const { return file_; }
    const TlxPiece& Piece() const { return piece_; }

private:
    TmoxTimedAnimation& animation() { return static_cast<TmoxTimedAnimation&>(MutableSprite()); }
    const TmoxTimedAnimation& animation() const {
        return static_cast<const TmoxTimedAnimation&>(Sprite());
    }

    int ani_type_ = 1;
    std::string file_;
    TlxPiece piece_{};
};

class TlxGIFDecorator : public TlxBasicSpriteDecorator {
public:
    // Made empty, for Load.
    explicit TlxGIFDecorator(TLoading) : TlxBasicSpriteDecorator(0xFFFFFFFF, 0, 0, 0) {}
    TlxGIFDecorator(std::shared_ptr<TmoxGIFSprite> sprite, std::string file, float x, float y,
                    float z);
    static std::unique_ptr<TlxGIFDecorator> Load(TmoxFiler& filer, IlxResources& resources);

    TlxDecoratorType TypeCode() const override { return dtGIF; }
    void SaveToFiler(TmoxFiler& filer) const override;
    void Update(float delta) override;

    // Per cent of the GIF's own frame delays, 0 to 1000; 0 holds the picture.
    // A GIF of one frame reads 0 and ignores writes.
    int GIFSpeed() const { return gif().GetSpeed(); }
    void SetGIFSpeed(int percent) { gif().SetSpeed(percent); }
    int GIFFrame() const { return gif().GetFrame(); }
    // Shows frame |index| modulo the frame count and holds it there.
    void ShowGIFFrame(std::int64_t index);
    const std::string& FileName() const { return file_; }

private:
    TmoxGIFSprite& gif() { return static_cast<TmoxGIFSprite&>(MutableSprite()); }
    const TmoxGIFSprite& gif() const { return static_cast<const TmoxGIFSprite&>(Sprite()); }

    std::string file_;
};

} // namespace lumbrix
