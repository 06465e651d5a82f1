/*
 * Checks sprites, rectangles, frame strips and timed animations, first through the quad they
 * prepare and then through pixels drawn by the engine core. A sprite keeps one quad: its texture
 * piece, flips and colours set the texture coordinates and vertex colours, and placing it fills in
 * the positions. Strips pick a piece by frame number, and animations choose that number from the
 * time passed. The corners run clockwise from the top left.
 */
#include "engine/gCoreFixture.h"
#include "engine/render/moxAnimation.h"
#include "engine/render/moxSprites.h"
#include "engine/textureFakes.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

struct UV {
    float u, v;
};

// Takes the corners in quad order; what names the stage in the failure message, since one test
// compares the same quad several times.
void ExpectUV(const TmoxQuad& q, std::initializer_list<UV> corners, const char* what) {
    int i = 0;
    for (const UV& c : corners) {
        EXPECT_FLOAT_EQ(q.V[i].TX, c.u) << what << " corner " << i;
        EXPECT_FLOAT_EQ(q.V[i].TY, c.v) << what << " corner " << i;
        ++i;
    }
}

TEST(Sprite, MapsItsPieceAgainstTheRealTextureSize) {
    // A 100 x 60 picture in a 128 x 64 texture.
    auto sprite = std::make_shared<TmoxSprite>(FakeTexture(100, 60), 32, 16, 64, 32);
    // A reference to the sprite's own quad, so the later checks see the changes without fetching
    // it again.
    const TmoxQuad& q = sprite->Quad();
    // Coordinates are divided by the texture size, not the picture size: u runs from 32 / 128 to
    // 96 / 128 and v from 16 / 64 to 48 / 64.
    ExpectUV(q, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}, "plain");
    EXPECT_EQ(q.Blend, bmDefault);
    EXPECT_NE(q.Tex, nullptr);
    for (const TmoxVertex& v : q.V) {
        EXPECT_EQ(v.Color, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(v.Z, 0.5f);
    }

    sprite->SetFlipX(true);
    sprite->SetFlipX(true); // a second time mirrors nothing more
    ExpectUV(q, {{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}, "flip x");
    sprite->SetFlipY(true);
    ExpectUV(q, {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}}, "flip both");
    sprite->SetTexture(FakeTexture(100, 60)); // the flips outlive a new texture
    ExpectUV(q, {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}}, "new texture");
    sprite->SetFlipX(false);
    sprite->SetFlipY(false);
    ExpectUV(q, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}, "unflipped");

    sprite->SetColor(0x80FF0000, 2);
    // Index 7 names no corner and reaches both corners checked here, while index 2 recolours just
    // that one.
    sprite->SetColor(0x11223344, 7);
    EXPECT_EQ(sprite->Color(2), 0x11223344u);
    sprite->SetColor(0x80FF0000, 2);
    EXPECT_EQ(sprite->Color(1), 0x11223344u);
    EXPECT_EQ(sprite->Color(2), 0x80FF0000u);
}

TEST(Sprite, PlacesItsHotSpotAtTheDrawingPosition) {
    TmoxSprite sprite(FakeTexture(64, 64), 0, 0, 20, 10);
    sprite.SetHotX(5);
    sprite.SetHotY(4);
    const TmoxQuad& q = sprite.PlaceAt(100, 50);
    // The hot spot is subtracted from the position: 100 - 5 = 95 and 50 - 4 = 46 give the top left
    // corner of the 20 x 10 piece.
    const float plain[4][2] = {{95, 46}, {115, 46}, {115, 56}, {95, 56}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q.V[i].X, plain[i][0]) << i;
        EXPECT_FLOAT_EQ(q.V[i].Y, plain[i][1]) << i;
    }
    // Twice the size, a quarter turn clockwise (y points down) about the hot spot.
    sprite.PlaceEx(100, 50, std::numbers::pi_v<float> / 2, 2, 0);
    // The top left corner lies at (-5, -4) from the hot spot. Doubled it is (-10, -8), and the
    // turn makes it (8, -10), so it lands on (108, 40). The zero passed as the last scale makes
    // the height follow the width.
    const float turned[4][2] = {{108, 40}, {108, 80}, {88, 80}, {88, 40}};
    for (int i = 0; i < 4; ++i) {
        // The sine and cosine of a float quarter turn are not exact, hence the tolerance.
        EXPECT_NEAR(q.V[i].X, turned[i][0], 1e-4) << i;
        EXPECT_NEAR(q.V[i].Y, turned[i][1], 1e-4) << i;
    }
    sprite.PlaceEx(0, 0, 0, 1, 3);
    // With separate scales only the vertical distances triple: -4 * 3 = -12 and 6 * 3 = 18, while
    // X stays at 15.
    EXPECT_FLOAT_EQ(q.V[0].Y, -12);
    EXPECT_FLOAT_EQ(q.V[2].X, 15);
    EXPECT_FLOAT_EQ(q.V[2].Y, 18);
}

TEST(Sprite, OnlyTexturedSpritesAndRectanglesAreDrawable) {
    EXPECT_FALSE(TmoxSprite(nullptr, 0, 0, 8, 8).IsDrawable());
    EXPECT_TRUE(TmoxSprite(FakeTexture(8, 8), 0, 0, 8, 8).IsDrawable());
    TmoxRectangle rect(12.5f, 3, 0x80102030);
    EXPECT_TRUE(rect.IsDrawable());
    EXPECT_FLOAT_EQ(rect.Width(), 12.5f);
    // A rectangle has no texture and is still drawable, unlike a sprite without one.
    EXPECT_EQ(rect.Quad().Tex, nullptr);
    EXPECT_EQ(rect.Color(3), 0x80102030u);
}

