#pragma once
// Animated GIF pictures: decoding with giflib, and a player that composes the
// frames as the format means them to be seen (disposal methods, transparency,
// delays) into 32-bit ARGB pixels and moves through them by time. The player runs
// on the frame loop's thread, advanced by each frame's delta.

#include "engine/render/moxImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumbrix {

// One image of a GIF file as stored: a rectangle of colour indices.
struct TmoxGifFrame {
    int left = 0, top = 0, width = 0, height = 0; // may reach past the canvas
    std::vector<std::uint8_t> indices;            // width * height, top row first
    // ARGB (0xAARRGGBB) of each index. Opaque magenta is stored transparent:
    // it stands for transparency in pictures made for this engine.
    std::vector<std::uint32_t> palette;
    int transparent = -1; // index drawn as nothing, -1 for none
    int disposal = 0;     // 0, 1 keep; 2 clear to transparent; 3 restore the previous picture
    double delay = 0.1;   // seconds this frame stays on screen
};

class TmoxGifImage {
public:
    // Bounds that a small damaged or hostile file cannot make us exceed.
    static constexpr std::size_t kMaxCanvasPixels = 4u << 20;
    static constexpr std::size_t kMaxDecodedPixels = 64u << 20; // all frames together
    static constexpr std::size_t kMaxFrames = 10000;

    // Null, with the reason in `error`, when the data is not a complete GIF
    // within those bounds.
    static std::shared_ptr<const TmoxGifImage> Decode(std::span<const std::uint8_t> data,
                                                      std::string* error = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t FrameCount() const { return frames_.size(); }
    const TmoxGifFrame& Frame(std::size_t index) const { return frames_[index]; }

private:
    friend std::optional<TmoxImage> DecodeGifPicture(std::span<const std::uint8_t>, std::size_t,
                                                     std::string*);
    struct TLimits {
        std::size_t CanvasPixels;
        std::size_t DecodedPixels; // all frames together
        std::size_t Frames;
        bool StopAtLimit;        // frames past the limit are left unread, not refused
        bool MagentaTransparent; // opaque magenta stored as transparent
    };
    static std::shared_ptr<TmoxGifImage> DecodeFrames(std::span<const std::uint8_t> data,
                                                      const TLimits& limits, std::string* error);

    int width_ = 0, height_ = 0;
    std::vector<TmoxGifFrame> frames_;
};

// A GIF as a still picture: its first frame on its canvas, ARGB, the
// transparent colour as transparent black and the rest of the canvas too.
// Colours stay as they are (magenta included). Nothing, with the reason in
// `error`, when the data is no complete first frame, or the canvas or the
// frame has more than `max_pixels` pixels.
std::optional<TmoxImage> DecodeGifPicture(std::span<const std::uint8_t> data,
                                          std::size_t max_pixels, std::string* error = nullptr);

// Shows the frames of an image one after another, looping for ever.
class TmoxGifPlayer {
public:
    static constexpr int kMaxSpeed = 1000;

    // Shows frame 0.
    explicit TmoxGifPlayer(std::shared_ptr<const TmoxGifImage> image);

    // The current picture: Width x Height ARGB pixels (0xAARRGGBB), top row
    // first; transparent pixels are 0.
    const std::vector<std::uint32_t>& Pixels() const { return canvas_; }
    // Grows by one whenever Pixels changes.
    std::uint64_t Version() const { return version_; }

    std::size_t Frame() const { return frame_; }
    // Shows frame |index| mod the frame count, starting its delay afresh.
    void SetFrame(long long index);
    // Moves on by `seconds` of real time; true when another frame shows.
    bool Advance(double seconds);

    int Speed() const { return speed_; } // per cent
    void SetSpeed(int percent);          // clamped to 0 to kMaxSpeed
    void Suspend() { suspended_ = true; }
    void Resume() { suspended_ = false; }
    bool Suspended() const { return suspended_; }

private:
    void Restart();
    void Step();
    void Draw(std::size_t index);
    void Dispose(std::size_t index);

    std::shared_ptr<const TmoxGifImage> image_;
    std::vector<std::uint32_t> canvas_;
    std::vector<std::uint32_t> saved_; // the frame's rectangle before a "restore previous" frame
    std::size_t frame_ = 0;
    double elapsed_ = 0; // in the current frame, at normal speed
    double loop_time_ = 0;
    int speed_ = 100;
    bool suspended_ = false;
    std::uint64_t version_ = 0;
};

} // namespace lumbrix
