#include "engine/render/moxAnimation.h"

#include <cmath>
#include <utility>

namespace lumbrix {
namespace {

// Far more frames than any real delta advances; keeps the arithmetic in range
// when a frame time is tiny or a delta huge.
constexpr double kMaxStep = 1e12;

} // namespace

TmoxFrameSpot LocateFrame(std::int64_t index, int frameCount, float texX, float texY, float width,
                          float height, float imageWidth) {
    // A strip without frames or without width still shows its first frame.
    const std::int64_t count = frameCount > 0 ? frameCount : 1;
    double perRow = width > 0 ? std::trunc((imageWidth - texX) / width) : 1;
    if (!(perRow >= 1))
        perRow = 1;
    const auto rowLength = static_cast<std::int64_t>(std::fmin(perRow, 1e9));

    index %= count;
    if (index < 0)
        index += count;
    TmoxFrameSpot spot;
    spot.Frame = static_cast<int>(index);
    spot.X = static_cast<float>(index) * width + texX;
    spot.Y = texY;
    if (spot.X > imageWidth - width) {
        spot.Y = static_cast<float>(index / rowLength) * height + texY;
        spot.X = static_cast<float>(index % rowLength) * width + texX;
    }
    return spot;
}

bool TmoxFrameClock::Advance(double delta, int frame, int frameCount, bool& playing,
                             std::int64_t& next) {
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
    Elapsed -= steps * FrameTime;
    if (Elapsed < 0)
        Elapsed = 0;

    const auto n = static_cast<std::int64_t>(steps);
    next = frame + n * Direction;
    const std::int64_t last = frameCount - 1;
    if (next > last) {
        if (!Looped) {
            playing = false;
            next = last;
        } else if (!Cycled) {
            Direction = -1;
            next = frameCount + next - 1;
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

TmoxTimedAnimation::TmoxTimedAnimation(std::shared_ptr<ImoxTexture> texture, float texX, float texY,
                                       float width, float height, int frameCount)
    : TmoxBaseAnimation(std::move(texture), texX, texY, width, height, frameCount) {}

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
