#pragma once
// Frame strips and the timing of frame animations. A strip is a run of
// equally sized frames from (texX, texY) to the right, wrapping into further
// rows that start again at texX.

#include <cstdint>

namespace lumbrix {

struct TmoxFrameSpot {
    int Frame = 0; // the index taken modulo the frame count
    float X = 0;   // top-left corner of the frame in the texture, pixels
    float Y = 0;
};

// Where frame `index` of a strip lies in an image `imageWidth` pixels wide.
TmoxFrameSpot LocateFrame(std::int64_t index, int frameCount, float texX, float texY, float width,
                          float height, float imageWidth);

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
    bool Advance(double delta, int frame, int frameCount, bool& playing, std::int64_t& next);
};

} // namespace lumbrix
