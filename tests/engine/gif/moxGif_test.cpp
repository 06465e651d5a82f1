/*
 * Checks GIF decoding and playback on files built in memory by MakeGif, so the expected pixels and
 * delays are known beforehand. The bytes go through TmoxGifImage::Decode to a shared image, and a
 * TmoxGifPlayer built on it composes frames into a canvas that Pixel reads back. The shown frame
 * is moved by SetFrame, or by Advance, which takes seconds. The last tests damage good files and
 * require that decoding either refuses them or yields an image the player can run.
 */
#include "engine/gif/moxGif.h"
#include "engine/gifFiles.h"

#include <climits>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// The canvas is one array of rows, so the caller has to pass the image's own width: at width 4,
// (1, 2) is entry 9. x and y must lie inside the canvas.
TArgb Pixel(const TmoxGifPlayer& player, int width, int x, int y) {
    return player.Pixels()[static_cast<std::size_t>(y * width + x)];
}

// ASSERT cannot be used in a function that returns a value, so a failure is only recorded here,
// with the decoder's message. Callers must check the result with ASSERT_TRUE before they use it.
std::shared_ptr<const TmoxGifImage> Decode(const TBytes& bytes) {
    std::string error;
    auto image = TmoxGifImage::Decode(bytes, &error);
    EXPECT_TRUE(image) << error;
    return image;
}

// Five opaque 1x1 frames (red, green, blue, white, grey), with delays of 100
// to 500 ms.
TBytes NumberedFrames() {
    std::vector<TTestFrame> frames;
    const std::uint8_t colours[] = {kRed, kGreen, kBlue, kWhite, kGrey};
    for (int i = 0; i < 5; ++i) {
        TTestFrame f = Fill(0, 0, 1, 1, colours[i]);
        f.delay = 10 * (i + 1);
        frames.push_back(f);
    }
    return MakeGif(1, 1, frames);
}

TEST(GifImage, DecodesSizeFramesAndDelays) {
    std::vector<TTestFrame> frames;
    // In hundredths of a second: 50 reads back as 0.5 s, 0 and 1 are both replaced by 0.1 s, and 2
    // is kept as written, 0.02 s.
    for (int delay : {50, 0, 1, 2}) {
        TTestFrame f = Fill(0, 0, 3, 2, kRed);
        f.delay = delay;
        frames.push_back(f);
    }
    auto image = Decode(MakeGif(3, 2, frames));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 2);
    ASSERT_EQ(image->FrameCount(), 4u);
    EXPECT_DOUBLE_EQ(image->Frame(0).delay, 0.5);
    EXPECT_DOUBLE_EQ(image->Frame(1).delay, 0.1); // no delay shows as 100 ms
    EXPECT_DOUBLE_EQ(image->Frame(2).delay, 0.1);
    EXPECT_DOUBLE_EQ(image->Frame(3).delay, 0.02);
}

// Frame 0 paints the 4x4 canvas red; frame 1 a green 2x2 square at (1, 1)
// with the disposal under test; frame 2 one blue pixel at (0, 0).
TEST(GifPlayer, DisposalDecidesWhatTheNextFrameIsDrawnOver) {
    struct Case {
        int disposal;
        // The colour expected in the square's area once frame 2 is shown. Frame 2 paints only (0,
        // 0), so the square's pixels reveal what frame 1's disposal left behind.
        TArgb underSquare;
    };
    const Case cases[] = {
        {DISPOSAL_UNSPECIFIED, kRgbGreen},
        {DISPOSE_DO_NOT, kRgbGreen},
        {DISPOSE_BACKGROUND, kClear},
        {DISPOSE_PREVIOUS, kRgbRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposal);
        TTestFrame square = Fill(1, 1, 2, 2, kGreen);
        square.disposal = c.disposal;
        auto image =
            Decode(MakeGif(4, 4, {Fill(0, 0, 4, 4, kRed), square, Fill(0, 0, 1, 1, kBlue)}));
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECTs
        // below let the loop go on.
        ASSERT_TRUE(image);
        TmoxGifPlayer player(image);
        // A new player already shows frame 0, with no SetFrame call.
        EXPECT_EQ(Pixel(player, 4, 1, 1), kRgbRed);
        player.SetFrame(1);
        EXPECT_EQ(Pixel(player, 4, 2, 2), kRgbGreen);
        EXPECT_EQ(Pixel(player, 4, 0, 0), kRgbRed);
        player.SetFrame(2);
        EXPECT_EQ(Pixel(player, 4, 0, 0), kRgbBlue);
        EXPECT_EQ(Pixel(player, 4, 1, 1), c.underSquare);
        EXPECT_EQ(Pixel(player, 4, 2, 2), c.underSquare);
        // (3, 3) lies outside the square and stays red in all four cases: disposal to the
        // background clears the frame's own rectangle, not the whole canvas.
        EXPECT_EQ(Pixel(player, 4, 3, 3), kRgbRed);
        // Going back composes afresh from the first frame.
        player.SetFrame(1);
        EXPECT_EQ(Pixel(player, 4, 0, 0), kRgbRed);
        EXPECT_EQ(Pixel(player, 4, 1, 1), kRgbGreen);
    }
}

