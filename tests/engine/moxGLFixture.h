#pragma once
// A real engine on the real graphics stack, headless unless the caller asks
// for another video driver: a small window drawn through OpenGL and read back.
// Tests skip, saying why, when no OpenGL 3.3 context can be had here (or fail
// under ./test).

#include "engine/moxCore.h"
#include "engine/pixelChecks.h"
#include "frameShots.h"
#include "testSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace lumbrix::testing {

class GLFixture : public ::testing::Test {
protected:
    static constexpr TmoxColor kBackground = 0xFF404040;

    void TearDown() override {
        core_.reset();
        std::error_code ec;
        std::filesystem::remove(log_path_, ec);
    }

    // Starts an engine with a logical screen of the given size; false (and
    // the test is skipped) when there is no OpenGL here.
    bool Start(int width = 64, int height = 48, bool zbuffer = false, bool windowed = true) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        core_ = std::make_unique<TmoxCore>(width, height, windowed, "lumbrix test");
        core_->SetLogPath(log_path_);
        core_->SetZBuffer(zbuffer);
        if (!core_->InitEngine()) {
            std::ifstream in(log_path_, std::ios::binary);
            std::stringstream log;
            log << in.rdbuf();
            skip_reason_ = "no OpenGL 3.3 core context: " + log.str();
            return false;
        }
        return true;
    }

    // Draws `draw` over the background and reads the frame back.
    template <class F> TmoxImage Frame(F&& draw, TmoxColor background = kBackground) {
        TmoxImage image;
        EXPECT_TRUE(core_->Gfx_BeginScene());
        core_->Clear(background);
        draw();
        EXPECT_TRUE(core_->ReadFrame(image));
        core_->EndScene();
        test::SaveShot(image);
        return image;
    }

    std::shared_ptr<TmoxTexture> Texture(const TmoxImage& image, bool single_level = true) {
        auto texture = core_->CreateTextureFromPixels(image, single_level);
        EXPECT_NE(texture, nullptr);
        return texture;
    }

    static TmoxQuad Quad(float x1, float y1, float x2, float y2, TmoxColor color,
                         std::int32_t blend = bmDefault,
                         const std::shared_ptr<TmoxTexture>& texture = nullptr, float z = 0.5f) {
        TmoxQuad q;
        q.V[0] = {x1, y1, z, color, 0, 0};
        q.V[1] = {x2, y1, z, color, 1, 0};
        q.V[2] = {x2, y2, z, color, 1, 1};
        q.V[3] = {x1, y2, z, color, 0, 1};
        q.Blend = blend;
        if (texture) {
            q.Tex = texture->GetTexture();
        }
        return q;
    }

    std::filesystem::path log_path_ = test::PerTestPath("gl", ".log");
    std::unique_ptr<TmoxCore> core_;
    std::string skip_reason_;
};

using test::RgbNear;

} // namespace lumbrix::testing

// Starts the engine or skips the test with the reason.
#define LUMBRIX_START_GL(...)                                                                      \
    do {                                                                                           \
        if (!Start(__VA_ARGS__)) {                                                                 \
            LUMBRIX_NO_GL(skip_reason_);                                                           \
        }                                                                                          \
    } while (false)
