/*
 * Checks the arithmetic that fits a logical screen onto a surface of another shape.
 * ComputeLetterbox yields a scale and centred bars, ClipViewport turns a clip request into surface
 * pixels, and ProjectionTransform builds the matrix from logical coordinates to clip space. In
 * full screen the letterbox is passed to the other two by pointer; a null pointer means that
 * logical units are already surface pixels.
 */
#include "engine/render/moxProjection.h"

#include <array>
#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(Letterbox, ScalesUniformlyAndCentres) {
    struct Case {
        int surfaceW, surfaceH, screenW, screenH;
        float scale;
        int offsetX, offsetY, width, height;
    };
    // The scale is the smaller of the two side ratios, and the space left over is halved. For 1920
    // x 1080 the ratios are 2.4 and 1.8, so the picture is 800 * 1.8 = 1440 wide and starts at
    // (1920 - 1440) / 2 = 240.
    const Case cases[] = {
        {1920, 1080, 800, 600, 1.8f, 240, 0, 1440, 1080},
        {1024, 768, 800, 600, 1.28f, 0, 0, 1024, 768},
        {1280, 1024, 800, 600, 1.6f, 0, 32, 1280, 960},
        {2560, 1080, 800, 600, 1.8f, 560, 0, 1440, 1080},
        {800, 600, 800, 600, 1.0f, 0, 0, 800, 600},
        {640, 480, 800, 600, 0.8f, 0, 0, 640, 480},
        {1366, 768, 1024, 768, 1.0f, 171, 0, 1024, 768},
        {1000, 1000, 800, 600, 1.25f, 0, 125, 1000, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.surfaceW << "x" << c.surfaceH);
        const TmoxLetterbox box = ComputeLetterbox(c.surfaceW, c.surfaceH, c.screenW, c.screenH);
        EXPECT_FLOAT_EQ(box.Scale, c.scale);
        EXPECT_EQ(box.OffsetX, c.offsetX);
        EXPECT_EQ(box.OffsetY, c.offsetY);
        EXPECT_EQ(box.Width, c.width);
        EXPECT_EQ(box.Height, c.height);
    }
}

TEST(ClipViewport, CutsRectanglesToTheSurface) {
    struct Case {
        const char* name;
        int x, y, w, h;
        TmoxIntRect expected;
    };
    // A request without width stands for no clipping and gives the whole surface. One that lies
    // wholly outside keeps a negative width, 800 - 900 = -100, which the caller has to handle.
    const Case cases[] = {
        {"inside", 10, 20, 30, 40, {10, 20, 30, 40}},
        {"none", 5, 5, 0, 99, {0, 0, 800, 600}},
        {"past the left and top", -10, -5, 30, 20, {0, 0, 20, 15}},
        {"past the right and bottom", 780, 590, 50, 50, {780, 590, 20, 10}},
        {"larger than the surface", -100, -100, 1000, 800, {0, 0, 800, 600}},
        {"wholly outside", 900, 10, 50, 50, {900, 10, -100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipViewport(c.x, c.y, c.w, c.h, 800, 600, nullptr), c.expected);
    }
}

TEST(ClipViewport, FullScreenRequestsAreMappedFirst) {
    // In the second request the left edge maps to 1.8 * -200 + 240 = -120 and the right edge to
    // 600, so cutting at the surface leaves 0 to 600.
    const TmoxLetterbox box = ComputeLetterbox(1920, 1080, 800, 600);
    // 1.8 * 100 + 240 = 420, 1.8 * 50 = 90, 1.8 * 200 = 360, 1.8 * 300 = 540.
    EXPECT_EQ(ClipViewport(100, 50, 200, 300, 1920, 1080, &box), (TmoxIntRect{420, 90, 360, 540}));
    // The logical screen's left part reaching into the bar is not cut at the bar.
    EXPECT_EQ(ClipViewport(-200, 0, 400, 600, 1920, 1080, &box), (TmoxIntRect{0, 0, 600, 1080}));
    // The empty request bypasses the letterbox and includes the bars.
    EXPECT_EQ(ClipViewport(0, 0, 0, 0, 1920, 1080, &box), (TmoxIntRect{0, 0, 1920, 1080}));
}

TEST(ProjectionTransform, MapsTheAreaOntoClipSpace) {
    // Matrices are stored column by column with the translation in elements 12 to 14; the w row is
    // not worked out.
    const auto apply = [](const TmoxMatrix& m, float x, float y, float z) {
        return std::array<float, 3>{m.M[0] * x + m.M[4] * y + m.M[8] * z + m.M[12],
                                    m.M[1] * x + m.M[5] * y + m.M[9] * z + m.M[13],
                                    m.M[2] * x + m.M[6] * y + m.M[10] * z + m.M[14]};
    };
    const TmoxMatrix screen = ProjectionTransform(nullptr, {0, 0, 800, 600});
    // Y is turned over, because the screen counts downwards and clip space upwards. Depth 0 to 1
    // is stretched to -1 to 1.
    EXPECT_EQ(apply(screen, 0, 0, 0), (std::array<float, 3>{-1, 1, -1}));
    EXPECT_EQ(apply(screen, 800, 600, 1), (std::array<float, 3>{1, -1, 1}));

    // A clip area: its corners become the corners of the viewport.
    const TmoxMatrix clip = ProjectionTransform(nullptr, {100, 50, 200, 100});
    EXPECT_EQ(apply(clip, 100, 50, 0.5f), (std::array<float, 3>{-1, 1, 0}));
    EXPECT_EQ(apply(clip, 300, 150, 0.5f), (std::array<float, 3>{1, -1, 0}));

    // Full screen: the logical screen lands inside the bars.
    const TmoxLetterbox box = ComputeLetterbox(1920, 1080, 800, 600);
    const TmoxMatrix full = ProjectionTransform(&box, {0, 0, 1920, 1080});
    const auto top_left = apply(full, 0, 0, 0);
    const auto bottom_right = apply(full, 800, 600, 0);
    // The bars are 240 pixels wide, so the picture spans surface x 240 to 1680, which is -0.75 to
    // 0.75 in clip space.
    EXPECT_FLOAT_EQ(top_left[0], 2.0f * 240 / 1920 - 1);
    EXPECT_FLOAT_EQ(top_left[1], 1);
    EXPECT_FLOAT_EQ(bottom_right[0], 2.0f * 1680 / 1920 - 1);
    EXPECT_FLOAT_EQ(bottom_right[1], -1);
}

} // namespace
