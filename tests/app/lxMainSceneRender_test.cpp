// The main scene drawn on the headless OpenGL stack: what the player sees of
// a quest waiting for a choice, with decorators in front of and behind the
// text, and with a key wait's indicator.

#include "app/lxMainScene.h"
#include "app/lxSaveLoadScene.h"
#include "base/contrast.h"
#include "base/cp1251.h"
#include "engine/fontTestData.h"
#include "engine/moxCore.h"
#include "engine/pixelChecks.h"
#include "engine/resources/moxImageDecoder.h"
#include "engine/scenes/moxApplication.h"
#include "frameShots.h"
#include "gui/lxTextPane.h"
#include "gui/lxTheme.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <unistd.h>

using namespace lumbrix;

namespace {

// Each test gets its own engine, skin and scratch folder, and draws real frames without a window.
// A test body first checks started_, then calls Start to bring a quest to rest, then Frame to get
// the pixels to compare.
class MainSceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so a run can choose
        // another one from outside.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id and the test's name keep tests that run at the same time out of each
        // other's quest, save and log files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumbrix_mainr_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        app_ = std::make_unique<TmoxApplication>(800, 600, true, "Lumbrix");
        gCore->SetLogPath(folder_ / "engine.log");
        gCore->UseSound = false;
        // A failed start is not a test failure here: SetUp returns early with skin_ still null, so
        // each test must look at started_ before it calls Start, which dereferences skin_.
        started_ = gCore->InitEngine();
        if (!started_)
            return;
        ASSERT_TRUE(gCore->AttachPack(fonttest::PackPath()));
        skin_ = TlxSkin::Load("lumx_default_skin.xml", true);
        ASSERT_NE(skin_, nullptr);
        skin_->LoadResources();
    }
    // The scene was built on references to the application, the skin and defaults_, so it goes
    // first and the application last. scene_ is null when the engine did not start or when the
    // test has already dropped its scene.
    void TearDown() override {
        if (scene_)
            scene_->Dispose();
        scene_.reset();
        defaults_.Clear();
        skin_.reset();
        app_.reset();
        // With an error code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Writes the source as the quest file and runs it. The store is handed over as a plain pointer
    // before LoadScene, and it must live as long as the scene does.
    void Start(const std::string& source, TlxSettingsStore* store = nullptr) {
        std::ofstream(folder_ / "quest.qst", std::ios::binary) << source;
        TlxQuestLaunch launch;
        launch.QuestFile = cp1251::PathFromUtf8((folder_ / "quest.qst").string());
        scene_ = std::make_unique<TlxMainScene>(*app_, *skin_, defaults_, launch);
        scene_->SetSaveFolder(folder_);
        if (store)
            scene_->SetSettingsStore(store);
        scene_->LoadScene();
        // Runs at most 100 steps of 0.1, ten seconds of scene time, and stops as soon as the pane
        // is idle. A quest that never gets there does not hang the test.
        for (int i = 0; i < 100 && scene_->Pane()->State() != psIdle; ++i)
            scene_->Update(0.1f);
        scene_->Update(0.1f);
    }
    // Draws the main scene alone and reads the pixels back before EndScene. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value, so callers test the image
    // with Empty() themselves.
    TmoxImage Frame() {
        TmoxImage image;
        EXPECT_TRUE(gCore->Gfx_BeginScene());
        scene_->Render();
        EXPECT_TRUE(gCore->ReadFrame(image));
        gCore->EndScene();
        test::SaveShot(image);
        return image;
    }

    std::filesystem::path folder_;
    std::unique_ptr<TmoxApplication> app_;
    bool started_ = false;
    std::unique_ptr<TlxSkin> skin_;
    TlxDefaultLook defaults_;
    std::unique_ptr<TlxMainScene> scene_;
};

