/*
 * Draws known shapes through the engine core and compares the pixels read back from the device.
 * Most tests start the device with LUMBRIX_START_GL and hand their drawing to Frame, which returns
 * the finished picture; where nothing is drawn it reads 64 in each channel unless another
 * background is passed. The render target test also opens a scene of its own and then samples the
 * result on the screen. The last test runs a whole application instead, with a scene that ends the
 * loop itself.
 */
#include "engine/moxGLFixture.h"
#include "engine/scenes/moxApplication.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using lumbrix::testing::RgbNear;

namespace {

using Render = lumbrix::testing::GLFixture;

TEST_F(Render, QuadsCoverExactlyTheirPixels) {
    LUMBRIX_START_GL();
    const TmoxImage image = Frame([&] { core_->FillRect(InitRect(10, 10, 20, 20), 0xFFFF0000); });
    ASSERT_EQ(image.Width, 64);
    ASSERT_EQ(image.Height, 48);
    // Left and top edges belong to the rectangle, right and bottom ones do not: 10 to 20 lights
    // pixels 10 to 19. The tolerance is 0, so a partly covered edge would fail too.
    EXPECT_TRUE(RgbNear(image.At(10, 10), 255, 0, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(19, 19), 255, 0, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(20, 20), 64, 64, 64, 0));
    EXPECT_TRUE(RgbNear(image.At(9, 10), 64, 64, 64, 0));
    EXPECT_TRUE(RgbNear(image.At(10, 9), 64, 64, 64, 0));
}

TEST_F(Render, ColourAndBlendModes) {
    LUMBRIX_START_GL();
    // Texel A=128 R=192 G=128 B=64 under vertex colour A=255 R=G=B=128; untextured
    // quads show their vertex colour A=128 R=255 G=128 B=0. Background 64.
    const auto texture = Texture(TmoxImage(4, 4, 0x80C08040));
    struct Case {
        const char* name;
        std::int32_t blend;
        bool textured;
        int r, g, b;
    };
    // First row, red: 192 * 128 / 255 is about 96, at alpha 128 that gives 48, and 32 of the
    // background remains, so 80. Without bmAlphaBlend the whole background stays: 48 + 64 = 112.
    // With bmColorAdd the sum 192 + 128 stops at 255, which blends to 160. An untextured quad
    // gives the same result with or without bmColorAdd.
    const Case cases[] = {
        {"modulate, alpha blend", bmAlphaBlend, true, 80, 64, 48},
        {"modulate, additive", 0, true, 112, 96, 80},
        {"add, alpha blend", bmColorAdd | bmAlphaBlend, true, 160, 160, 128},
        {"add, additive", bmColorAdd, true, 192, 192, 160},
        {"untextured, alpha blend", bmAlphaBlend, false, 160, 96, 32},
        {"untextured, additive", 0, false, 192, 128, 64},
        {"untextured, add, alpha blend", bmColorAdd | bmAlphaBlend, false, 160, 96, 32},
    };
    const TmoxImage image = Frame([&] {
        float x = 0;
        // Seven strips of 8 pixels take 56 of the 64 columns, so only one more case fits on the
        // surface.
        for (const Case& c : cases) {
            core_->RenderQuad(Quad(x, 0, x + 8, 8, c.textured ? 0xFF808080 : 0x80FF8000, c.blend,
                                   c.textured ? texture : nullptr));
            x += 8;
        }
    });
    // The middle of the first strip; the step must match the one used for drawing.
    int x = 4;
    for (const Case& c : cases) {
        EXPECT_TRUE(RgbNear(image.At(x, 4), c.r, c.g, c.b)) << c.name;
        x += 8;
    }
}

TEST_F(Render, TexturesMapTexelForPixelAtTheirOwnSize) {
    LUMBRIX_START_GL();
    TmoxImage pixels(4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Red tells the column and green the row, so a mirrored, swapped or shifted picture
            // cannot pass. The largest values, 220 and 210, stay within a byte.
            pixels.At(x, y) = MakeARGB(255, 40 + x * 60, 30 + y * 90, 7);
        }
    }
    const auto texture = Texture(pixels, false);
    EXPECT_EQ(TextureWidth(texture.get()), 4);
    EXPECT_EQ(TextureHeight(texture.get()), 3);
    // At this size pixel centres fall on texel centres, so linear filtering must return the texels
    // unchanged as well. An offset of half a pixel would blend neighbours and fail the exact
    // comparison.
    for (const bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "point");
        core_->SetTextureFilter(linear);
        const TmoxImage image =
            Frame([&] { core_->RenderQuad(Quad(8, 8, 12, 11, 0xFFFFFFFF, bmDefault, texture)); });
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(image.At(8 + x, 8 + y), pixels.At(x, y)) << x << "," << y;
            }
        }
    }
}

