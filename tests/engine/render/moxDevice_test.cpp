/*
 * Checks how the device gathers quads, triangles and lines into batches and what reaches the
 * platform, using a fake backend that records into a shared world object. Primitives are queued
 * between BeginScene and EndScene. A batch goes out when it is full, when the kind, texture or
 * blend mode changes, on a clipping change or a clear, and at the end of the scene. The tests
 * therefore read the recorded draws only after something has forced the queue out.
 */
#include "engine/moxFakePlatform.h"
#include "engine/moxLog.h"
#include "engine/render/moxDevice.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::fake;

namespace {

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        log_.SetPath(log_path_);
        log_.Restart();
        device_.Configure(800, 600, true, 800, 600);
        // Zeroed after Configure and before BeginScene, so the tests count state calls from the
        // opening of the scene onwards and not those of the setup.
        world_->StateCalls = 0;
        ASSERT_TRUE(device_.BeginScene(nullptr));
    }
    void TearDown() override { std::filesystem::remove(log_path_); }

    // All four corners share x, which lets a test recognise a quad by the X of its first vertex.
    static TmoxQuad Quad(std::shared_ptr<TmoxDeviceTexture> tex, std::int32_t blend, float x = 0) {
        TmoxQuad q;
        for (int i = 0; i < 4; ++i) {
            q.V[i] = {x, static_cast<float>(i), 0.5f, 0xFFFFFFFF, 0, 0};
        }
        q.Tex = std::move(tex);
        q.Blend = blend;
        return q;
    }
    // The vertices keep their defaults, because the tests look only at how triangles are counted
    // and grouped.
    static TmoxTriple Triple(std::shared_ptr<TmoxDeviceTexture> tex, std::int32_t blend) {
        TmoxTriple t;
        t.Tex = std::move(tex);
        t.Blend = blend;
        return t;
    }
    std::string LogText() const { return test::ReadFileText(log_path_); }

    std::filesystem::path log_path_ = test::PerTestPath("batch", ".log");
    // The backend shares this object, so the test can still inspect the records after handing the
    // backend over to the device. It and log_ must stay declared above device_, whose initializer
    // uses both.
    std::shared_ptr<TFakeWorld> world_ = std::make_shared<TFakeWorld>();
    TmoxLog log_;
    TmoxDevice device_{std::make_unique<TBackend>(world_), log_};
    std::shared_ptr<TmoxDeviceTexture> tex_a_ = std::make_shared<TTexture>(64, 64);
    std::shared_ptr<TmoxDeviceTexture> tex_b_ = std::make_shared<TTexture>(32, 32);
};

TEST_F(Batch, EqualQuadsGoOutAThousandPerDrawCall) {
    for (int i = 0; i < 2500; ++i) {
        device_.RenderQuad(Quad(tex_a_, bmDefault, static_cast<float>(i)));
    }
    device_.EndScene();
    ASSERT_EQ(world_->Draws.size(), 3u);
    EXPECT_EQ(world_->Draws[0].Count, 1000);
    EXPECT_EQ(world_->Draws[1].Count, 1000);
    EXPECT_EQ(world_->Draws[2].Count, 500);
    // The second batch starts with quad number 1000, whose index was passed as its x.
    EXPECT_EQ(world_->Draws[1].Vertices.front().X, 1000) << "quads keep their order";
    EXPECT_EQ(world_->Draws[2].Kind, TmoxDevice::kPrimQuads);
    EXPECT_EQ(world_->Presents, 1);
    EXPECT_EQ(world_->StateCalls, 1) << "one texture bind, no blend change";
}

TEST_F(Batch, TextureOrBlendChangesStartANewBatch) {
    device_.RenderQuad(Quad(tex_a_, bmDefault));
    device_.RenderQuad(Quad(tex_a_, bmDefault));
    device_.RenderQuad(Quad(tex_b_, bmDefault));
    device_.RenderQuad(Quad(tex_b_, bmColorAdd | bmAlphaBlend));
    device_.RenderQuad(Quad(tex_b_, 0));
    device_.RenderQuad(Quad(nullptr, bmZWrite));
    device_.EndScene();
    struct Expected {
        int count;
        const TmoxDeviceTexture* texture;
        bool colorAdd, alphaBlend, depthWrite;
    };
    // The first two quads share texture and mode and merge into one draw; after that each quad
    // differs from the one before in texture, in blend mode or in both. bmDefault shows up as
    // alpha blending without colour add or depth writes.
    const Expected expected[] = {
        {2, tex_a_.get(), false, true, false}, {1, tex_b_.get(), false, true, false},
        {1, tex_b_.get(), true, true, false},  {1, tex_b_.get(), false, false, false},
        {1, nullptr, false, false, true},
    };
    ASSERT_EQ(world_->Draws.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(world_->Draws[i].Count, expected[i].count);
        EXPECT_EQ(world_->Draws[i].Texture, expected[i].texture);
        EXPECT_EQ(world_->Draws[i].ColorAdd, expected[i].colorAdd);
        EXPECT_EQ(world_->Draws[i].AlphaBlend, expected[i].alphaBlend);
        EXPECT_EQ(world_->Draws[i].DepthWrite, expected[i].depthWrite);
    }
}

