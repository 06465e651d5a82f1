#pragma once
// Fonts drawn through gCore on the headless OpenGL stack and read back.
// Tests skip when no OpenGL 3.3 context can be had here.

#include "engine/fontTestData.h"
#include "engine/fonts/moxFonts.h"
#include "engine/gCoreFixture.h"
#include "engine/moxCore.h"
#include "engine/platform/moxPngWriter.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace lumbrix::fonttest {

class FontGL : public test::GCoreFixture {
protected:
    // Fixtures by their names on disk; the default fonts from the pack.
    void BeforeInit() override {
        gCore->Resources().SetDiskFolder(DataDir());
        gCore->AttachPack(PackPath());
    }

    // Fonts are drawn over black.
    template <class F> static TmoxImage Frame(F&& draw, TmoxColor background = 0xFF000000) {
        return GCoreFixture::Frame(std::forward<F>(draw), background);
    }

    static TmoxImage Draw(ImoxFont& font, std::string_view text, float x, float y,
                          TmoxColor background = 0xFF000000) {
        return Frame([&] { font.Render(text, x, y); }, background);
    }
};

// Rectangles (x, y, width, height) of `color` over `background`: every pixel
// of the frame must be the one or the other, as the rectangles say.
struct TRect {
    int X, Y, W, H;
};

inline ::testing::AssertionResult FrameShows(const TmoxImage& frame,
                                             std::initializer_list<TRect> rects, TmoxColor color,
                                             TmoxColor background = 0xFF000000) {
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
            bool inside = false;
            for (const TRect& r : rects)
                inside = inside || (x >= r.X && x < r.X + r.W && y >= r.Y && y < r.Y + r.H);
            const TmoxColor want = inside ? color : background;
            if ((frame.At(x, y) & 0xFFFFFF) != (want & 0xFFFFFF))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << frame.At(x, y)
                       << ", expected " << want;
        }
    return ::testing::AssertionSuccess();
}

} // namespace lumbrix::fonttest

#define LUMBRIX_START_FONT_GL(...)                                                                 \
    do {                                                                                           \
        if (!Start(__VA_ARGS__))                                                                   \
            LUMBRIX_NO_GL("no OpenGL 3.3 core context here");                                      \
    } while (false)
