#pragma once
// Frame strips and the timing of frame animations. A strip is a run of
// equally sized frames from (texX, texY) to the right, wrapping into further
// rows that start again at texX.

#include "engine/render/moxSprites.h"

#include <cstdint>

namespace lumbrix {

struct TmoxFrameSpot {
    int Frame = 0; // the index taken modulo the frame count
    float X = 0;   // top-left corner of the frame in the texture, pixels
    float Y = 0;
};

// Where frame `index` of a strip lies in an image `imageWidth` pixels wide.
TmoxFrameSpot LocateFrame(std::int64_t index, int frame_count, float tex_x, float tex_y,
                          float width, float height, float image_width);

// The clock of a timed animation: how far the frame moves for a delta.
struct TmoxFrameClock {
    int Direction = 1;       // +1 forwards, -1 backwards
    bool Looped = true;      // false: stops at the end
    bool Cycled = true;      // true: starts over after the end; false: turns back
    float FrameTime = 0.25f; // seconds per frame
    double Elapsed = -1;     // seconds into the current frame; -1 right after a start

    // Advances by `delta` seconds from `frame`. Returns true with the frame to
    // show in `next` (still to be wrapped modulo the frame count) when the
    // frame moves; clears `playing` at the end of a run that does not loop.
    bool Advance(double delta, int frame, int frame_count, bool& playing, std::int64_t& next);
};

// A multi-frame sprite that can play.
class TmoxBaseAnimation : public TmoxMultiFrameSprite {
public:
    using TmoxMultiFrameSprite::TmoxMultiFrameSprite;

    virtual void Update(double delta) = 0;
    virtual void Play() { playing_ = true; }
    virtual void Resume() { playing_ = true; }
    virtual void Stop() { playing_ = false; }

    void UpdateIfPlaying(double delta) {
        if (playing_)
            Update(delta);
    }
    bool Playing() const { return playing_; }

protected:
    bool playing_ = false;
};

// Steps through its frames at FrameTime seconds a frame: looped and cycled
// (starts over), looped and not cycled (turns back), or once.
class TmoxTimedAnimation : public TmoxBaseAnimation {
public:
    TmoxTimedAnimation(std::shared_ptr<ImoxTexture> texture, float tex_x, float tex_y, float width,
                       float height, int frame_count);

    // From the first frame (the last when reversed); the first update after
    // it does not advance.
    void Play() override;
    void Update(double delta) override;

    bool Looped() const { return clock_.Looped; }
    void SetLooped(bool looped) { clock_.Looped = looped; }
    bool Cycled() const { return clock_.Cycled; }
    void SetCycled(bool cycled) { clock_.Cycled = cycled; }
    float FrameTime() const { return clock_.FrameTime; }
    void SetFrameTime(float seconds) { clock_.FrameTime = seconds; }
    int Direction() const { return clock_.Direction; }
    void SetReverse(bool reverse) { clock_.Direction = reverse ? -1 : 1; }
    bool IsReverse() const { return clock_.Direction < 0; }
    // Seconds into the current frame (-1 right after Play), as saves keep it.
    double Elapsed() const { return clock_.Elapsed; }
    void SetElapsed(double seconds) { clock_.Elapsed = seconds; }

private:
    TmoxFrameClock clock_;
};

} // namespace lumbrix
