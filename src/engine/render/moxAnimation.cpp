/*
 * Finds a frame's place in a texture and turns elapsed time into frame steps.
 * TmoxTimedAnimation::Update gives its delta to the clock, which keeps the unused remainder, and
 * passes the resulting index to SetFrame.
 */
#include "engine/render/moxAnimation.h"

#include <cmath>
#include <utility>

namespace lumbrix {
namespace {

// Far more frames than any real delta advances; keeps the arithmetic in range
// when a frame time is tiny or a delta huge.
constexpr double kMaxStep = 1e12;

} // namespace

TmoxFrameSpot LocateFrame(std::int64_t index, int frame_count, float tex_x, float tex_y,
                          float width, float height, float image_width) {
    // A strip without frames or without width still shows its first frame.
    const std::int64_t count = frame_count > 0 ? frame_count : 1;
    // Counts the whole frames in a row. The negated test below also catches NaN, so the row length
    // used as a divisor is at least 1.
    double per_row = width > 0 ? std::trunc((image_width - tex_x) / width) : 1;
    if (!(per_row >= 1))
        per_row = 1;
    const auto row_length = static_cast<std::int64_t>(std::fmin(per_row, 1e9));

    index %= count;
    if (index < 0)
        index += count;
    TmoxFrameSpot spot;
    spot.Frame = static_cast<int>(index);
    spot.X = static_cast<float>(index) * width + tex_x;
    spot.Y = tex_y;
    // A frame that does not fit in the first row is placed by division: 32 pixels wide in a
    // 128-pixel image from 0, frame 5 would start at 160, beyond 96, so it goes to row 1 at X 32.
    if (spot.X > image_width - width) {
        spot.Y = static_cast<float>(index / row_length) * height + tex_y;
        spot.X = static_cast<float>(index % row_length) * width + tex_x;
    }
    return spot;
}

bool TmoxFrameClock::Advance(double delta, int frame, int frame_count, bool& playing,
                             std::int64_t& next) {
    // A negative Elapsed marks a fresh start: this delta is dropped, so the first frame gets its
    // full time.
    if (Elapsed < 0)
        Elapsed = 0;
    else
        Elapsed += delta;
    if (!(Elapsed >= 0)) // not a number, say from a damaged save
        Elapsed = 0;
    if (!(FrameTime > 0))
        return false;
    const double steps = std::fmin(std::trunc(Elapsed / FrameTime), kMaxStep);
    if (!(steps > 0))
        return false;
    // The remainder carries over: at 0.25 seconds a frame, 0.2 plus 0.4 gives two steps and leaves
    // 0.1.
    Elapsed -= steps * FrameTime;
    if (Elapsed < 0)
        Elapsed = 0;

    const auto n = static_cast<std::int64_t>(steps);
    next = frame + n * Direction;
    const std::int64_t last = frame_count - 1;
    if (next > last) {
        if (!Looped) {
            playing = false;
            next = last;
        } else if (!Cycled) {
            Direction = -1;
            next = frame_count + next - 1;
        }
    } else if (next < 0) {
        if (!Looped) {
            playing = false;
            next = 0;
        } else if (!Cycled) {
            Direction = 1;
            next = -next;
        }
    }
    return true;
}

TmoxTimedAnimation::TmoxTimedAnimation(std::shared_ptr<ImoxTexture> texture, float tex_x,
                                       float tex_y, float width, float height, int frame_count)
    : TmoxBaseAnimation(std::move(texture), tex_x, tex_y, width, height, frame_count) {}

void TmoxTimedAnimation::Play() {
    playing_ = true;
    clock_.Elapsed = -1;
    SetFrame(IsReverse() ? FrameCount() - 1 : 0);
}

void TmoxTimedAnimation::Update(double delta) {
    std::int64_t next = 0;
    if (clock_.Advance(delta, Frame(), FrameCount(), playing_, next))
        SetFrame(next);
}

} // namespace lumbrix
