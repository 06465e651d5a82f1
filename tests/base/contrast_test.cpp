/*
 * Checks that the contrast functions measure known colour pairs correctly, and that a colour made
 * readable is moved no further than it has to be. The first test pins ratios and luminances to
 * numbers; the second leans on those ratios to judge what ReadableColor returns. Split and Hue
 * take a colour apart so that old and new can be compared channel by channel and by hue.
 */
#include "base/contrast.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

struct TChannels {
    int R, G, B;
};

TChannels Split(std::uint32_t c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>(c & 0xFF)};
}

// The hue in degrees; -1 for a grey.
double Hue(std::uint32_t c) {
    const TChannels ch = Split(c);
    const double r = ch.R, g = ch.G, b = ch.B;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    // A grey has no hue, and leaving here also keeps the divisions by high - low below from
    // dividing by zero.
    if (high == low)
        return -1;
    double h = 0;
    // The hue is counted in sixths of the circle, with red at 0, green at 2 and blue at 4. Adding
    // 6 before fmod keeps a red that leans to blue from going negative: 0xFF0080 gives (0 - 128) /
    // 255 + 6, about 5.5, which is 330 degrees.
    if (high == r)
        h = std::fmod((g - b) / (high - low) + 6, 6);
    else if (high == g)
        h = (b - r) / (high - low) + 2;
    else
        h = (r - g) / (high - low) + 4;
    return h * 60;
}

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        std::uint32_t a, b;
        double ratio;
    };
    for (const Case& c : {
             Case{0xFF000000, 0xFFFFFFFF, 21.0},
             Case{0xFFFFFFFF, 0xFF000000, 21.0}, // either way round
             Case{0xFF777777, 0xFF777777, 1.0},
             Case{0xFF777777, 0xFFFFFFFF, 4.48}, // the grey that just fails on white
             Case{0xFF767676, 0xFFFFFFFF, 4.54}, // and its neighbour that passes
             Case{0xFF0000FF, 0xFFFFFFFF, 8.59}, Case{0xFFFF0000, 0xFF000000, 5.25},
             Case{0x00FFFFFF, 0xFF000000, 21.0}, // alpha plays no part
         }) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " on " << c.b);
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFF000000), 0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFFFFFFFF), 1);
}

TEST(Contrast, ReadableColoursKeepTheirHueAndMoveNoFurtherThanNeeded) {
    struct Case {
        const char* name;
        std::uint32_t color, background;
        bool lighter; // the way it must move
    };
    for (const Case& c : {
             Case{"dark blue on black", 0xFF000080, 0xFF101010, true},
             Case{"pale yellow on white", 0xC0F0E68C, 0xFFFFFFFF, false},
             Case{"grey on sepia", 0xFF9A8C78, 0xFFF4ECD8, false},
             Case{"brown on dark", 0xFF5C3A1E, 0xFF1E1E1E, true},
             Case{"red on mid grey", 0xFFCC2020, 0xFF808080, false},
         }) {
        SCOPED_TRACE(c.name);
        // A case that is readable from the start would have no move to check.
        ASSERT_LT(ContrastRatio(c.color, c.background), kReadableContrast);
        const std::uint32_t readable = ReadableColor(c.color, c.background);
        EXPECT_GE(ContrastRatio(readable, c.background), kReadableContrast);
        EXPECT_EQ(readable >> 24, c.color >> 24) << "alpha kept";
        const double hue = Hue(c.color);
        const double moved = Hue(readable);
        if (hue >= 0 && moved >= 0) {
            // Hues lie on a circle: 359 and 1 are 2 degrees apart, not 358, so the shorter way
            // round counts.
            EXPECT_NEAR(std::min(std::abs(hue - moved), 360 - std::abs(hue - moved)), 0, 4);
        }
        EXPECT_EQ(RelativeLuminance(readable) > RelativeLuminance(c.color), c.lighter);
        // Nearly the least move: a little less contrast than asked for lies
        // within one step of a channel.
        const TChannels a = Split(readable), b = Split(c.color);
        const int step = c.lighter ? -3 : 3;
        // A channel that kept its value stays; the others go three steps back towards the old
        // colour, and the contrast must then be at most just above the limit.
        const auto back = [&](int v, int from) { return v == from ? v : v + step; };
        const std::uint32_t nearer = 0xFF000000u | std::uint32_t(back(a.R, b.R)) << 16 |
                                     std::uint32_t(back(a.G, b.G)) << 8 |
                                     std::uint32_t(back(a.B, b.B));
        EXPECT_LT(ContrastRatio(nearer, c.background), kReadableContrast + 0.1);
    }
}

TEST(Contrast, ReadableColoursStayAndUnreachableOnesGoToBlackOrWhite) {
    EXPECT_EQ(ReadableColor(0xFF202020, 0xFFFFFFFF), 0xFF202020u) << "already readable";
    EXPECT_EQ(ReadableColor(0xFFC0C0C0, 0xFF16140F), 0xFFC0C0C0u);
    // No grey reaches 21:1 against mid grey; white stands out more than black.
    EXPECT_EQ(ReadableColor(0xFF606060, 0xFF505050, 21), 0xFFFFFFFFu);
    EXPECT_EQ(ReadableColor(0xFF606060, 0xFFB0B0B0, 21), 0xFF000000u);
}

} // namespace