// A texture freed after it was the last one drawn leaves nothing stale: the
// next texture made does not bind the deleted one again, which would be an
// error of the graphics stack that the next read-back reports.
TEST_F(Render, ATextureMadeAfterTheLastDrawnOneWasFreedLeavesNoError) {
    LUMBRIX_START_GL();
    TmoxImage pixels(2, 2, 0xFFC02020);
    auto first = Texture(pixels, true);
    // Drawn, then something without a texture, so that the device lets it go.
    Frame([&] {
        core_->RenderQuad(Quad(0, 0, 2, 2, 0xFFFFFFFF, bmDefault, first));
        core_->FillRect(InitRect(4, 4, 8, 8), 0xFF2020C0);
    });
    first.reset();
    // OpenGL may give a new texture the name that was just freed, so this one has to be created
    // after the reset for the test to mean anything.
    const auto second = Texture(TmoxImage(2, 2, 0xFF20C020), true);
    const TmoxImage image =
        Frame([&] { core_->RenderQuad(Quad(0, 0, 2, 2, 0xFFFFFFFF, bmDefault, second)); });
    EXPECT_EQ(image.At(1, 1), 0xFF20C020u);
}

TEST_F(Render, PointAndLinearFiltering) {
    LUMBRIX_START_GL();
    TmoxImage pixels(2, 1);
    pixels.At(0, 0) = 0xFF000000;
    pixels.At(1, 0) = 0xFFFFFFFF;
    const auto texture = Texture(pixels);
    // Two texels stretched over 32 pixels: the edge lies between pixels 15 and 16.
    const auto draw = [&] { core_->RenderQuad(Quad(0, 0, 32, 4, 0xFFFFFFFF, bmDefault, texture)); };
    // Both frames draw the same quad; only the filter, set before each frame, differs.
    core_->SetTextureFilter(false);
    const TmoxImage point = Frame(draw);
    EXPECT_TRUE(RgbNear(point.At(15, 2), 0, 0, 0, 0));
    EXPECT_TRUE(RgbNear(point.At(16, 2), 255, 255, 255, 0));
    core_->SetTextureFilter(true);
    const TmoxImage linear = Frame(draw);
    // Pixel centre 15.5 lies 0.47 of the way from the black texel's centre to the white one's.
    EXPECT_TRUE(RgbNear(linear.At(15, 2), 120, 120, 120, 6));
    // Centre 16.5 is 16.5 / 16 - 0.5 = 0.53 of the way to white, about 135; centre 12.5 gives
    // 0.28, about 72. The tolerance of 6 leaves room for the precision of the device's filtering.
    EXPECT_TRUE(RgbNear(linear.At(16, 2), 135, 135, 135, 6));
    EXPECT_TRUE(RgbNear(linear.At(12, 2), 72, 72, 72, 6));
}

