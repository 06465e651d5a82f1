#pragma once
// Inline pictures of the text and the pool that makes them from picture
// names. A picture name has six fields separated by ":": file, x, y, width,
// height and alpha; it is what saved text keeps of a picture, so a loaded
// game can make its pictures again.

#include "engine/moxProtoObject.h"
#include "engine/render/moxSprites.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

struct TlxPictureName {
    std::string File;
    int X = 0;
    int Y = 0;
    int Width = 0;  // 0: up to the right edge of the image
    int Height = 0; // 0: down to the bottom edge
    int Alpha = 255;
};

// Nothing unless there are exactly six fields (an empty last field is
// dropped first). A number that does not read counts as 0, an alpha as 255.
std::optional<TlxPictureName> ParsePictureName(std::string_view name);

std::string MakePictureName(std::string_view file, int x, int y, int width, int height, int alpha);

// White with the name's alpha (its low byte).
constexpr std::uint32_t PictureColor(int alpha) {
    return (static_cast<std::uint32_t>(alpha) & 0xFFu) << 24 | 0xFFFFFFu;
}

class ImoxPicture {
public:
    virtual ~ImoxPicture() = default;
    virtual float Height() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual float Width() const = 0;
    // Top-left corner at (x, y).
    virtual void Draw(float x, float y) = 0;
};

// A region of a texture drawn by one sprite.
class TmoxSimplePicture : public TmoxProtoObject, public ImoxPicture {
public:
    TmoxSimplePicture(std::string name, std::shared_ptr<TmoxSprite> sprite)
        : name_(std::move(name)), sprite_(std::move(sprite)) {}

    float Height() const override { return sprite_->Height(); }
    const std::string& GetName() const override { return name_; }
    float Width() const override { return sprite_->Width(); }
    void Draw(float x, float y) override { sprite_->Render(x, y); }
    const TmoxSprite& Sprite() const { return *sprite_; }

private:
    std::string name_;
    std::shared_ptr<TmoxSprite> sprite_;
};

class ImoxPictureProvider {
public:
    virtual ~ImoxPictureProvider() = default;
    // The picture a name describes, or null.
    virtual std::shared_ptr<ImoxPicture> GetPicture(std::string_view name) = 0;
};

// Makes a new picture for every call; textures are shared by the engine's
// texture cache, not here.
class TlxPicturePool : public TmoxProtoObject, public ImoxPictureProvider {
public:
    std::shared_ptr<ImoxPicture> GetPicture(std::string_view name) override;
};

std::shared_ptr<ImoxPictureProvider> CreatePicturePool();

} // namespace lumbrix
