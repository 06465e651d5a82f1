/*
 * Checks the two halves of frame animation: LocateFrame, which turns any index into a frame and
 * its place in the image, and TmoxFrameClock, which turns elapsed time into the next index. The
 * Animation helper joins them, passing what the clock returns through LocateFrame.
 */
#include "engine/render/moxAnimation.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(FrameStrip, WrapsIntoRowsThatStartAtTexX) {
    struct Case {
        std::int64_t index;
        int frame;
        float x, y;
    };
    // 8 frames of 32 x 32 at (0, 16) in a 128-pixel-wide image.
    const Case cases[] = {
        {0, 0, 0, 16}, {3, 3, 96, 16},  {4, 4, 0, 48},   {7, 7, 96, 48},
        {8, 0, 0, 16}, {-1, 7, 96, 48}, {-9, 7, 96, 48}, {1000000000007, 7, 96, 48},
    };
    // Four frames fit in a row, so index 7 is column 3 of the second row: x = 96, y = 16 + 32.
    // Negative indexes wrap downwards, -9 to 7, and the largest one does not fit in 32 bits.
    for (const Case& c : cases) {
        const TmoxFrameSpot s = LocateFrame(c.index, 8, 0, 16, 32, 32, 128);
        EXPECT_EQ(s.Frame, c.frame) << c.index;
        EXPECT_FLOAT_EQ(s.X, c.x) << c.index;
        EXPECT_FLOAT_EQ(s.Y, c.y) << c.index;
    }
    // With an offset the rows start again at texX.
    const TmoxFrameSpot s = LocateFrame(3, 6, 20, 0, 32, 10, 128);
    // From x = 20 only three frames of 32 fit into 128, so index 3 opens the second row.
    EXPECT_FLOAT_EQ(s.X, 20);
    EXPECT_FLOAT_EQ(s.Y, 10);
}

TEST(FrameStrip, DegenerateStripsDoNotDivideByZero) {
    EXPECT_EQ(LocateFrame(5, 0, 0, 0, 32, 32, 128).Frame, 0);
    EXPECT_EQ(LocateFrame(5, -3, 0, 0, 32, 32, 128).Frame, 0);
    // A width of 0 must not be used as a divisor, yet the frame number is still found.
    const TmoxFrameSpot no_width = LocateFrame(2, 4, 0, 0, 0, 32, 128);
    EXPECT_EQ(no_width.Frame, 2);
    const TmoxFrameSpot wide = LocateFrame(1, 4, 0, 0, 200, 32, 128); // wider than the image
    EXPECT_FLOAT_EQ(wide.X, 0);
    EXPECT_FLOAT_EQ(wide.Y, 32);
}

// Runs the clock for one update and returns the frame shown after it.
struct Animation {
    TmoxFrameClock clock;
    int frame = 0;
    int count = 4;
    bool playing = true;

    void Update(double delta) {
        // The index may lie outside the strip; LocateFrame brings it back into range. Advance can
        // also clear the playing flag.
        std::int64_t next = 0;
        if (clock.Advance(delta, frame, count, playing, next))
            frame = LocateFrame(next, count, 0, 0, 8, 8, 32).Frame;
    }
};

TEST(FrameClock, StepsByWholeFramesAndKeepsTheRemainder) {
    Animation a;
    a.Update(5.0); // the first update after a start never advances
    EXPECT_EQ(a.frame, 0);
    // A frame lasts 0.25 s here, so 0.2 s is not enough.
    a.Update(0.2);
    EXPECT_EQ(a.frame, 0);
    a.Update(0.1); // 0.3 s: one frame, 0.05 s left over
    EXPECT_EQ(a.frame, 1);
    a.Update(0.45); // 0.5 s: two frames
    EXPECT_EQ(a.frame, 3);
    EXPECT_NEAR(a.clock.Elapsed, 0.0, 1e-9);
}

TEST(FrameClock, EndsOfARunFollowLoopAndCycle) {
    struct Case {
        const char* what;
        bool looped, cycled;
        int direction, frame;
        int shown, nextShown, direction2;
        bool playing;
    };
    // Going back and forth is not symmetric: the last frame is shown for one more step before
    // turning, while frame 0 turns at once.
    const Case cases[] = {
        {"looped, cycled", true, true, 1, 3, 0, 1, 1, true},
        {"looped, cycled backwards", true, true, -1, 0, 3, 2, -1, true},
        {"back and forth at the end", true, false, 1, 3, 3, 2, -1, true},
        {"back and forth at the start", true, false, -1, 0, 1, 2, 1, true},
        {"once, stops on the last", false, true, 1, 3, 3, 3, 1, false},
        {"once backwards, stops on 0", false, false, -1, 0, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        Animation a;
        a.clock.Looped = c.looped;
        a.clock.Cycled = c.cycled;
        a.clock.Direction = c.direction;
        // Marks the clock as already started; otherwise the first update would be swallowed.
        a.clock.Elapsed = 0;
        a.frame = c.frame;
        a.Update(0.25);
        EXPECT_EQ(a.frame, c.shown) << c.what;
        // A stopped animation is not updated again, so its second expected frame equals the first.
        if (a.playing)
            a.Update(0.25);
        EXPECT_EQ(a.frame, c.nextShown) << c.what;
        EXPECT_EQ(a.clock.Direction, c.direction2) << c.what;
        EXPECT_EQ(a.playing, c.playing) << c.what;
    }
}

TEST(FrameClock, OddTimesNeitherHangNorOverflow) {
    Animation a;
    a.clock.Elapsed = 0;
    a.clock.FrameTime = 0;
    a.Update(1.0);
    EXPECT_EQ(a.frame, 0) << "no frame time, no movement";

    // About 1e36 frames in one step, far beyond 64 bits; the result must still be a valid frame.
    a.clock.FrameTime = 1e-30f;
    a.Update(1e6);
    EXPECT_GE(a.frame, 0);
    EXPECT_LT(a.frame, 4);

    a.clock.FrameTime = 0.25f;
    // The first update may only restart the clock, so a second follows before the check.
    a.clock.Elapsed = std::numeric_limits<double>::quiet_NaN();
    a.Update(0.3);
    a.Update(0.3);
    EXPECT_TRUE(std::isfinite(a.clock.Elapsed)) << "the clock runs again";
    const int shown = a.frame;
    a.Update(0.25);
    EXPECT_NE(a.frame, shown);
}

} // namespace
