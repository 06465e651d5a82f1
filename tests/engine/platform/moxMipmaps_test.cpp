/*
 * Checks HalveImage, which builds the next smaller mipmap level by averaging blocks of pixels,
 * first on small images worked out by hand and then by repeating it down to a single pixel.
 */
#include "engine/platform/moxMipmaps.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumbrix;

namespace {

// The pixels go row by row and must number width * height, since they replace the image's own
// without a check.
TmoxImage Image(int width, int height, std::vector<TmoxColor> pixels) {
    TmoxImage image(width, height);
    image.Pixels = std::move(pixels);
    return image;
}

struct HalveCase {
    const char* name;
    TmoxImage from;
    TmoxImage to;
};

TEST(Mipmaps, EachLevelAveragesTheBlocksItCovers) {
    // 0xFF / 4 is 63.75 and must round to 0x40. In the 4x2 image the left block gives (10 + 20 +
    // 10 + 20) / 4 = 15.
    const HalveCase cases[] = {
        {"2x2 to one pixel, channel by channel, rounded",
         Image(2, 2, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}), Image(1, 1, {0x40404040})},
        {"4x2 to 2x1", Image(4, 2, {10, 20, 30, 40, 10, 20, 30, 40}), Image(2, 1, {15, 35})},
        {"an odd last column joins the block beside it", Image(3, 1, {0, 0, 90}),
         Image(1, 1, {30})},
        {"3x3: all nine into one", Image(3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 0}), Image(1, 1, {8})},
        {"a column stays one pixel wide", Image(1, 4, {2, 4, 6, 8}), Image(1, 2, {3, 7})},
    };
    for (const HalveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TmoxImage half = HalveImage(c.from);
        EXPECT_EQ(half.Width, c.to.Width);
        EXPECT_EQ(half.Height, c.to.Height);
        EXPECT_EQ(half.Pixels, c.to.Pixels);
    }
}

TEST(Mipmaps, AChainEndsAtOnePixel) {
    TmoxImage level(1024, 512, 0x80FF8040);
    int levels = 1;
    while (level.Width > 1 || level.Height > 1) {
        level = HalveImage(level);
        ++levels;
    }
    // Ten halvings take 1024 to 1, and the first level counts too. The height gets there one step
    // earlier and stays at 1.
    EXPECT_EQ(levels, 11);
    EXPECT_EQ(level.Pixels, std::vector<TmoxColor>{0x80FF8040}) << "a flat colour stays itself";
}

} // namespace