TEST_F(MainSceneRender, TextButtonsAndDecoratorsOverAndUnderTheGUI) {
    if (!started_)
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    Start(":start\n"
          "decoradd back(300, 300, 5) rect 200, 100, 0xFF2040C0\n"
          "decoradd front(600, 400, -5) rect 100, 100, 0xFFC02020\n"
          "pln The lamp flickers. A [[door|door]] stands ajar.\n"
          "btn door, Open the door\nbtn start, Wait\nend\n"
          ":door\npln Oak.\nend\n");
    const TmoxImage image = Frame();
    ASSERT_FALSE(image.Empty());
    // The background of the skin, a rectangle behind and one in front.
    EXPECT_TRUE(test::RgbNear(image.At(5, 590), 0x16, 0x14, 0x0F));
    // The back rectangle spans x 300 to 500 and y 300 to 400, so this point lies inside it near
    // the lower edge; 0xFF2040C0 gives the three expected channels. The front one is sampled at
    // its middle, 650, 450.
    EXPECT_TRUE(test::RgbNear(image.At(350, 390), 0x20, 0x40, 0xC0));
    EXPECT_TRUE(test::RgbNear(image.At(650, 450), 0xC0, 0x20, 0x20));
    const auto rect = scene_->ChoiceButtonRect(1);
    ASSERT_TRUE(rect.has_value());
    // Samples two pixels in from the button's edge at half its height. The tolerance of 0 makes
    // the slightest difference from the skin's background count as a drawn frame.
    EXPECT_FALSE(test::RgbNear(
        image.At(static_cast<int>(rect->X1) + 2, static_cast<int>((rect->Y1 + rect->Y2) / 2)), 0x16,
        0x14, 0x0F, 0))
        << "the button's frame is drawn";

    // The system menu opens under its button, over everything.
    scene_->OpenSystemMenu();
    scene_->Update(0.1f);
    const TmoxImage menu = Frame();
    ASSERT_FALSE(menu.Empty());
    EXPECT_TRUE(test::RgbNear(menu.At(780, 95), 0x22, 0x1E, 0x18, 12))
        << "the menu covers the inventory button";
}

TEST_F(MainSceneRender, AKeyWaitShowsItsIndicatorInThePanesCorner) {
    if (!started_)
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    Start(":start\npln Press any key.\nanykey\nend\n");
    // Three more seconds of scene time after Start, so that the indicator is up before the frame
    // is taken.
    for (int i = 0; i < 30; ++i)
        scene_->Update(0.1f);
    ASSERT_TRUE(scene_->Indicator().Shown());
    const TmoxImage image = Frame();
    ASSERT_FALSE(image.Empty());
}

// Each theme over the default skin: its ground on the screen and under the
// text, its buttons, and the quest's text and links readable on it (the
// strongest ink of each line stands out at least as the rule asks).
TEST_F(MainSceneRender, EachThemeRecoloursTheScreenAndKeepsTheTextReadable) {
    if (!started_)
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    for (const int kind : {tkQuest, tkLight, tkSepia, tkDark, tkHighContrast}) {
        SCOPED_TRACE(kind);
        // The store belongs to one pass of the loop while the scene keeps using it, so the scene
        // is disposed of and reset at the end of the pass, before the store goes.
        TlxSettingsStore store;
        TlxReaderSettings settings;
        settings.Theme = kind;
        store.Change(settings);
        Start(":start\npln The lamp flickers. A [[door|door]] stands ajar.\n"
              "btn door, Open the door\nbtn start, Wait\nend\n:door\npln Oak.\nend\n",
              &store);
        const TlxTheme* theme = ThemeOf(kind);
        // A kind without a theme of its own yields null and keeps the default skin's ground, the
        // same 0x16, 0x14, 0x0F as in the first test.
        const TmoxColor ground = theme ? theme->Background : 0xFF16140F;
        const TmoxImage image = Frame();
        ASSERT_FALSE(image.Empty());
        const TmoxARGB g = SplitARGB(ground);
        EXPECT_TRUE(test::RgbNear(image.At(5, 590), g.R, g.G, g.B)) << "the screen";
        EXPECT_TRUE(test::RgbNear(image.At(600, 500), g.R, g.G, g.B)) << "under the text";
        const TlxTextPane& pane = *scene_->Pane();
        // Takes the best contrast in the area because the smoothed edges of letters are weaker
        // than their cores. It starts from 1, the ratio of two equal colours, so an area without
        // ink stays at 1.
        const auto strongest = [&](int x1, int x2, int y1, int y2) {
            double best = 1;
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x)
                    best = std::max(best, ContrastRatio(image.At(x, y), ground));
            return best;
        };
        const int top = static_cast<int>(pane.Y());
        // The area is 120 by 24 pixels from the pane's top left corner, where the first line of
        // text begins.
        EXPECT_GE(
            strongest(static_cast<int>(pane.X()), static_cast<int>(pane.X()) + 120, top, top + 24),
            kReadableContrast)
            << "the text";
        const auto rect = scene_->ChoiceButtonRect(2);
        ASSERT_TRUE(rect.has_value());
        if (theme) {
            const TmoxARGB fill = SplitARGB(theme->ButtonFill[bsNormal]);
            EXPECT_TRUE(test::RgbNear(image.At(static_cast<int>(rect->X1) + 3,
                                               static_cast<int>((rect->Y1 + rect->Y2) / 2)),
                                      fill.R, fill.G, fill.B));
        }
        scene_->Dispose();
        scene_.reset();
    }
}

