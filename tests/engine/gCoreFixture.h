#pragma once
// The engine core as the program has it, in gCore, on the headless OpenGL
// stack; tests skip when no OpenGL 3.3 context can be had here (or fail
// under ./test).

#include "engine/moxCore.h"
#include "engine/pixelChecks.h"
#include "frameShots.h"
#include "testSupport.h"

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
        std::filesystem::remove(log_path_, ec);
    }

    bool Start(int width = 64, int height = 48) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gCore.reset();
        CreateCore(width, height, true, "lumbrix test");
        gCore->SetLogPath(log_path_);
        BeforeInit();
        return gCore->InitEngine();
    }
    // Between the core's creation and the start of its engine.
    virtual void BeforeInit() {}

    std::string LogText() const { return ReadFileText(log_path_); }

    // Draws `draw` over a background (grey unless told) and reads the frame back.
    template <class F> static TmoxImage Frame(F&& draw, TmoxColor background = 0xFF404040) {
        TmoxImage image;
        EXPECT_TRUE(gCore->Gfx_BeginScene());
        gCore->Clear(background);
        draw();
        EXPECT_TRUE(gCore->ReadFrame(image));
        gCore->EndScene();
        SaveShot(image);
        return image;
    }

    std::filesystem::path log_path_ = test::PerTestPath("gcore", ".log");
};

} // namespace lumbrix::test

#define LUMBRIX_START_GCORE(...)                                                                   \
    do {                                                                                           \
        if (!Start(__VA_ARGS__))                                                                   \
            LUMBRIX_NO_GL("no OpenGL 3.3 core context here");                                      \
    } while (false)