TEST_F(Render, DepthWriteAndAlphaTest) {
    LUMBRIX_START_GL(64, 48, true);
    // Left half transparent, right half opaque.
    TmoxImage pixels(2, 1);
    pixels.At(0, 0) = 0x00FFFFFF;
    pixels.At(1, 0) = 0xFFFF0000;
    const auto texture = Texture(pixels);
    // Point sampling keeps the border between clear and opaque texels sharp at x = 48, the middle
    // of the textured quad.
    core_->SetTextureFilter(false);
    // The order matters: the far quad comes last, so only depth written before it can keep it from
    // covering the near ones.
    const TmoxImage image = Frame([&] {
        // Near quads, with and without depth writing.
        core_->RenderQuad(Quad(0, 0, 16, 16, 0xFFFF0000, bmDefault | bmZWrite, nullptr, 0.2f));
        core_->RenderQuad(Quad(16, 0, 32, 16, 0xFF0000FF, bmDefault, nullptr, 0.2f));
        // Half-transparent texture writing depth: its clear texels must not.
        core_->RenderQuad(Quad(32, 0, 64, 16, 0xFFFFFFFF, bmDefault | bmZWrite, texture, 0.2f));
        // A far green quad over everything.
        core_->RenderQuad(Quad(0, 0, 64, 48, 0xFF00FF00, bmDefault, nullptr, 0.6f));
    });
    EXPECT_TRUE(RgbNear(image.At(8, 8), 255, 0, 0)) << "hidden behind the written depth";
    EXPECT_TRUE(RgbNear(image.At(24, 8), 0, 255, 0)) << "no depth was written";
    EXPECT_TRUE(RgbNear(image.At(40, 8), 0, 255, 0)) << "clear texels were discarded";
    EXPECT_TRUE(RgbNear(image.At(56, 8), 255, 0, 0)) << "opaque texels wrote depth";
    EXPECT_TRUE(RgbNear(image.At(8, 30), 0, 255, 0));

    // The next frame's clear resets the depth.
    const TmoxImage next =
        Frame([&] { core_->RenderQuad(Quad(0, 0, 64, 48, 0xFF0000FF, bmDefault, nullptr, 0.9f)); });
    // Depth 0.9 lies behind the 0.2 written here in the frame before, so blue shows only if that
    // depth was cleared.
    EXPECT_TRUE(RgbNear(next.At(8, 8), 0, 0, 255));
}

TEST_F(Render, ClippingRestrictsWithoutMovingTheDrawing) {
    LUMBRIX_START_GL();
    const TmoxImage image = Frame([&] {
        // Given as left, top, width and height: columns 10 to 29 and rows 10 to 19 remain.
        core_->SetClipping(10, 10, 20, 10);
        core_->FillRect(InitRect(0, 0, 64, 48), 0xFFFF0000);
        // Still placed from the surface's corner: if clipping moved the origin, this square would
        // not land on pixels 12 and 13.
        core_->FillRect(InitRect(12, 12, 14, 14), 0xFF0000FF);
        // Partly outside the surface: only the part inside remains.
        core_->SetClipping(-5, 40, 20, 20);
        // The clip runs from -5 to 15 and from 40 to 60, of which columns 0 to 14 and rows 40 to
        // 47 lie on the surface.
        core_->FillRect(InitRect(0, 0, 64, 48), 0xFF00FF00);
        // Wholly outside: nothing is drawn.
        core_->SetClipping(70, 0, 10, 10);
        core_->FillRect(InitRect(0, 0, 64, 48), 0xFFFFFFFF);
        // Without arguments the whole surface is open again, as the yellow corner shows.
        core_->SetClipping();
        core_->FillRect(InitRect(60, 0, 64, 4), 0xFFFFFF00);
    });
    EXPECT_TRUE(RgbNear(image.At(10, 10), 255, 0, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(29, 19), 255, 0, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(12, 12), 0, 0, 255, 0));
    EXPECT_TRUE(RgbNear(image.At(13, 13), 0, 0, 255, 0));
    EXPECT_TRUE(RgbNear(image.At(14, 14), 255, 0, 0, 0));
    // Each point lies one pixel outside an edge of the first or the second clip.
    const std::pair<int, int> background[] = {{9, 10}, {30, 10}, {10, 20}, {15, 39}, {15, 40}};
    for (const auto& [x, y] : background) {
        EXPECT_TRUE(RgbNear(image.At(x, y), 64, 64, 64, 0)) << x << "," << y;
    }
    EXPECT_TRUE(RgbNear(image.At(0, 40), 0, 255, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(14, 47), 0, 255, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(62, 2), 255, 255, 0, 0)) << "clipping removed";
}