// F5 leaves a picture of the scene beside the save, without the player's
// notices, and the slot list shows it beside the slot.
TEST_F(MainSceneRender, ASaveLeavesAPictureThatTheSlotListShows) {
    if (!started_)
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    Start(":start\ndecoradd red(0, 300, 1) rect 800, 300, 0xFFC02020\npln Saved here.\n"
          "btn start, Stay\nend\n");
    scene_->QuickLoad(); // nothing to load: a notice stays on the screen
    // Without a notice on the screen, the later check that the picture has none would prove
    // nothing.
    ASSERT_FALSE(scene_->Notices().Texts().empty());
    scene_->QuickSave();
    const std::string bytes = test::ReadFileText(folder_ / "quest.quick.png");
    const std::optional<TmoxImage> picture =
        DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(picture);
    // The picture is the 800 by 600 screen at a quarter of its size. Point 100, 120 is therefore
    // 400, 480 on the screen, inside the red lower half, and 100, 6 is 400, 24, well above it.
    EXPECT_EQ(picture->Width, 200);
    EXPECT_EQ(picture->Height, 150);
    test::SaveShot(*picture, "save-picture");
    EXPECT_TRUE(test::RgbNear(picture->At(100, 120), 0xC0, 0x20, 0x20)) << "the decorator";
    EXPECT_TRUE(test::RgbNear(picture->At(100, 6), 0x16, 0x14, 0x0F, 6)) << "no notice on it";

    scene_->OpenLoad();
    scene_->Update(0.1f);
    TlxSaveLoadScene* slots = scene_->SaveLoadScene();
    ASSERT_EQ(scene_->Child(), slots);
    ASSERT_EQ(slots->PreviewSlot(), TlxSaveLoadScene::kQuickSlot);
    ASSERT_TRUE(slots->HasPicture(TlxSaveLoadScene::kQuickSlot));
    TmoxImage image;
    // Frame draws only the main scene, so this frame is put together by hand: the scene first,
    // then the slot list over it.
    ASSERT_TRUE(gCore->Gfx_BeginScene());
    scene_->Render();
    slots->Render();
    ASSERT_TRUE(gCore->ReadFrame(image));
    gCore->EndScene();
    test::SaveShot(image, "slot-list");
    const TmoxRect frame = slots->PictureFrame();
    // The same offset, 100, 120, that was red in the decoded file, now counted from the corner of
    // the list's picture frame.
    EXPECT_TRUE(
        test::RgbNear(image.At(static_cast<int>(frame.X1) + 100, static_cast<int>(frame.Y1) + 120),
                      0xC0, 0x20, 0x20))
        << "the picture beside the list";
}

} // namespace
