#pragma once
// A sprite showing an animated GIF from the resources. The frames are played
// by time on the frame loop's thread (Update), and the texture is made again
// from the composed picture whenever it changes, at most once per Update.

#include "engine/gif/moxGif.h"
#include "engine/render/moxSprites.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class TmoxGIFSprite : public TmoxSprite {
public:
    // The GIF `name` from the packs or the disk, the size of the picture. A
    // missing file gives a 10 x 10 sprite without texture (not drawn); so
    // does a damaged one, with a log line.
    static std::shared_ptr<TmoxGIFSprite> Create(const std::string& name);

    // Use Create; `image` may be null (no picture).
    TmoxGIFSprite(std::shared_ptr<const TmoxGifImage> image, float width, float height);

    // Moves the animation on by `delta` seconds and rebuilds the texture if
    // the picture changed since the last time.
    void Update(float delta);

    // Shows frame |index| mod the frame count.
    void SetFrame(std::int64_t index);
    // The animation's frame and speed in per cent; 0 for a still picture.
    int GetFrame() const;
    int GetSpeed() const;
    void SetSpeed(int percent); // clamped to 0 to 1000
    void Suspend();
    void Resume();

    std::size_t FrameCount() const { return image_ ? image_->FrameCount() : 0; }
    bool Animated() const { return FrameCount() > 1; }

private:
    bool RefreshTexture();

    std::shared_ptr<const TmoxGifImage> image_;
    std::unique_ptr<TmoxGifPlayer> player_; // composes the picture, also of a still one
    bool texture_dirty_ = false;
    bool textured_ = false;
};

} // namespace lumbrix
