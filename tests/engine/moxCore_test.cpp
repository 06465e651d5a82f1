/*
 * Drives the core's frame loop on a fake clock and checks exactly when frames start, what delta
 * they get and which events they see. Each test queues events in the shared world at chosen times,
 * then RunFrames or FrameLoop runs until the frame hook or a close ends it. The clock moves only
 * when the core sleeps or a test changes it, so times are compared for equality. Between two
 * frames the loop polls events first and then waits out the interval, which decides which frame
 * sees an event.
 */
#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::fake;
using namespace lumbrix::cp1251_literals;

namespace {

// Frames are recorded in starts_ and deltas_, where index i belongs to frame i + 1, since
// on_frame_ gets numbers counted from 1. MakeCore clears both lists but keeps on_frame_ and the
// world, so a hook and the clock's time carry over to the next core.
class CoreLoop : public ::testing::Test {
protected:
    void SetUp() override { MakeCore(); }
    // A fresh core on the same fake world.
    void MakeCore() {
        starts_.clear();
        deltas_.clear();
        // The new core is built before the assignment destroys the old one, so for a moment both
        // share the world.
        core_ = std::make_unique<TmoxCore>(800, 600, true, "Тест"_cp,
                                           std::make_unique<TPlatform>(world_));
        core_->SetLogPath(log_path_);
    }
    void TearDown() override {
        core_.reset();
        std::filesystem::remove(log_path_);
    }

    // Runs the loop until `frames` frames have run, recording each frame's start and delta.
    void RunFrames(int frames) {
        // The count runs from the last MakeCore, not from this call: RunFrames(3) after
        // RunFrames(2) on the same core would run one more frame. The start is stored before
        // on_frame_ is called, so a hook that moves the clock changes the next frame's delta and
        // not its own.
        core_->OnFrame = [this, frames](bool& finished, float delta) {
            starts_.push_back(world_->Now);
            deltas_.push_back(delta);
            if (on_frame_) {
                on_frame_(static_cast<int>(starts_.size()));
            }
            finished = static_cast<int>(starts_.size()) >= frames;
        };
        core_->FrameLoop();
    }

    std::string LogText() const { return test::ReadFileText(log_path_); }

    std::filesystem::path log_path_ = test::PerTestPath("core", ".log");
    std::shared_ptr<TFakeWorld> world_ = std::make_shared<TFakeWorld>();
    std::unique_ptr<TmoxCore> core_;
    std::vector<std::uint32_t> starts_;
    std::vector<float> deltas_;
    std::function<void(int)> on_frame_;
};

TEST_F(CoreLoop, FramesStartOnlyAfterMoreThanTheInterval) {
    struct Case {
        int fps;
        std::uint32_t gap;
    };
    // A setting made before InitEngine holds from the first frame.
    const Case cases[] = {{60, 17}, {120, 9}, {0, 1}, {-1, 1}, {1000, 2}};
    // The interval is 1000 / fps in whole milliseconds, and a frame needs more than that: 60 gives
    // 16 and so a gap of 17, 1000 gives 1 and so a gap of 2. With 0 and -1 there is no interval
    // and one millisecond is enough; -1 also turns on vertical sync.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        MakeCore();
        core_->SetFPS(c.fps);
        ASSERT_TRUE(core_->InitEngine());
        EXPECT_EQ(world_->VSync, c.fps == -1);
        // The clock carries on from the previous case, so times are measured from here. The first
        // frame also waits a full gap.
        const std::uint32_t t0 = world_->Now;
        RunFrames(4);
        ASSERT_EQ(starts_.size(), 4u);
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            EXPECT_EQ(starts_[i], t0 + c.gap * (i + 1));
            EXPECT_FLOAT_EQ(deltas_[i], static_cast<float>(c.gap) / 1000.0f);
        }
        EXPECT_NEAR(core_->Time(), 4.0 * c.gap / 1000.0, 1e-6);
    }
}