TEST_F(Render, LinesAndTriangles) {
    LUMBRIX_START_GL();
    const TmoxImage image = Frame([&] {
        core_->RenderLine(2, 5, 12, 5, 0xFFFFFFFF);
        core_->RenderLine(20, 2, 20, 12, 0xFFFF0000);
        // Unlike a filled rectangle, the frame includes its right and bottom coordinates, so
        // column 40 and row 20 are lit.
        core_->FrameRect(InitRect(30, 10, 40, 20), 0xFF00FFFF);
        // A right angle at (40, 30) with legs of 20 and 16 pixels. Point (42, 32) is inside; (57,
        // 44) is in the same bounding box but beyond the long side.
        TmoxTriple t;
        t.V[0] = {40, 30, 0, 0xFF00FF00, 0, 0};
        t.V[1] = {60, 30, 0, 0xFF00FF00, 0, 0};
        t.V[2] = {40, 46, 0, 0xFF00FF00, 0, 0};
        core_->RenderTriple(t);
    });
    // Lines at whole coordinates light that row or column.
    EXPECT_TRUE(RgbNear(image.At(2, 5), 255, 255, 255, 0));
    EXPECT_TRUE(RgbNear(image.At(11, 5), 255, 255, 255, 0));
    EXPECT_TRUE(RgbNear(image.At(6, 4), 64, 64, 64, 0));
    EXPECT_TRUE(RgbNear(image.At(6, 6), 64, 64, 64, 0));
    EXPECT_TRUE(RgbNear(image.At(20, 7), 255, 0, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(19, 7), 64, 64, 64, 0));
    EXPECT_TRUE(RgbNear(image.At(21, 7), 64, 64, 64, 0));
    // A framed rectangle is closed at all four corners.
    for (const auto& [x, y] :
         {std::pair{30, 10}, {40, 10}, {40, 20}, {30, 20}, {35, 10}, {30, 15}}) {
        EXPECT_TRUE(RgbNear(image.At(x, y), 0, 255, 255, 0)) << x << "," << y;
    }
    EXPECT_TRUE(RgbNear(image.At(35, 15), 64, 64, 64, 0));
    EXPECT_TRUE(RgbNear(image.At(42, 32), 0, 255, 0, 0));
    EXPECT_TRUE(RgbNear(image.At(57, 44), 64, 64, 64, 0));
}

TEST_F(Render, RenderTargetsKeepTheirRowsFromTheTop) {
    LUMBRIX_START_GL();
    TmoxRenderTarget* target = core_->CreateRenderTarget(16, 16, false);
    ASSERT_NE(target, nullptr);
    // From here until EndScene the drawing goes to the target. ReadFrame has to come before
    // EndScene to read the target and not the screen.
    ASSERT_TRUE(core_->Gfx_BeginScene(target));
    core_->Clear(0xFFFF0000);
    // The blue block touches only the top rows, so a target stored upside down would show red at
    // (1, 1), both in the direct read and when drawn as a texture.
    core_->FillRect(InitRect(0, 0, 8, 4), 0xFF0000FF);
    TmoxImage drawn;
    ASSERT_TRUE(core_->ReadFrame(drawn));
    core_->EndScene();
    ASSERT_EQ(drawn.Width, 16);
    EXPECT_TRUE(RgbNear(drawn.At(1, 1), 0, 0, 255, 0));
    EXPECT_TRUE(RgbNear(drawn.At(1, 8), 255, 0, 0, 0));

    TmoxQuad quad = Quad(0, 0, 16, 16, 0xFFFFFFFF);
    quad.Tex = target->Texture();
    const TmoxImage screen = Frame([&] { core_->RenderQuad(quad); });
    EXPECT_TRUE(RgbNear(screen.At(1, 1), 0, 0, 255, 0));
    EXPECT_TRUE(RgbNear(screen.At(1, 10), 255, 0, 0, 0));
    // Freed only now, because the quad above samples the target's texture.
    core_->FreeRenderTarget(target);
}