TEST(GifPlayer, TransparentAndMagentaPixels) {
    TTestFrame over = Fill(0, 0, 3, 1, kBlack);
    over.pixels = {kWhite, kGreen, kMagenta};
    // Transparency goes by table index, not by colour value, so the middle pixel, which holds this
    // index, is not drawn.
    over.transparent = kGreen;
    auto image = Decode(MakeGif(3, 1, {Fill(0, 0, 3, 1, kRed), over}));
    ASSERT_TRUE(image);
    TmoxGifPlayer player(image);
    player.SetFrame(1);
    EXPECT_EQ(Pixel(player, 3, 0, 0), kRgbWhite);
    EXPECT_EQ(Pixel(player, 3, 1, 0), kRgbRed); // the transparent index shows what is under it
    EXPECT_EQ(Pixel(player, 3, 2, 0), kClear);  // magenta is a hole in the picture

    // Parts of the canvas no frame covers are transparent, and frames reaching
    // past the canvas are cut.
    auto partial = Decode(MakeGif(3, 3, {Fill(1, 1, 5, 5, kBlue)}));
    ASSERT_TRUE(partial);
    TmoxGifPlayer p2(partial);
    EXPECT_EQ(Pixel(p2, 3, 0, 0), kClear);
    EXPECT_EQ(Pixel(p2, 3, 2, 2), kRgbBlue);
}

// The ten rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. A decoder that kept the
// stored order would have row 8's value, 8 % 6 = 2, in row 1, where 1 is expected. The modulo
// keeps the indices inside the eight-colour table.
TEST(GifPlayer, InterlacedFramesComeOutInRowOrder) {
    TTestFrame f = Fill(0, 0, 1, 10, kBlack);
    for (int y = 0; y < 10; ++y) {
        f.pixels[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(y % 6);
    }
    f.interlace = true;
    auto image = Decode(MakeGif(1, 10, {f}));
    ASSERT_TRUE(image);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(image->Frame(0).indices[static_cast<std::size_t>(y)], y % 6);
    }
}

TEST(GifPlayer, PlaysByTimeAndLoops) {
    auto image = Decode(NumberedFrames()); // delays 0.1 .. 0.5 s, a loop of 1.5 s
    ASSERT_TRUE(image);
    TmoxGifPlayer player(image);
    EXPECT_FALSE(player.Advance(0.09));
    EXPECT_EQ(player.Frame(), 0u);
    auto version = player.Version();
    EXPECT_TRUE(player.Advance(0.02));
    EXPECT_EQ(player.Frame(), 1u);
    // The version has to grow when the shown frame changes, so a holder of the old number can tell
    // that the pixels are new.
    EXPECT_GT(player.Version(), version);
    EXPECT_TRUE(player.Advance(0.6)); // 0.01 + 0.6: past frames 1 and 2, 0.11 into 3
    EXPECT_EQ(player.Frame(), 3u);
    EXPECT_EQ(Pixel(player, 1, 0, 0), kRgbWhite);
    player.Advance(0.85); // 0.11 + 0.85: past 3 and 4, back to 0
    EXPECT_EQ(player.Frame(), 0u);
    EXPECT_EQ(Pixel(player, 1, 0, 0), kRgbRed);

    // A long stall moves on by the time modulo whole loops.
    player.Advance(1500.0 + 0.05); // 0.06 + 0.05: into frame 1
    EXPECT_EQ(player.Frame(), 1u);
}

TEST(GifPlayer, SpeedSuspendAndSetFrame) {
    auto image = Decode(NumberedFrames());
    ASSERT_TRUE(image);
    TmoxGifPlayer player(image);
    // Speed is a percentage of real time.
    player.SetSpeed(200);
    EXPECT_TRUE(player.Advance(0.06)); // 0.12 s of the picture's time
    EXPECT_EQ(player.Frame(), 1u);

    player.Suspend();
    EXPECT_FALSE(player.Advance(10));
    player.Resume();
    // Speed 0 holds the picture still, just as Suspend does, even over ten seconds.
    player.SetSpeed(0);
    EXPECT_FALSE(player.Advance(10));
    EXPECT_EQ(player.Frame(), 1u);

    // Speeds are clamped to 0..1000, and the getter returns the clamped value.
    const std::pair<int, int> speeds[] = {{5000, 1000}, {-1, 0}, {150, 150}};
    for (auto [set, got] : speeds) {
        player.SetSpeed(set);
        EXPECT_EQ(player.Speed(), got);
    }

    // An index outside the five frames wraps by its size without its sign: -3 gives 3, not the 2
    // that counting back from the end would give. LLONG_MIN ends in 8, and 8 % 5 = 3; its
    // magnitude does not fit in a long long, so it cannot simply be negated.
    const std::pair<long long, std::size_t> frames[] = {
        {-3, 3}, {7, 2}, {0, 0}, {-5, 0}, {4, 4}, {LLONG_MIN, 3}, {LLONG_MAX, 2}};
    for (auto [index, shown] : frames) {
        player.SetFrame(index);
        EXPECT_EQ(player.Frame(), shown);
        // The top byte is alpha: every one of these jumps must leave an opaque pixel on the
        // canvas.
        EXPECT_EQ(Pixel(player, 1, 0, 0) >> 24, 255u);
    }
    // A set frame starts its delay afresh.
    player.SetSpeed(100);
    player.SetFrame(0);
    EXPECT_FALSE(player.Advance(0.09));
    EXPECT_TRUE(player.Advance(0.02));
}