TEST_F(CoreLoop, AStallCountsAsOneOrdinaryFrame) {
    struct Case {
        int fps;
        float delta;
    };
    // With a rate set, the stall counts as its interval, 1000 / 60 = 16 ms or 0.016; without one
    // it counts as 10 ms.
    const Case cases[] = {{0, 0.01f}, {60, 0.016f}, {120, 0.008f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        MakeCore();
        core_->SetFPS(c.fps);
        ASSERT_TRUE(core_->InitEngine());
        // The clock jumps during frame 2, so the stall shows in the delta of frame 3, at index 2.
        // Frame 4 must be ordinary again, which needs the loop to restart its timing from the late
        // frame.
        on_frame_ = [this](int frame) {
            if (frame == 2) {
                world_->Now += 5000;
            }
        };
        RunFrames(4);
        EXPECT_FLOAT_EQ(deltas_[2], c.delta);
        EXPECT_GT(deltas_[3], 0.0f);
        EXPECT_LT(deltas_[3], 0.2f);
    }
    // Exactly 200 ms is still an ordinary frame.
    MakeCore();
    ASSERT_TRUE(core_->InitEngine());
    // With no rate set, 200 ms already exceeds the interval, so frame 2 starts at once and its
    // delta is exactly 0.2.
    on_frame_ = [this](int frame) {
        if (frame == 1) {
            world_->Now += 200;
        }
    };
    RunFrames(2);
    EXPECT_FLOAT_EQ(deltas_[1], 0.2f);
}

TEST_F(CoreLoop, CountsFramesPerSecond) {
    core_->SetFPS(60);
    ASSERT_TRUE(core_->InitEngine());
    std::vector<int> counts;
    on_frame_ = [&](int) { counts.push_back(core_->FPSCurrent()); };
    RunFrames(130);
    // Frames come every 17 ms: the window closes at frame 59 (1003 ms), which
    // reports the 58 frames before it and starts the next window.
    EXPECT_EQ(counts[57], 0);
    EXPECT_EQ(counts[58], 58);
    // Frame 58 comes at 986 ms, still short of a second, so it read 0. Frame 118, at index 117,
    // comes 59 * 17 = 1003 ms after frame 59 and reads 58 again, so the frame that closes a window
    // is not added to the next count.
    EXPECT_EQ(counts[116], 58);
    EXPECT_EQ(counts[117], 58);
}

TEST_F(CoreLoop, RefusesToRunWithoutEngineOrFrameHook) {
    // This hook ends the loop at once, so the test would still finish if the loop ran without the
    // engine.
    core_->OnFrame = [](bool& finished, float) { finished = true; };
    core_->FrameLoop();
    EXPECT_NE(LogText().find("Engine was not started!\r\n"), std::string::npos);
    ASSERT_TRUE(core_->InitEngine());
    core_->OnFrame = nullptr;
    core_->FrameLoop();
    EXPECT_NE(LogText().find("Frame function is not assigned!\r\n"), std::string::npos);
}

TEST_F(CoreLoop, EventsNotFetchedAreDroppedAtTheEndOfTheFrame) {
    core_->SetFPS(60);
    ASSERT_TRUE(core_->InitEngine());
    const std::uint32_t t0 = world_->Now;
    world_->At(t0, KeyDown(usage::Escape));
    world_->At(t0, KeyDown(usage::Tab));
    world_->At(t0, Wheel(-240));
    // Frame 1 starts at t0 + 17 too, but its events were polled before the wait, so Space reaches
    // frame 2.
    world_->At(t0 + 17, KeyDown(usage::Space));
    std::vector<std::vector<std::int32_t>> fetched;
    std::vector<std::int32_t> last_keys;
    std::vector<std::int32_t> wheel_sums;
    on_frame_ = [&](int) {
        last_keys.push_back(core_->LastKey());
        wheel_sums.push_back(core_->WheelSum());
        TmoxInputEvent e;
        fetched.emplace_back();
        // Only one event is fetched in each frame, which leaves Tab and the wheel behind in the
        // first.
        if (core_->GetEvent(e)) {
            fetched.back().push_back(e.Key);
        }
    };
    RunFrames(3);
    ASSERT_EQ(fetched.size(), 3u);
    EXPECT_EQ(fetched[0], std::vector<std::int32_t>{vk::Escape});
    EXPECT_EQ(fetched[1], std::vector<std::int32_t>{vk::Space})
        << "Tab and the wheel went with the first frame";
    EXPECT_TRUE(fetched[2].empty());
    // LastKey gives the newest key of the frame even when an older one is next in the queue, and
    // falls back to 0 in a frame without keys.
    EXPECT_EQ(last_keys, (std::vector<std::int32_t>{vk::Tab, vk::Space, 0}));
    // A wheel delta of -240 counts as -2, one step for each 120 units.
    EXPECT_EQ(wheel_sums, (std::vector<std::int32_t>{-2, 0, 0}));
}

TEST_F(CoreLoop, LosingTheFocusPausesTheFrames) {
    core_->SetFPS(60);
    ASSERT_TRUE(core_->InitEngine());
    int lost = 0;
    int gained = 0;
    core_->OnFocusLost = [&] { ++lost; };
    core_->OnFocusGained = [&] { ++gained; };
    const std::uint32_t t0 = world_->Now;
    world_->At(t0 + 20, Window(TmoxRawEventKind::FocusLost));
    world_->At(t0 + 30, KeyDown(usage::Return));
    world_->At(t0 + 150, Window(TmoxRawEventKind::FocusGained));
    std::vector<bool> cursor_shown;
    std::vector<std::int32_t> keys;
    on_frame_ = [&](int) {
        cursor_shown.push_back(world_->CursorVisible);
        TmoxInputEvent e;
        keys.push_back(core_->GetEvent(e) ? e.Key : 0);
    };
    RunFrames(3);
    // The focus is lost at t0 + 20, but the loop is already waiting for the frame at t0 + 34 and
    // polls only after it. The next frame starts as soon as the focus returns, and its delta is
    // the whole gap, 150 - 34 = 116 ms, which is under the 200 ms stall limit.
    EXPECT_EQ(starts_, (std::vector<std::uint32_t>{t0 + 17, t0 + 34, t0 + 150}));
    EXPECT_FLOAT_EQ(deltas_[2], 0.116f);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{0, 0, vk::Return}))
        << "keys pressed while inactive reach the first frame after";
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(gained, 1);
    EXPECT_EQ(cursor_shown, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(core_->Active());
}

