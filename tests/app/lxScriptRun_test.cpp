// The window player driven by a script, run as a process on the headless
// display: a demo quest past its splash, with pictures of frames; and a
// script's mistakes, which end the run with status 2 and the line named.

#include "engine/resources/moxImageDecoder.h"
#include "frameShots.h"
#include "programRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>

namespace fs = std::filesystem;
using lumbrix::TmoxImage;

namespace {

class ScriptRun : public ::testing::Test {
protected:
    // The program started by a test inherits these variables, so it needs neither a desktop nor a
    // sound device. Leftovers of an earlier run are removed first, because an old picture or store
    // would change what the tests find.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::remove_all(root_);
        fs::create_directories(root_);
        lumbrix::test::UseScratchUserFolders(root_ / "user");
        fs::copy_file(fs::path(LUMBRIX_SOURCE_DIR) / "examples" / "demo" / "demo.qst",
                      root_ / "demo.qst");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The program runs in root_, so pictures and texts named in the script are found there. The
    // script is passed by its relative name, and the error messages repeat that name exactly.
    lumbrix::test::TProgramOutcome Play(const std::string& script) {
        std::ofstream(root_ / "script.txt", std::ios::binary) << script;
        return lumbrix::test::RunProgramAt(
            fs::path(LUMBRIX_BINARY_DIR) / "lumbrix",
            {"--script", "script.txt", "-d", (root_ / "demo.qst").string()}, root_, "", root_);
    }
    static std::optional<TmoxImage> ReadPng(const fs::path& file) {
        const std::string bytes = lumbrix::test::ReadFileText(file);
        return lumbrix::DecodeImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    fs::path root_ = lumbrix::test::PerTestPath("scriptrun");
};

TEST_F(ScriptRun, PlaysTheDemoPastItsSplashAndTakesPictures) {
    const auto o = Play("# the splash, in the middle of its hold\n"
                        "wait 600\n"
                        "shot splash.png\n"
                        "key Escape\n"
                        "click 400 300\n"
                        "wait 2000\n"
                        "shot main.png\n"
                        "text pane.txt\n");
    // A program that could not open is dealt with before the status check, which would otherwise
    // report it as a failed playback.
    if (o.status == 1 && o.err.find("could not be opened") != std::string::npos)
        LUMBRIX_NO_GL(o.err);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::optional<TmoxImage> splash = ReadPng(root_ / "splash.png");
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->Width, 800);
    EXPECT_EQ(splash->Height, 600);
    lumbrix::test::SaveShot(*splash, "splash");
    // The default skin's ground at the corner, the logo's light in the middle.
    const auto at = [&](int x, int y) { return splash->Pixels[y * splash->Width + x] & 0xFFFFFF; };
    // Pixels lie row after row, so (5, 5) is index 5 * 800 + 5 = 4005. The mask drops the top byte
    // and leaves 24 bits of colour to compare.
    EXPECT_EQ(at(5, 5), 0x0E0C09u);
    int lit = 0;
    for (int y = 200; y < 400; ++y)
        for (int x = 194; x < 605; ++x)
            lit += at(x, y) != 0x0E0C09u ? 1 : 0;
    // The block is 411 by 200, or 82200 pixels, so about one in twenty has to differ from the
    // ground.
    EXPECT_GT(lit, 4000);
    const std::optional<TmoxImage> main = ReadPng(root_ / "main.png");
    ASSERT_TRUE(main);
    lumbrix::test::SaveShot(*main, "main");
    EXPECT_TRUE(fs::exists(root_ / "pane.txt"));
}

// Played, closed and started again with the same store, the quest comes
// back as it stood; Ctrl+Z takes a choice back to the very screen before it.
TEST_F(ScriptRun, TheNextRunGoesOnAsItStoodAndCtrlZTakesBackAChoice) {
    // The yard shows a random number, so its picture is only required to differ from the gate's.
    // Equality is asked of the gate and the road alone, whose text is fixed.
    std::ofstream(root_ / "walk.qst", std::ios::binary)
        << ":start\nnumbuttons = 1\npln At the gate. The night is cold.\n"
           "btn yard, Into the yard\nbtn road, Down the road\nend\n"
           ":yard\nx = rnd\npln The yard, lot #x$.\nbtn start, Back\nbtn road, The road\nend\n"
           ":road\npln The road runs on.\nbtn yard, The yard\nend\n";
    const auto play = [&](const std::string& script) {
        std::ofstream(root_ / "script.txt", std::ios::binary) << script;
        return lumbrix::test::RunProgramAt(
            fs::path(LUMBRIX_BINARY_DIR) / "lumbrix",
            {"--script", "script.txt", (root_ / "walk.qst").string()}, root_, "", root_);
    };
    // The run goes from the gate to the yard, back to the gate and on to the road, so it ends away
    // from the start. Pictures are compared pixel for pixel, so each wait must last until the
    // screen has come to rest.
    auto o = play("wait 3000\nshot before.png\nkey 1\nwait 1500\nshot after.png\n"
                  "key Ctrl+Z\nwait 500\nshot undone.png\n"
                  "key 2\nwait 1500\nshot last.png\ntext last.txt\n");
    if (o.status == 1 && o.err.find("could not be opened") != std::string::npos)
        LUMBRIX_NO_GL(o.err);
    ASSERT_EQ(o.status, 0) << o.err;
    const auto before = ReadPng(root_ / "before.png");
    const auto after = ReadPng(root_ / "after.png");
    const auto undone = ReadPng(root_ / "undone.png");
    ASSERT_TRUE(before && after && undone);
    lumbrix::test::SaveShot(*undone, "undone");
    EXPECT_NE(after->Pixels, before->Pixels);
    EXPECT_EQ(undone->Pixels, before->Pixels) << "the screen before the choice";

    // The next run, after its notice has gone.
    o = play("wait 9000\nshot again.png\ntext again.txt\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto last = ReadPng(root_ / "last.png");
    const auto again = ReadPng(root_ / "again.png");
    ASSERT_TRUE(last && again);
    lumbrix::test::SaveShot(*again, "again");
    // Comparing the text as well shows whether a failure lies in the words or only in the drawing.
    EXPECT_EQ(lumbrix::test::ReadFileText(root_ / "again.txt"),
              lumbrix::test::ReadFileText(root_ / "last.txt"));
    EXPECT_EQ(again->Pixels, last->Pixels) << "the same screen";
    // "--new" starts afresh.
    std::ofstream(root_ / "script.txt", std::ios::binary) << "wait 3000\nshot fresh.png\n";
    // The store now holds the quest at the road, yet the picture must be that of the gate, as at
    // the very first start.
    o = lumbrix::test::RunProgramAt(
        fs::path(LUMBRIX_BINARY_DIR) / "lumbrix",
        {"--script", "script.txt", "--new", (root_ / "walk.qst").string()}, root_, "", root_);
    ASSERT_EQ(o.status, 0) << o.err;
    const auto fresh = ReadPng(root_ / "fresh.png");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Pixels, before->Pixels);
}

TEST_F(ScriptRun, MistakesEndTheRunWithTheirLine) {
    const auto parse = Play("wait 10\n\nfrob 1 2\n");
    EXPECT_EQ(parse.status, 2);
    EXPECT_EQ(parse.err, "lumbrix: script.txt:3: unknown command 'frob'\n");

    // This script parses and fails only when its second line runs, so it does need the window. The
    // run stops there, before the shot.
    const auto run = Play("wait 2500\nbutton 99\nshot never.png\n");
    if (run.status == 1 && run.err.find("could not be opened") != std::string::npos)
        LUMBRIX_NO_GL(run.err);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "lumbrix: script.txt:2: no choice button 99 on the screen\n");
    EXPECT_FALSE(fs::exists(root_ / "never.png"));
}

} // namespace
