/*
 * Plays GIF sprites on a started engine core and checks both their state and the pixels they draw.
 * Each test calls START_IN first, because it starts the core and points its resources at the
 * test's own folder, then puts GIF bytes there and creates a sprite by file name. Time reaches a
 * sprite only through Update, so playback is tested without waiting.
 */
#include "engine/gCoreFixture.h"
#include "engine/moxGifSprite.h"
#include "gifFiles.h"
#include "testSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// Pixels that a sprite leaves uncovered read back as 0x40 in each channel.
constexpr TmoxColor kBackground = 0xFF404040;

// GIF sprites on the real engine core, reading their files from a folder.
class GifSprite : public GCoreFixture {
protected:
    void SetUp() override {
        // Named after the running test, so that tests run in parallel processes do not share or
        // delete each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumbrix_gif_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The base fixture goes first, so the folder still exists while the core that reads from
        // it is taken down.
        GCoreFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // On failure the resources are left alone; gCore is used only after Start has succeeded.
    bool StartIn() {
        if (!Start()) {
            return false;
        }
        gCore->Resources().SetDiskFolder(folder_);
        return true;
    }
    void Put(const std::string& name, const TBytes& bytes) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a sprite reads it.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The colour drawn at (x, y) with the sprite's top-left corner at (0, 0),
    // scaled `scale` times.
    TmoxColor DrawnAt(TmoxGIFSprite& sprite, int x, int y, float scale = 1) {
        TmoxImage frame = Frame([&] { sprite.RenderEx(0, 0, 0, scale); }, kBackground);
        return frame.At(x, y);
    }

    std::filesystem::path folder_;
};

// A macro and not a method, so that LUMBRIX_NO_GL expands in the test body itself; the do-while
// makes it a single statement.
#define START_IN()                                                                                 \
    do {                                                                                           \
        if (!StartIn())                                                                            \
            LUMBRIX_NO_GL("no OpenGL 3.3 core context here");                                     \
    } while (false)

TEST_F(GifSprite, StillPictureIsDrawnAndNeverRebuilt) {
    START_IN();
    Put("Still.gif", MakeGif(4, 3, {Fill(0, 0, 4, 3, kRed)}));
    // The letter case differs from the stored name on purpose: the lookup has to ignore it.
    auto sprite = TmoxGIFSprite::Create("still.GIF");
    EXPECT_FLOAT_EQ(sprite->Width(), 4);
    EXPECT_FLOAT_EQ(sprite->Height(), 3);
    ASSERT_TRUE(sprite->IsDrawable());
    EXPECT_FALSE(sprite->Animated());
    auto texture = sprite->Texture();
    sprite->Update(5.0f);
    // A still picture has no speed to set, so GetSpeed below stays 0.
    sprite->SetSpeed(50);
    EXPECT_EQ(sprite->Texture(), texture);
    EXPECT_EQ(sprite->GetFrame(), 0);
    EXPECT_EQ(sprite->GetSpeed(), 0);
    EXPECT_TRUE(RgbNear(DrawnAt(*sprite, 1, 1), 255, 0, 0));
    // Column 6 lies right of the 4-pixel picture.
    EXPECT_TRUE(RgbNear(DrawnAt(*sprite, 6, 1), 0x40, 0x40, 0x40));
}

// Five 2x2 frames: red, green, blue, white, grey, shown 100 to 500 ms each.
TBytes FiveFrames() {
    std::vector<TTestFrame> frames;
    const std::uint8_t colours[] = {kRed, kGreen, kBlue, kWhite, kGrey};
    for (int i = 0; i < 5; ++i) {
        TTestFrame f = Fill(0, 0, 2, 2, colours[i]);
        // GIF delays count hundredths of a second: 10 for the first frame is 100 ms, 50 for the
        // last is 500 ms.
        f.delay = 10 * (i + 1);
        frames.push_back(f);
    }
    return MakeGif(2, 2, frames);
}

TEST_F(GifSprite, PlaysByTheFrameDeltasAndRebuildsItsTextureOnChange) {
    START_IN();
    Put("anim.gif", FiveFrames());
    auto sprite = TmoxGIFSprite::Create("anim.gif");
    ASSERT_TRUE(sprite->IsDrawable());
    EXPECT_TRUE(sprite->Animated());
    EXPECT_EQ(sprite->GetSpeed(), 100);
    sprite->SetBlendMode(bmDefault | 1); // the owner's choice outlives frame changes
    auto texture = sprite->Texture();
    // Half of frame 0's 0.1 s. The next step brings the sum to 0.11 s and moves on to frame 1.
    sprite->Update(0.05f);
    EXPECT_EQ(sprite->Texture(), texture);
    sprite->Update(0.06f);
    EXPECT_EQ(sprite->GetFrame(), 1);
    EXPECT_NE(sprite->Texture(), texture);
    EXPECT_EQ(sprite->BlendMode(), bmDefault | 1);
    // Back to the default mode, so that the drawn colours can be compared directly.
    sprite->SetBlendMode(bmDefault);
    EXPECT_TRUE(RgbNear(DrawnAt(*sprite, 1, 1), 0, 255, 0));

    // With 0.01 s carried over, 0.61 s less 0.2 s for frame 1 and 0.3 s for frame 2 leaves 0.11 s,
    // within frame 3's 0.4 s.
    sprite->Update(0.6f); // through frame 2 into frame 3 in one step
    EXPECT_EQ(sprite->GetFrame(), 3);
    EXPECT_TRUE(RgbNear(DrawnAt(*sprite, 1, 1), 255, 255, 255));

    // Index 7 wraps over five frames to 2, while -3 gives 3 and not the 2 that wrapping downwards
    // would give.
    const std::pair<std::int64_t, int> frames[] = {{-3, 3}, {7, 2}, {0, 0}};
    for (auto [index, shown] : frames) {
        sprite->SetFrame(index);
        EXPECT_EQ(sprite->GetFrame(), shown);
    }
    sprite->SetFrame(7);
    sprite->SetSpeed(0); // how the GIF decorator freezes a frame
    sprite->Update(10.0f);
    EXPECT_EQ(sprite->GetFrame(), 2);
    EXPECT_TRUE(RgbNear(DrawnAt(*sprite, 1, 1), 0, 0, 255));

    // Speeds are held to 0..1000. The last entry puts back 100, which the timing below relies on.
    const std::pair<int, int> speeds[] = {{5000, 1000}, {-1, 0}, {100, 100}};
    for (auto [set, got] : speeds) {
        sprite->SetSpeed(set);
        EXPECT_EQ(sprite->GetSpeed(), got);
    }
    sprite->Suspend();
    sprite->Update(10.0f);
    EXPECT_EQ(sprite->GetFrame(), 2);
    sprite->Resume();
    // Slightly more than frame 2's 0.3 s: the 10 s passed while suspended must not count, before
    // or after Resume.
    sprite->Update(0.31f);
    EXPECT_EQ(sprite->GetFrame(), 3);
}

TEST_F(GifSprite, TransparentAndMagentaPixelsShowWhatIsBehind) {
    START_IN();
    // Three 4x4 blocks, so that filtering never mixes two of them where we look.
    TTestFrame f = Fill(0, 0, 12, 4, kRed);
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 12; ++x) {
            f.pixels[static_cast<std::size_t>(y * 12 + x)] = x < 8 ? kGreen : kMagenta;
        }
    }
    // Only green is marked transparent in the file; magenta has to vanish without such a mark.
    f.transparent = kGreen;
    Put("holes.gif", MakeGif(12, 4, {f}));
    auto sprite = TmoxGIFSprite::Create("holes.gif");
    ASSERT_TRUE(sprite->IsDrawable());
    // At scale 2 each block is 8 pixels wide, so columns 4, 12 and 20 are the middles of the red,
    // green and magenta blocks.
    TmoxImage frame = Frame([&] { sprite->RenderEx(0, 0, 0, 2); }, kBackground);
    EXPECT_TRUE(RgbNear(frame.At(4, 4), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(12, 4), 0x40, 0x40, 0x40));
    EXPECT_TRUE(RgbNear(frame.At(20, 4), 0x40, 0x40, 0x40));
}