TEST(MultiFrameSprite, FramesWrapIntoRowsAndKeepTheFlips) {
    // 8 frames of 32 x 32 in a 128 x 64 picture.
    TmoxMultiFrameSprite strip(FakeTexture(128, 64), 0, 0, 32, 32, 8);
    strip.SetFlipX(true);
    strip.SetFrame(5);
    EXPECT_EQ(strip.Frame(), 5);
    EXPECT_TRUE(strip.FlipX());
    // Four frames fit in a row, so frame 5 is the second one in the second row; the flip swaps its
    // u values 0.25 and 0.5.
    ExpectUV(strip.Quad(), {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.25f, 1}, {0.5f, 1}}, "frame 5");
    // Counted back from the end: -1 + 8 = 7.
    strip.SetFrame(-1);
    EXPECT_EQ(strip.Frame(), 7);
    ExpectUV(strip.Quad(), {{1, 0.5f}, {0.75f, 0.5f}, {0.75f, 1}, {1, 1}}, "frame 7");
}

TEST(TimedAnimation, PlaysThroughItsFramesByTime) {
    TmoxTimedAnimation anim(FakeTexture(128, 32), 0, 0, 32, 32, 4);
    EXPECT_FALSE(anim.Playing());
    EXPECT_TRUE(anim.Looped());
    EXPECT_TRUE(anim.Cycled());
    EXPECT_FLOAT_EQ(anim.FrameTime(), 0.25f);
    anim.UpdateIfPlaying(1.0);
    EXPECT_EQ(anim.Frame(), 0);

    anim.SetFrame(2);
    anim.Play();
    EXPECT_EQ(anim.Frame(), 0);
    // The negative time marks a fresh start. The first update after Play only clears it, and its 3
    // seconds are not carried over.
    EXPECT_DOUBLE_EQ(anim.Elapsed(), -1);
    anim.UpdateIfPlaying(3.0); // never advances right after Play
    EXPECT_EQ(anim.Frame(), 0);
    // 0.8 seconds hold three whole frames of 0.25, and the remaining 0.05 stays on the clock.
    anim.UpdateIfPlaying(0.8);
    EXPECT_EQ(anim.Frame(), 3);
    anim.UpdateIfPlaying(0.25);
    EXPECT_EQ(anim.Frame(), 0);
    EXPECT_FLOAT_EQ(anim.Quad().V[0].TX, 0);

    anim.Stop();
    anim.UpdateIfPlaying(1.0);
    EXPECT_EQ(anim.Frame(), 0);
    anim.SetReverse(true);
    anim.SetLooped(false);
    // Unlike Play, Resume does not jump to the last frame of a reversed run, and the very next
    // update counts.
    anim.Resume();
    anim.UpdateIfPlaying(0.25);
    EXPECT_EQ(anim.Frame(), 0) << "a run backwards that does not loop ends on frame 0";
    EXPECT_FALSE(anim.Playing());

    anim.Play(); // reversed: from the last frame
    EXPECT_EQ(anim.Frame(), 3);
}

// Drawn through gCore and read back.
using SpriteDrawing = GCoreFixture;

TEST_F(SpriteDrawing, SpritesDrawTheirPieceWithColourFlipAndHotSpot) {
    LUMBRIX_START_GCORE();
    // Four coloured columns, 2 pixels each.
    TmoxImage pixels(8, 2);
    const TmoxColor columns[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.At(x, y) = columns[x / 2];
    // Unlike the fakes used above, this is a real device texture, so the results can be judged by
    // pixels.
    const std::shared_ptr<ImoxTexture> texture = gCore->CreateTextureFromPixels(pixels, true);
    ASSERT_NE(texture, nullptr);

    auto piece = std::make_shared<TmoxSprite>(texture, 2, 0, 4, 2); // green and blue
    auto flipped = std::make_shared<TmoxSprite>(texture, 2, 0, 4, 2);
    flipped->SetFlipX(true);
    // White texels multiplied by the tint give the tint itself.
    auto tinted = std::make_shared<TmoxSprite>(texture, 6, 0, 2, 2); // white
    tinted->SetColor(0xFFFF8000);
    tinted->SetHotX(1);
    tinted->SetHotY(1);
    auto rect = std::make_shared<TmoxRectangle>(3, 3, 0xFFFFFF00);
    auto bare = std::make_shared<TmoxSprite>(nullptr, 0, 0, 4, 4);

    const TmoxImage frame = Frame([&] {
        piece->Render(10, 10);
        flipped->Render(10, 20);
        tinted->Render(31, 11);
        rect->Render(40, 10);
        bare->Render(50, 10);
    });
    // The piece covers x 10 to 13, two green pixels and then two blue ones, so both outer columns
    // are checked.
    EXPECT_EQ(frame.At(10, 10), 0xFF00FF00u);
    EXPECT_EQ(frame.At(13, 11), 0xFF0000FFu);
    EXPECT_EQ(frame.At(10, 20), 0xFF0000FFu);
    EXPECT_EQ(frame.At(13, 21), 0xFF00FF00u);
    EXPECT_TRUE(RgbNear(frame.At(30, 10), 255, 128, 0));
    EXPECT_TRUE(RgbNear(frame.At(31, 11), 255, 128, 0));
    // The hot spot (1, 1) shifts the 2 x 2 sprite to pixels 30 and 31, so this one already shows
    // the background.
    EXPECT_EQ(frame.At(32, 12), 0xFF404040u);
    EXPECT_EQ(frame.At(42, 12), 0xFFFFFF00u);
    EXPECT_EQ(frame.At(43, 13), 0xFF404040u);
    EXPECT_EQ(frame.At(51, 11), 0xFF404040u) << "a sprite without texture draws nothing";
}

} // namespace