TEST(GifImage, DamagedFilesAreRefusedWithinBounds) {
    TBytes good = MakeGif(8, 8, {Fill(0, 0, 8, 8, kRed), Fill(2, 2, 4, 4, kBlue)});
    TBytes huge_canvas = good;
    // The screen descriptor follows the six signature bytes: width in bytes 6 and 7, height in 8
    // and 9, so both become 65535.
    huge_canvas[6] = huge_canvas[7] = huge_canvas[8] = huge_canvas[9] = 0xFF;
    // The second frame's descriptor claims 65535 x 65535 pixels.
    TBytes huge_frame = good;
    std::size_t second = 0;
    // Looks backwards for the second image descriptor: the separator 0x2C, then the low bytes of
    // left and top, both 2. The last byte is the trailer 0x3B, so the first comparison fails there
    // and nothing past the end is read.
    for (std::size_t i = good.size() - 1; i > 0; --i) {
        if (good[i] == 0x2C && good[i + 1] == 2 && good[i + 3] == 2) {
            second = i;
            break;
        }
    }
    ASSERT_NE(second, 0u);
    // The global colour table taken out, so the frames have none.
    TBytes no_table = good;
    // Bit 7 of byte 10 says that a global table follows. It must be cleared together with the
    // erase of the 24 table bytes from offset 13, or the reader would take frame data for colours.
    no_table[10] &= 0x7F;
    no_table.erase(no_table.begin() + 13, no_table.begin() + 13 + 8 * 3);
    // Width and height sit 5 to 8 bytes after the separator, behind the two-byte left and top.
    huge_frame[second + 5] = huge_frame[second + 6] = huge_frame[second + 7] =
        huge_frame[second + 8] = 0xFF;
    struct Case {
        const char* name;
        TBytes data;
        const char* reason; // when it is our own check, not giflib's
    };
    // The cut at 60 falls in pixel data: 13 header bytes, 24 of table, 8 of control extension and
    // 10 of descriptor end at 55.
    const Case cases[] = {
        {"empty", {}, nullptr},
        {"not a GIF", TBytes(100, 'x'), nullptr},
        {"cut in the header", TBytes(good.begin(), good.begin() + 8), nullptr},
        {"cut in the first frame", TBytes(good.begin(), good.begin() + 60), nullptr},
        {"cut in the second frame", TBytes(good.begin(), good.end() - 6), nullptr},
        {"huge canvas", huge_canvas, "picture size out of bounds"},
        {"huge frame", huge_frame, "frames too large"},
        {"no colour table", no_table, "no colour table"},
        {"no frames", MakeGif(4, 4, {}), "no frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(TmoxGifImage::Decode(c.data, &error));
        if (c.reason) {
            EXPECT_EQ(error, c.reason);
        } else {
            // The wording of giflib's errors is not pinned; a refusal only has to give some
            // message.
            EXPECT_FALSE(error.empty());
        }
    }
    // Only the trailer missing: the frames are all there.
    auto no_trailer = TmoxGifImage::Decode(TBytes(good.begin(), good.end() - 1));
    ASSERT_TRUE(no_trailer);
    EXPECT_EQ(no_trailer->FrameCount(), 2u);
}

TEST(GifImage, OverwrittenBytesNeverBreakThePlayer) {
    TBytes good =
        MakeGif(8, 8, {Fill(0, 0, 8, 8, kRed), Fill(2, 2, 4, 4, kBlue), Fill(1, 1, 2, 2, kGreen)});
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        TBytes bad = good;
        // One to six bytes are overwritten, by the round number; a position may be drawn twice.
        for (int k = 0; k < 1 + round % 6; ++k) {
            bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
        }
        // A refusal is a valid outcome here. Only images that still decode are played, and their
        // canvas must keep exactly width * height pixels.
        if (auto image = TmoxGifImage::Decode(bad)) {
            TmoxGifPlayer player(image);
            for (int step = 0; step < 10; ++step) {
                player.Advance(0.05);
            }
            player.SetFrame(-1);
            EXPECT_EQ(player.Pixels().size(),
                      static_cast<std::size_t>(image->Width() * image->Height()));
        }
    }
}

} // namespace
