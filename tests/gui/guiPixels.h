#pragma once
// Pixel tests of controls: the engine core in gCore on the headless OpenGL
// stack with the resource pack attached (its fonts), textures built from
// pixels, and frames read back (and written under LUMBRIX_SHOTS).

#include "engine/fontTestData.h"
#include "engine/fonts/moxFontPool.h"
#include "engine/gCoreFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace lumbrix::guitest {

class GuiPixels : public test::GCoreFixture {
protected:
    static constexpr TmoxColor kBackground = 0xFF404040;

    void BeforeInit() override { gCore->AttachPack(fonttest::PackPath()); }

    static std::shared_ptr<ImoxTexture> Texture(const TmoxImage& image) {
        auto texture = gCore->CreateTextureFromPixels(image, true);
        EXPECT_NE(texture, nullptr);
        return texture;
    }
    // The player's default menu font.
    static ImoxFontRef Font() {
        ImoxFontRef font = LoadFont("sans[16,0.8,0.2]", true);
        EXPECT_NE(font, nullptr) << "the pack's sans font";
        return font;
    }
};

// Pixels of `frame` in the rectangle (x, y, w, h) whose colour is within
// `tolerance` of `color` in each channel.
inline int CountNear(const TmoxImage& frame, int x, int y, int w, int h, TmoxColor color,
                     int tolerance = 24) {
    const TmoxARGB want = SplitARGB(color);
    int count = 0;
    for (int py = std::max(0, y); py < std::min(frame.Height, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(frame.Width, x + w); ++px) {
            const TmoxARGB c = SplitARGB(frame.At(px, py));
            if (std::abs(c.R - want.R) <= tolerance && std::abs(c.G - want.G) <= tolerance &&
                std::abs(c.B - want.B) <= tolerance)
                ++count;
        }
    return count;
}

inline ::testing::AssertionResult IsColor(const TmoxImage& frame, int x, int y, TmoxColor color) {
    if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the frame";
    const TmoxARGB want = SplitARGB(color);
    return test::RgbNear(frame.At(x, y), want.R, want.G, want.B)
           << " at (" << x << ", " << y << ")";
}

} // namespace lumbrix::guitest

#define LUMBRIX_START_GUI_GL(...)                                                                  \
    do {                                                                                           \
        if (!Start(__VA_ARGS__))                                                                   \
            LUMBRIX_NO_GL("no OpenGL 3.3 core context here");                                      \
    } while (false)