TEST_F(CoreLoop, ClosingAsksTheExitQuery) {
    ASSERT_TRUE(core_->InitEngine());
    int asked = 0;
    // The first two answers refuse and the third agrees: the close at t0 + 5, Alt+F4 at t0 + 10,
    // then the close at t0 + 15.
    core_->OnExitQuery = [&] { return ++asked > 2; };
    const std::uint32_t t0 = world_->Now;
    world_->At(t0 + 5, Window(TmoxRawEventKind::CloseRequest));
    world_->At(t0 + 10, KeyDown(usage::LeftAlt));
    world_->At(t0 + 10, KeyDown(usage::F4));
    world_->At(t0 + 15, Window(TmoxRawEventKind::CloseRequest));
    // This hook leaves finished alone, so only an accepted close can end the loop.
    core_->OnFrame = [&](bool&, float) { starts_.push_back(world_->Now); };
    core_->FrameLoop();
    EXPECT_EQ(asked, 3);
    // Frames run at each millisecond from t0 + 1 to t0 + 15; the last close is polled after the
    // frame of its own millisecond.
    ASSERT_EQ(starts_.size(), 15u) << "no frame runs after the window closed";
    EXPECT_EQ(starts_.back(), t0 + 15);
    EXPECT_FALSE(core_->Active());

    // The system's quit ends the loop without asking.
    world_->At(world_->Now + 3, Window(TmoxRawEventKind::Quit));
    core_->FrameLoop();
    EXPECT_EQ(asked, 3);
}

