/*
 * Runs the core's real sound path on a fake clock and window. SetUp writes one WAV into a per-test
 * folder and hands that folder to the core's resources, so the music test can find it by name. Two
 * clocks are in play: the frame loop advances on the fake world's time, while the mixer thread
 * consumes sound in real time, so a test that waits for sound to end has to spend real time inside
 * its frames.
 */
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/soundFiles.h"
#include "testSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace lumbrix;
using namespace lumbrix::fake;
using namespace lumbrix::test;

namespace {

// The engine core with a fake window and device, and SDL's silent audio
// driver, whose thread pulls the mix in real time.
class CoreSound : public ::testing::Test {
protected:
    void SetUp() override {
        core_ = std::make_unique<TmoxCore>(800, 600, true, "sound",
                                           std::make_unique<TPlatform>(world_));
        core_->SetLogPath(log_path_);
        std::filesystem::create_directories(folder_);
        TmoxBytes wav = MakeWav(440, 0.05);
        std::ofstream(folder_ / "Blip.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
        core_->Resources().SetDiskFolder(folder_);
    }
    void TearDown() override {
        // The core goes first, so nothing it does while being destroyed can touch or recreate the
        // files removed below.
        core_.reset();
        std::filesystem::remove(log_path_);
        std::filesystem::remove_all(folder_);
    }
    std::string LogText() const { return test::ReadFileText(log_path_); }

    AudioDriver driver_{"dummy"};
    std::filesystem::path log_path_ = test::PerTestPath("core_sound", ".log");
    std::filesystem::path folder_ = test::PerTestPath("core_sound");
    std::shared_ptr<TFakeWorld> world_ = std::make_shared<TFakeWorld>();
    std::unique_ptr<TmoxCore> core_;
};

TEST_F(CoreSound, StartsWithTheEngineWhenAskedAndStopsAtShutdown) {
    core_->UseSound = false;
    ASSERT_TRUE(core_->InitEngine());
    EXPECT_FALSE(core_->Sound().Started());
    core_->Shutdown();

    // The same core starts again after Shutdown, and the new settings take effect at this second
    // start.
    core_->UseSound = true;
    core_->SampleRate = 22050;
    ASSERT_TRUE(core_->InitEngine());
    EXPECT_TRUE(core_->Sound().Started());
    EXPECT_EQ(core_->Sound().Mixer()->SampleRate(), 22050);
    core_->Shutdown();
    EXPECT_FALSE(core_->Sound().Started());
    std::string log = LogText();
    EXPECT_NE(log.find("Sound Device: dummy"), std::string::npos);
    // If the sample rate line were missing, find would give npos, the largest value, and this
    // comparison would fail too.
    EXPECT_LT(log.find("Sample rate : 22050"), log.find("Init done."));
}

TEST_F(CoreSound, FocusPausesAndResumesTheMix) {
    ASSERT_TRUE(core_->InitEngine());
    const std::uint32_t t0 = world_->Now;
    world_->At(t0 + 5, Window(TmoxRawEventKind::FocusLost));
    world_->At(t0 + 50, Window(TmoxRawEventKind::FocusGained));
    std::vector<bool> paused;
    core_->OnFrame = [&](bool& finished, float) {
        paused.push_back(core_->Sound().Mixer()->Paused());
        finished = world_->Now > t0 + 60;
    };
    // Frames stop while the focus is away, so the paused mix can only be seen from this hook; the
    // core must pause before calling it.
    bool paused_while_away = false;
    core_->OnFocusLost = [&] { paused_while_away = core_->Sound().Mixer()->Paused(); };
    core_->FrameLoop();
    EXPECT_TRUE(paused_while_away);
    ASSERT_FALSE(paused.empty());
    EXPECT_FALSE(paused.front());
    EXPECT_FALSE(paused.back());
}

TEST_F(CoreSound, MusicComesFromTheResourcesAndTheLoopActsOnItsEnd) {
    ASSERT_TRUE(core_->InitEngine());
    core_->Sound().PlayMusic("blip.wav", false, true, 0); // packs only: not on disk
    EXPECT_EQ(core_->Sound().MusicKind(), TmoxMusicKind::None);
    // The file on disk is Blip.wav, so this also checks that the lookup ignores case.
    core_->Sound().PlayMusic("BLIP.wav", false, false, 0);
    ASSERT_EQ(core_->Sound().MusicKind(), TmoxMusicKind::Stream);
    // A real-time limit keeps a stream that does not end from hanging the test; the check after
    // the loop then tells an end from a timeout.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    core_->OnFrame = [&](bool& finished, float) {
        // The fake clock's sleep returns at once, so without this real pause the loop would spin
        // while the mixer thread plays.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finished = core_->Sound().MusicKind() == TmoxMusicKind::None ||
                   std::chrono::steady_clock::now() > until;
    };
    core_->FrameLoop();
    EXPECT_EQ(core_->Sound().MusicKind(), TmoxMusicKind::None);
    core_->Shutdown();
    std::string log = LogText();
    EXPECT_NE(log.find("Can't find resource: blip.wav"), std::string::npos);
    EXPECT_NE(log.find("Can't load music (blip.wav)."), std::string::npos);
}

} // namespace
