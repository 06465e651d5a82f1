#pragma once
// The engine core as the program has it, in gCore, on the headless OpenGL
// stack; tests skip when no OpenGL 3.3 context can be had here.

#include "engine/moxCore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace lumbrix::test {

class GCoreFixture : public ::testing::Test {
protected:
    void TearDown() override {
        gCore.reset();
        std::error_code ec;
        std::filesystem::remove(logPath_, ec);
    }

    bool Start(int width = 64, int height = 48) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gCore.reset();
        CreateCore(width, height, true, "lumbrix test");
        gCore->SetLogPath(logPath_);
        return gCore->InitEngine();
    }

    // Draws `draw` over a grey background and reads the frame back.
    template <class F> TmoxImage Frame(F&& draw, TmoxColor background = 0xFF404040) {
        TmoxImage image;
        EXPECT_TRUE(gCore->Gfx_BeginScene());
        gCore->Clear(background);
        draw();
        EXPECT_TRUE(gCore->ReadFrame(image));
        gCore->EndScene();
        return image;
    }

    std::filesystem::path logPath_ =
        std::filesystem::temp_directory_path() /
        ("lumbrix_gcore_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
};

// Each channel of `actual` within `tolerance` of (r, g, b).
inline ::testing::AssertionResult RgbOf(TmoxColor actual, int r, int g, int b, int tolerance = 3) {
    const TmoxARGB c = SplitARGB(actual);
    if (std::abs(c.R - r) <= tolerance && std::abs(c.G - g) <= tolerance &&
        std::abs(c.B - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << "), expected (" << r
           << ", " << g << ", " << b << ")";
}

} // namespace lumbrix::test

#define LUMBRIX_START_GCORE(...)                                                                   \
    do {                                                                                           \
        if (!Start(__VA_ARGS__))                                                                   \
            GTEST_SKIP() << "no OpenGL 3.3 core context here";                                     \
    } while (false)