TEST_F(Render, FullScreenDrawsIntoTheLetterbox) {
    LUMBRIX_START_GL(100, 50, false, false);
    const TmoxLetterbox box = core_->Letterbox();
    // Cleared to black instead of the usual grey, so the bars are expected to read 0.
    const TmoxImage image =
        Frame([&] { core_->FillRect(InitRect(0, 0, 100, 50), 0xFFFF0000); }, 0xFF000000);
    ASSERT_GT(image.Width, 100) << "the surface is the desktop";
    // Both middles lie inside the box whichever way the bars run, so they can be used for the
    // checks below.
    const int middle_x = image.Width / 2;
    const int middle_y = box.OffsetY + box.Height / 2;
    EXPECT_TRUE(RgbNear(image.At(middle_x, middle_y), 255, 0, 0, 0));
    // The shape of the desktop decides whether the bars lie above and below or at the sides, so
    // each pair is checked only where it exists. Row OffsetY is the first inside the box, OffsetY
    // + Height the first below it.
    if (box.OffsetY > 0) {
        EXPECT_TRUE(RgbNear(image.At(middle_x, box.OffsetY - 1), 0, 0, 0, 0));
        EXPECT_TRUE(RgbNear(image.At(middle_x, box.OffsetY), 255, 0, 0, 0));
        EXPECT_TRUE(RgbNear(image.At(middle_x, box.OffsetY + box.Height), 0, 0, 0, 0));
    }
    if (box.OffsetX > 0) {
        EXPECT_TRUE(RgbNear(image.At(box.OffsetX - 1, middle_y), 0, 0, 0, 0));
        EXPECT_TRUE(RgbNear(image.At(box.OffsetX, middle_y), 255, 0, 0, 0));
    }
    EXPECT_GT(box.OffsetX + box.OffsetY, 0) << "the shapes differ, so there are bars";
}

} // namespace

namespace {

// Counts its updates, ends the application on the third and keeps the picture of that same frame.
// This relies on a frame still being rendered after Terminate was called in its update.
class TRedScene : public TmoxScene {
public:
    using TmoxScene::TmoxScene;
    void Update(float) override {
        if (++frames == 3) {
            Application().Terminate();
        }
    }
    void Render() override {
        gCore->Clear(0xFF000000);
        // Covers a quarter of the 64 x 48 surface, so (5, 5) is red and (40, 30) stays black.
        gCore->FillRect(InitRect(0, 0, 32, 24), 0xFFFF0000);
        if (frames == 3) {
            gCore->ReadFrame(last);
        }
    }
    int frames = 0;
    TmoxImage last;
};

TEST(RealPlatform, ApplicationRunsFramesHeadless) {
    // The final 0 keeps a driver already chosen in the environment. It has to be set before the
    // application is created to have its effect.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::filesystem::path log_path =
        std::filesystem::temp_directory_path() / "lumbrix_gl_application.log";
    TmoxApplication app(64, 48, true, "lumbrix test");
    // Set before Run, so that the messages of the start and the end, searched for below, go to
    // this file.
    gCore->SetLogPath(log_path);
    gCore->SetFPS(120);
    auto scene = std::make_unique<TRedScene>(app);
    // Ownership passes to the application in the next statement; this pointer is used only while
    // Run keeps the scene alive.
    TRedScene* red = scene.get();
    app.AddScene("red", std::move(scene));
    int frames = 0;
    TmoxImage last;
    // The scenes are freed at the end of Run: keep what they saw.
    const auto render = gCore->OnRender;
    // Wraps the handler already installed: it runs first, so the values copied afterwards belong
    // to the frame just rendered. The captured locals outlive Run.
    gCore->OnRender = [&] {
        render();
        frames = red->frames;
        last = red->last;
    };
    app.Run();
    std::ifstream in(log_path, std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    std::filesystem::remove(log_path);
    // Without this line in the log the start failed, which is reported as a missing context before
    // the scene's results are looked at.
    if (log.str().find("Init done.") == std::string::npos) {
        LUMBRIX_NO_GL("no OpenGL 3.3 core context: " + log.str());
    }
    // Terminate on the third update means that no fourth one follows.
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(last.Width, 64);
    EXPECT_TRUE(RgbNear(last.At(5, 5), 255, 0, 0, 0));
    EXPECT_TRUE(RgbNear(last.At(40, 30), 0, 0, 0, 0));
    EXPECT_NE(log.str().find("The End.\r\n"), std::string::npos);
}

} // namespace