TEST_F(Batch, StateIsSentOnlyWhenItChanges) {
    // Alternating kinds with the same state re-sends nothing.
    device_.RenderQuad(Quad(nullptr, bmDefault));
    device_.RenderTriple(Triple(nullptr, bmDefault));
    // A line needs no texture and plain alpha blending, which is the state the untextured
    // bmDefault primitives already left.
    device_.RenderLine(0, 0, 5, 5, 0xFFFFFFFF, 0);
    device_.RenderQuad(Quad(nullptr, bmDefault));
    EXPECT_EQ(world_->StateCalls, 0);
    // Only the bits that differ are switched.
    device_.RenderQuad(Quad(nullptr, bmAlphaBlend | bmZWrite));
    // Alpha blending is on already, so only depth writing is switched.
    EXPECT_EQ(world_->StateCalls, 1);
    device_.RenderQuad(Quad(tex_a_, bmColorAdd | bmZWrite));
    EXPECT_EQ(world_->StateCalls, 4) << "alpha blend and colour add, plus the texture";
    // This counts changes of mode, not single switches: the second change turned two bits but adds
    // one.
    EXPECT_EQ(device_.Stats().BlendChanges, 2u);
    EXPECT_EQ(device_.Stats().TextureChanges, 1u);
}

TEST_F(Batch, LinesAndTrianglesHaveTheirOwnLimits) {
    // One more than a full batch, so the last line is left over. The limits of 1000 quads, 2000
    // lines and 1333 triangles come to 4000, 4000 and 3999 vertices.
    for (int i = 0; i < 2001; ++i) {
        device_.RenderLine(0, 0, 1, 1, 0xFF00FF00, 0.25f);
    }
    // The change of kind sends out the single leftover line before the first triangle is queued,
    // which gives four draws in all.
    for (int i = 0; i < 1334; ++i) {
        device_.RenderTriple(Triple(tex_a_, bmDefault));
    }
    device_.EndScene();
    ASSERT_EQ(world_->Draws.size(), 4u);
    EXPECT_EQ(world_->Draws[0].Kind, TmoxDevice::kPrimLines);
    EXPECT_EQ(world_->Draws[0].Count, 2000);
    EXPECT_EQ(world_->Draws[1].Count, 1);
    EXPECT_EQ(world_->Draws[1].Vertices[1].Color, 0xFF00FF00u);
    EXPECT_EQ(world_->Draws[1].Vertices[1].Z, 0.25f);
    EXPECT_EQ(world_->Draws[2].Kind, TmoxDevice::kPrimTriangles);
    EXPECT_EQ(world_->Draws[2].Count, 1333);
    EXPECT_EQ(world_->Draws[3].Count, 1);
}

TEST_F(Batch, LinesDropTheTextureAndTheBlendMode) {
    device_.RenderQuad(Quad(tex_a_, bmColorAdd));
    device_.RenderLine(0, 0, 1, 1, 0xFFFFFFFF, 0);
    device_.EndScene();
    ASSERT_EQ(world_->Draws.size(), 2u);
    EXPECT_EQ(world_->Draws[1].Texture, nullptr);
    // The quad asked for colour add without alpha blending, so the line must switch both back.
    EXPECT_FALSE(world_->Draws[1].ColorAdd);
    EXPECT_TRUE(world_->Draws[1].AlphaBlend);
}

TEST_F(Batch, SceneRulesAndPrimitivesOutsideAScene) {
    // SetUp has already opened a scene, so this call is refused and logged.
    EXPECT_FALSE(device_.BeginScene(nullptr));
    EXPECT_NE(LogText().find("Gfx_BeginScene: Scene is already being rendered.\r\n"),
              std::string::npos);
    device_.EndScene();
    // Outside a scene primitives are dropped, not kept for the next one, and the second EndScene
    // presents nothing, so Presents stays at 1.
    device_.RenderQuad(Quad(tex_a_, bmDefault));
    device_.RenderLine(0, 0, 1, 1, 0, 0);
    device_.EndScene();
    EXPECT_TRUE(world_->Draws.empty());
    EXPECT_EQ(world_->Presents, 1);
}

TEST_F(Batch, ClippingFlushesAndEachSceneStartsUnclipped) {
    device_.RenderQuad(Quad(nullptr, bmDefault));
    device_.SetClipping(10, 20, 30, 40);
    EXPECT_EQ(world_->Draws.size(), 1u) << "what was queued is drawn unclipped";
    EXPECT_EQ(world_->Viewports.back(), (TmoxIntRect{10, 20, 30, 40}));
    // The rectangle begins 100 pixels beyond the right edge of the 800 pixel surface; the viewport
    // must get a zero width, not a negative one.
    device_.SetClipping(900, 0, 10, 10);
    EXPECT_EQ(world_->Viewports.back().Width, 0) << "nothing is drawn outside the surface";
    device_.EndScene();
    ASSERT_TRUE(device_.BeginScene(nullptr));
    EXPECT_EQ(world_->Viewports.back(), (TmoxIntRect{0, 0, 800, 600}));
}

TEST_F(Batch, ClearDrawsWhatWasQueuedFirst) {
    device_.RenderQuad(Quad(nullptr, bmDefault));
    // The queued quad has to go out before the clear, or it would later appear on top of the
    // cleared surface.
    device_.Clear(0xFF102030);
    EXPECT_EQ(world_->Draws.size(), 1u);
    ASSERT_EQ(world_->Clears.size(), 1u);
    EXPECT_EQ(world_->Clears[0], 0xFF102030u);
}

} // namespace