TEST_F(GifSprite, MissingOrDamagedFileGivesASpriteThatIsNotDrawn) {
    START_IN();
    TBytes good = FiveFrames();
    // Starts as a valid GIF and ends early, unlike the text file, which is wrong from its first
    // byte.
    Put("cut.gif", TBytes(good.begin(), good.begin() + good.size() / 2));
    Put("text.gif", TBytes(64, 'x'));
    for (const char* name : {"none.gif", "cut.gif", "text.gif"}) {
        SCOPED_TRACE(name);
        auto sprite = TmoxGIFSprite::Create(name);
        EXPECT_FALSE(sprite->IsDrawable());
        // A sprite without a picture reports 10 x 10 instead of an empty size.
        EXPECT_FLOAT_EQ(sprite->Width(), 10);
        EXPECT_FLOAT_EQ(sprite->Height(), 10);
        // With no frames to step through, both calls must do no harm and leave the index at 0.
        sprite->Update(1.0f);
        sprite->SetFrame(3);
        EXPECT_EQ(sprite->GetFrame(), 0);
        EXPECT_FALSE(sprite->IsDrawable());
    }
    std::string log = LogText();
    EXPECT_EQ(log.find("(none.gif)"), std::string::npos); // a missing file is not an error here
    EXPECT_NE(log.find("Can't decode GIF image (cut.gif)"), std::string::npos);
    EXPECT_NE(log.find("Can't decode GIF image (text.gif)"), std::string::npos);
}

} // namespace