TEST_F(CoreLoop, CallsPostedFromOtherThreadsRunOnTheLoop) {
    ASSERT_TRUE(core_->InitEngine());
    std::vector<int> seen;
    int ran = 0;
    on_frame_ = [&](int frame) {
        seen.push_back(ran);
        if (frame == 1) {
            // The join makes sure the call is queued before frame 1 goes on. ran must still be 0
            // then, since the posting thread may not run the call itself, and 1 by the time frame
            // 2 starts.
            std::thread([&] { core_->PostToMainThread([&] { ++ran; }); }).join();
            EXPECT_EQ(ran, 0);
        }
    };
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(CoreLoop, LogsStartAndEnd) {
    {
        // The inner scope closes this stream, so the old text is in the file before InitEngine
        // starts the log afresh.
        std::ofstream old(log_path_);
        old << "old run\r\n";
    }
    ASSERT_TRUE(core_->InitEngine());
    core_->Shutdown();
    core_->Shutdown();
    const std::string log = LogText();
    EXPECT_EQ(log.find("old run"), std::string::npos);
    const char* const lines[] = {"Mox engine starting...\r\n",
                                 "Engine version: 1.1\r\n\r\n",
                                 "Mode: 800 x 600 x X8R8G8B8\r\n",
                                 "Init done.\r\n\r\n",
                                 "Finishing...\r\n",
                                 "The End.\r\n"};
    std::size_t at = 0;
    for (const char* line : lines) {
        // Searching from the previous match makes the order of the lines count, not just their
        // presence. After the loop, at points to "The End.", so the search from at + 1 finds only
        // a second one.
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
    EXPECT_EQ(log.find("The End.", at + 1), std::string::npos) << "a second Shutdown is silent";
    EXPECT_EQ(core_->Device(), nullptr);
}

TEST_F(CoreLoop, FailedStartIsLoggedAndUndone) {
    // The fake window creation fails with "no display". InitEngine must log that text and run the
    // shutdown itself, as the test does not call Shutdown.
    world_->FailWindow = true;
    EXPECT_FALSE(core_->InitEngine());
    EXPECT_EQ(core_->Window(), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Can't create window...\r\nno display\r\n"), std::string::npos);
    EXPECT_NE(log.find("The End.\r\n"), std::string::npos);
}

TEST_F(CoreLoop, WindowSettings) {
    ASSERT_TRUE(core_->InitEngine());
    // The core takes its title in CP1251 and hands it to the window as UTF-8.
    EXPECT_EQ(world_->Title, "Тест");
    core_->SetTitle("Ключ"_cp);
    EXPECT_EQ(world_->Title, "Ключ");
    EXPECT_FALSE(world_->CursorVisible);
    core_->SetHideMouse(false);
    EXPECT_TRUE(world_->CursorVisible);

    int focus_calls = 0;
    core_->OnFocusLost = [&] { ++focus_calls; };
    core_->OnFocusGained = [&] { ++focus_calls; };
    core_->SetWindowed(false);
    EXPECT_TRUE(world_->Fullscreen);
    EXPECT_EQ(focus_calls, 2);
    // The smaller ratio wins: 1920 / 800 = 2.4 but 1080 / 600 = 1.8. The picture is then 1440
    // wide, which leaves (1920 - 1440) / 2 = 240 at each side.
    EXPECT_FLOAT_EQ(core_->Letterbox().Scale, 1.8f);
    EXPECT_EQ(core_->Letterbox().OffsetX, 240);

    // Inside a scene the mode and the frame rate stay as they are.
    ASSERT_TRUE(core_->Gfx_BeginScene());
    core_->SetWindowed(true);
    core_->SetFPS(30);
    core_->EndScene();
    // Both requests are dropped and not put off until EndScene: the screen stays full and the rate
    // keeps its default of 0.
    EXPECT_FALSE(core_->Windowed());
    EXPECT_EQ(core_->FPS(), 0);

    world_->RefuseModeSwitch = true;
    core_->SetWindowed(true);
    EXPECT_FALSE(core_->Windowed()) << "a refused switch keeps the mode";
    EXPECT_FLOAT_EQ(core_->Letterbox().Scale, 1.8f);
    world_->RefuseModeSwitch = false;

    core_->SetWindowed(true);
    EXPECT_FALSE(world_->Fullscreen);
    // The fake surface still reports 1920 x 1080 here, so a scale of 1 cannot come from fitting
    // the picture to it.
    EXPECT_FLOAT_EQ(core_->Letterbox().Scale, 1.0f);
    core_->SetScreenWidth(1024);
    EXPECT_EQ(core_->ScreenWidth(), 800) << "the size is fixed once the device exists";
}

TEST_F(CoreLoop, FullScreenClicksArriveInLogicalPixels) {
    core_->SetWindowed(false);
    ASSERT_TRUE(core_->InitEngine());
    // At scale 1.8 with 240 pixels of border on the left, surface point (240, 0) is logical (0,
    // 0). SetMousePos goes the other way: 240 + 800 * 1.8 = 1680 and 600 * 1.8 = 1080.
    world_->At(world_->Now, Mouse(TmoxRawEventKind::ButtonDown, 240, 0, mbLeft));
    std::vector<TmoxInputEvent> events;
    on_frame_ = [&](int) {
        TmoxInputEvent e;
        while (core_->GetEvent(e)) {
            events.push_back(e);
        }
    };
    RunFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].X, 0);
    EXPECT_EQ(events[0].Y, 0);
    core_->SetMousePos(800, 600);
    EXPECT_EQ(world_->Warps.back(), std::make_pair(1680, 1080));
}

} // namespace
