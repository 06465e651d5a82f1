/*
 * Checks the list of save slots at two levels. Some tests fill the scene by hand or from a quest
 * host, call LoadScene and then read or click its buttons with no program running. Two tests run
 * the application instead: a small main scene opens the list whenever the host waits for a slot,
 * timed key events drive it, and closing the list passes the choice to the host. Both kinds share
 * a fixture that builds application, skin and scene and frees them in reverse order.
 */
#include "app/lxSaveLoadScene.h"
#include "app/lxSlotTime.h"
#include "base/cp1251_literal.h"
#include "engine/fontTestData.h"
#include "engine/imageBuilder.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxHostTestFixture.h"
#include "gui/moxFramedTextButton.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// HID usages of the keys the tests press.
constexpr int kUsageEnter = 0x28;
constexpr int kUsageEscape = 0x29;
constexpr int kUsageDown = 0x51;
constexpr int kUsageUp = 0x52;
// Digit usages follow one another, so kUsageDigit1 + 1 is the key 2. Scenes receive translated
// codes instead, which is why tests that call ProcessEvent directly use the vk names.
constexpr int kUsageDigit1 = 0x1E;

// The fake platform shares its world with the test, so the clock and the event queue that the test
// fills are the ones the program runs on.
class TApp : public TmoxApplication {
public:
    explicit TApp(std::shared_ptr<fake::TFakeWorld> world)
        : TmoxApplication(800, 600, true, "Lumbrix", std::make_unique<fake::TPlatform>(world)) {}
};

// Stands in for the main scene: shows the slot list whenever the host waits
// for a slot and lets the host save or load when it closes; digit keys choose
// buttons. The script ends the program once every event was delivered.
// What it saw outlives it: the application frees its scenes when it ends.
struct TStageCounts {
    int shown = 0;
    int keys_seen_by_stage = 0;
};

class TStage : public TmoxScene {
public:
    TStage(TmoxApplication& app, TlxQuestHost& host, TlxSaveLoadScene& slots,
           const fake::TFakeWorld& world, TStageCounts& counts)
        : TmoxScene(app), host_(host), slots_(slots), world_(world), counts_(counts) {}

    // The list is filled from the host just before it opens, so it shows the slots as they stand
    // at this wait. Each opening is counted, which would reveal a list opened twice for one wait.
    void Update(float) override {
        const TlxWaitKind wait = host_.Wait().Kind;
        if (wait == TlxWaitKind::SaveSlot || wait == TlxWaitKind::LoadSlot) {
            slots_.ShowSlots(host_);
            OpenChild(&slots_);
            ++counts_.shown;
        } else if (world_.Events.empty() && ++idle_frames_ > 3) {
            // The count is never set back and passes 3 on the fourth frame that has no events left
            // and no slot wait. The last event so gets a few frames to take effect.
            Application().Terminate();
        }
    }
    void ProcessEvent(TmoxInputEvent& event) override {
        // A digit's key code is its character, so '3' - '0' chooses button 3. Other key presses
        // are only counted: those meant for the open list must not arrive here.
        if (event.Type == etKeyDown && event.Key >= '1' && event.Key <= '9')
            host_.ChooseButton(event.Key - '0');
        else if (event.Type == etKeyDown)
            ++counts_.keys_seen_by_stage;
    }
    void Render() override {}
    // Apply is needed even when no slot was chosen. It lets the host go on, with save_success 0
    // after a cancelled save; without it the host would still wait and Update would open the list
    // again.
    void ChildClosed() override { slots_.Apply(host_); }

private:
    // These belong to the fixture and must outlive the application, which owns this scene.
    TlxQuestHost& host_;
    TlxSaveLoadScene& slots_;
    const fake::TFakeWorld& world_;
    TStageCounts& counts_;
    int idle_frames_ = 0;
};

class SaveLoadScreen : public lumbrix::testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        host_.SetSaveFolder(folder_);
        world_->DesktopWidth = 800;
        world_->DesktopHeight = 600;
        app_ = std::make_unique<TApp>(world_);
        gCore->SetLogPath(log_path_);
        gCore->UseSound = false;
        ASSERT_TRUE(gCore->InitEngine());
        // The pack must be attached before the skin is loaded, because the default skin comes out
        // of it.
        ASSERT_TRUE(gCore->AttachPack(fonttest::PackPath()));
        skin_ = TlxSkin::Load("lumx_default_skin.xml", true);
        ASSERT_NE(skin_, nullptr) << "the default skin of the pack";
        skin_->LoadResources();
        scene_ = std::make_unique<TlxSaveLoadScene>(*app_, *skin_, defaults_);
        scene_->SetMonthNames(RussianMonthNames());
    }
    // The scene goes first, since it was built on the default look, the skin and the application.
    // It is tested for null because TearDown also runs after an assertion in SetUp has failed,
    // perhaps before the scene was made.
    void TearDown() override {
        if (scene_)
            scene_->Dispose();
        scene_.reset();
        defaults_.Clear();
        skin_.reset();
        app_.reset();
        std::error_code ec;
        // The log is removed once the application is gone, and the error code form keeps a failed
        // removal from throwing.
        std::filesystem::remove(log_path_, ec);
        HostFixture::TearDown();
    }

    // The slot buttons of the shown scene, in slot order.
    std::vector<TmoxFramedTextButton*> SlotButtons() const {
        // The cast leaves out other controls, such as the back button at index 0. An index in the
        // result is a position in the list, not a slot number; Tag() gives the slot. The scene
        // owns the buttons, so call this again after each LoadScene.
        std::vector<TmoxFramedTextButton*> buttons;
        for (std::size_t i = 0; i < scene_->GUI()->Count(); ++i)
            if (auto* button = dynamic_cast<TmoxFramedTextButton*>(scene_->GUI()->Control(i)))
                buttons.push_back(button);
        return buttons;
    }
    static std::string Caption(const TmoxFramedTextButton* button) {
        return cp1251::ToUtf8(button->Caption());
    }
    // Events for the program, one every 10 ms from now.
    void Script(const std::vector<TmoxRawEvent>& events) {
        // Nine events, for example, come 10 to 90 ms after the present time. All are queued before
        // Run, and TStage ends the program when the queue has run empty.
        std::uint32_t t = world_->Now + 10;
        for (const TmoxRawEvent& event : events) {
            world_->At(t, event);
            t += 10;
        }
    }
    // Call this once, before Run. The reference can still be read afterwards, because the counts
    // live in the fixture and not in the stage.
    const TStageCounts& Stage() {
        app_->AddScene("main", std::make_unique<TStage>(*app_, host_, *scene_, *world_, counts_));
        return counts_;
    }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    TStageCounts counts_;
    std::filesystem::path log_path_ = lumbrix::test::PerTestPath("saveload", ".log");
    std::unique_ptr<TApp> app_;
    std::unique_ptr<TlxSkin> skin_;
    TlxDefaultLook defaults_;
    std::unique_ptr<TlxSaveLoadScene> scene_;
};

// 15 March 2023, 09:05:07 and 1 January 2024, 23:59:59.
constexpr double kMarch = 45000 + (9 * 3600 + 5 * 60 + 7) / 86400.0;
constexpr double kNewYear = 45292 + 86399 / 86400.0;

TEST(SlotTime, ReadsTheDaysSince1899AsDateAndTime) {
    const TlxMonthNames& months = RussianMonthNames();
    struct Case {
        double value;
        const char* text;
    };
    // The whole part counts days, and the fraction runs forward into the day even below zero:
    // -1.25 is day -1, 29 December, plus a quarter of a day, 06:00. Seconds are cut, not rounded:
    // 45000.9999999999 is about 9 microseconds short of midnight and must not turn into the next
    // day. Values that are not a number or lie far outside the calendar give an empty text.
    for (const Case& c :
         {Case{kMarch, "15 мар 2023, 09:05:07"}, Case{kNewYear, "1 янв 2024, 23:59:59"},
          Case{0, "30 дек 1899, 00:00:00"}, Case{-1.25, "29 дек 1899, 06:00:00"},
          Case{45000.9999999999, "15 мар 2023, 23:59:59"}, Case{std::nan(""), ""}, Case{1e300, ""},
          Case{-1e9, ""}})
        EXPECT_EQ(cp1251::ToUtf8(FormatSlotTime(c.value, months)), c.text) << c.value;
}

TEST_F(SaveLoadScreen, LoadModeListsEverySlotWithCaptionsAndTimes) {
    scene_->SetMode(TlxSaveLoadScene::smLoad);
    scene_->SetSlotCaption(0, std::string("Автосохранение"_cp));
    scene_->SetSlotTime(0, kMarch);
    scene_->SetSlotCaption(3, "Before the bridge");
    scene_->SetSlotTime(3, kNewYear);
    EXPECT_EQ(scene_->GetSlotTime(3), kNewYear);
    scene_->LoadScene();
    EXPECT_EQ(cp1251::ToUtf8(scene_->Title()), "Загрузка игры");
    const auto buttons = SlotButtons();
    // Slots 0 to 7 and the two special ones make 10. Where slot 0 is empty, load mode leaves it
    // out: the list then has 9 buttons, and button 0 is slot 1.
    ASSERT_EQ(buttons.size(), 10u) << "slot 0 holds a save; the quick slot and the continue point";
    EXPECT_EQ(Caption(buttons[0]), "Автосохранение (15 мар 2023, 09:05:07)");
    EXPECT_EQ(Caption(buttons[3]), "Before the bridge (1 янв 2024, 23:59:59)");
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(buttons[static_cast<std::size_t>(slot)]->Tag(), slot);
        const bool filled = slot == 0 || slot == 3;
        EXPECT_EQ(buttons[static_cast<std::size_t>(slot)]->Enabled(), filled);
        if (!filled) {
            EXPECT_EQ(Caption(buttons[static_cast<std::size_t>(slot)]), "[пусто]");
        }
    }
    EXPECT_EQ(Caption(buttons[8]), "Быстрое сохранение [пусто]");
    EXPECT_EQ(Caption(buttons[9]), "Продолжение [пусто]");
    EXPECT_FALSE(buttons[9]->Enabled());
    // The focus starts on the first button that can be chosen, so Enter alone loads the only save
    // there is.
    EXPECT_EQ(scene_->GUI()->Focused(), buttons[0]);
    EXPECT_EQ(scene_->ChosenSlot(), -1);
}

TEST_F(SaveLoadScreen, SaveModeShowsSevenSlotsInAColumnBesideThePictureUnderTheTitle) {
    scene_->SetMode(TlxSaveLoadScene::smSave);
    scene_->SetSlotCaption(0, std::string("Автосохранение"_cp));
    scene_->SetSlotCaption(2, "A");
    scene_->SetSlotTime(2, kMarch);
    scene_->LoadScene();
    EXPECT_EQ(cp1251::ToUtf8(scene_->Title()), "Сохранение игры");
    const auto buttons = SlotButtons();
    // Slot 0 has a caption here and is still left out, so button 0 is slot 1 and the last one is
    // slot 7.
    ASSERT_EQ(buttons.size(), 7u) << "no autosave slot to save into";
    EXPECT_EQ(buttons[0]->Tag(), 1);
    // The 224 used below is a gap of 24 plus the picture frame's width of 200. A column 300 wide
    // would make 524 in all and start at x = (800 - 524) / 2 = 138.
    const float width = buttons[1]->Width();
    // The frame's height is 43: a gap of 6 between buttons, 22 under the title.
    const float step = 43 + 6;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(buttons[i]->Enabled()) << "every slot takes a save";
        EXPECT_FALSE(buttons[i]->AutoSize());
        EXPECT_EQ(buttons[i]->Width(), width) << "the widest width for all";
        // The column and the picture's frame, centred together.
        EXPECT_EQ(buttons[i]->X(), static_cast<float>((800 - (static_cast<int>(width) + 224)) / 2));
        EXPECT_EQ(buttons[i]->Y(), buttons[0]->Y() + step * static_cast<float>(i));
    }
    const ImoxFontRef title_font = skin_->GetFont("title");
    ASSERT_NE(title_font, nullptr);
    const TmoxTextSize title = title_font->Measure(scene_->Title());
    const int th = static_cast<int>(std::nearbyint(title.Height));
    // Seven buttons, the title, the space under it and six gaps. A title 30 high would give 301 +
    // 30 + 22 + 36 = 389, so whole-number division puts it at y = 105 and the first button at 105
    // + 30 + 22 = 157.
    const int total = 43 * 7 + th + 22 + 6 * 6;
    EXPECT_EQ(scene_->TitlePos().Y, static_cast<float>((600 - total) / 2));
    EXPECT_EQ(scene_->TitlePos().X, std::nearbyint((800 - title.Width) / 2));
    EXPECT_EQ(buttons[0]->Y(), scene_->TitlePos().Y + static_cast<float>(th + 22));
    const TmoxRect frame = scene_->PictureFrame();
    EXPECT_EQ(frame.X1, buttons[0]->X() + width + 24);
    EXPECT_EQ(frame.Y1, buttons[0]->Y());
    EXPECT_EQ(frame.X2 - frame.X1, 200);
    EXPECT_EQ(frame.Y2 - frame.Y1, 150);
    EXPECT_EQ(scene_->PreviewSlot(), 1) << "the focused slot's";
}

TEST_F(SaveLoadScreen, ALongCaptionIsShortenedToFitWithItsTime) {
    scene_->SetMode(TlxSaveLoadScene::smLoad);
    std::string caption;
    for (int i = 0; i < 40; ++i)
        caption += "a very long caption ";
    scene_->SetSlotCaption(1, caption);
    scene_->SetSlotTime(1, kMarch);
    scene_->LoadScene();
    const auto buttons = SlotButtons();
    ASSERT_EQ(buttons.size(), 9u);
    const std::string shown = Caption(buttons[0]);
    // The cut falls in the caption and the time stays whole, so saves with the same long name can
    // still be told apart.
    EXPECT_NE(shown.find("... (15 мар 2023, 09:05:07)"), std::string::npos) << shown;
    const auto view = skin_->GetButtonView("choice");
    const int avail = 800 - 224 - view->MinWidth();
    EXPECT_LE(view->CalcWidth(buttons[0]->Caption()), avail);
    EXPECT_LE(buttons[0]->Width(), 800);
}

TEST_F(SaveLoadScreen, EscapeTheBackButtonAndTheArrowKeys) {
    scene_->SetMode(TlxSaveLoadScene::smSave);
    scene_->LoadScene();
    const auto buttons = SlotButtons();
    TmoxInputEvent key;
    // The event is captured by reference, so the test can see after each press whether the scene
    // emptied it, the sign that the key was handled.
    const auto press = [&](int vk) {
        key = {};
        key.Type = etKeyDown;
        key.Key = vk;
        scene_->ProcessEvent(key);
    };
    EXPECT_EQ(scene_->GUI()->Focused(), buttons[0]);
    // Up from button 0 wraps to 6, the first Down wraps back to 0 and the second reaches 1. That
    // is slot 2, which Enter chooses at the end.
    press(vk::Up);
    EXPECT_EQ(scene_->GUI()->Focused(), buttons[6]) << "round to the last slot";
    EXPECT_TRUE(key.IsEmpty());
    press(vk::Down);
    press(vk::Down);
    EXPECT_EQ(scene_->GUI()->Focused(), buttons[1]);
    press(vk::Escape);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(scene_->ChosenSlot(), -1);
    // The back button (not focusable) ends the scene without a choice too.
    auto* back = dynamic_cast<TmoxCustomButton*>(scene_->GUI()->Control(0));
    ASSERT_NE(back, nullptr);
    // A button without focus stays out of the arrow keys' round, which is why Up from the first
    // slot reaches the last one.
    EXPECT_FALSE(back->CanFocus());
    EXPECT_EQ(back->X(), 700);
    EXPECT_EQ(back->Width(), 45);
    back->Click();
    EXPECT_EQ(scene_->ChosenSlot(), -1);
    press(vk::Return);
    EXPECT_EQ(scene_->ChosenSlot(), 2) << "Enter on the focused slot";
}

TEST_F(SaveLoadScreen, TheQuestsPointerTakesThePlaceOfTheSystemOne) {
    class TCursor : public IlxCursor {
    public:
        void MoveTo(float x, float y) override { at = {x, y}; }
        void Render() override { ++drawn; }
        TmoxPoint at{-1, -1};
        int drawn = 0;
    } cursor;
    scene_->LoadScene();
    scene_->Update(0.01f);
    EXPECT_FALSE(gCore->HideMouse()) << "no pointer of the quest's";
    scene_->SetCursor(&cursor);
    gCore->Input().Process(fake::Mouse(TmoxRawEventKind::MouseMove, 120, 80));
    scene_->Update(0.01f);
    EXPECT_TRUE(gCore->HideMouse());
    EXPECT_EQ(cursor.at.X, 120);
    EXPECT_EQ(cursor.at.Y, 80);
    ASSERT_TRUE(gCore->Gfx_BeginScene());
    scene_->Render();
    gCore->EndScene();
    EXPECT_EQ(cursor.drawn, 1);
    // The scene must let go of the pointer here: the cursor is a local object, and TearDown
    // disposes the scene after it is gone.
    scene_->SetCursor(nullptr);
}

TEST_F(SaveLoadScreen, SkinButtonsComeFromTheirElements) {
    const pugi::xml_node menus = skin_->Root().child("main").child("menus");
    const auto button = scene_->CreateSkinButton(menus, "sysbutton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->X(), 756);
    EXPECT_EQ(button->Y(), 24);
    EXPECT_EQ(button->Width(), 34);
    EXPECT_EQ(scene_->CreateSkinButton(menus, "nobutton"), nullptr);
}

TEST_F(SaveLoadScreen, SavingThenLoadingThroughTheScreenGivesBackTheSameGame) {
    Start(":start\nn = 1\n:menu\nbtn more, More\nbtn keep, Keep\nbtn back, Back\nend\n"
          ":more\nn = n + 1\npln n=#n$\ngoto menu\n"
          ":keep\nsave \"Партия\"\npln kept #save_success$ at #n$\ngoto menu\n"
          ":back\nload\npln not loaded\ngoto menu\n");
    const TStageCounts& stage = Stage();
    // n goes from 1 to 3, is saved in slot 3 and becomes 4 before the load, so a load that did
    // nothing would leave 4. In the second list slot 3 is the only save and has the focus already,
    // so Enter needs no arrow keys.
    Script({fake::KeyDown(kUsageDigit1), fake::KeyDown(kUsageDigit1), // n = 3
            fake::KeyDown(kUsageDigit1 + 1),                          // Keep: the slot list
            fake::KeyDown(kUsageDown), fake::KeyDown(kUsageDown),     // slot 3
            fake::KeyDown(kUsageEnter), fake::KeyDown(kUsageDigit1),  // n = 4
            fake::KeyDown(kUsageDigit1 + 2),                          // Back: the slot list
            fake::KeyDown(kUsageEnter)});                             // the only save
    app_->Run();
    EXPECT_EQ(stage.shown, 2);
    EXPECT_EQ(stage.keys_seen_by_stage, 0) << "the modal screen took the keys";
    ASSERT_TRUE(std::filesystem::exists(folder_ / "quest.s03"));
    const TlxSlotInfo info = host_.Slots()[3];
    EXPECT_EQ(cp1251::ToUtf8(info.Caption), "Партия");
    EXPECT_GT(info.SavedAt, 40000);
    EXPECT_EQ(Var("n"), "3") << "the game as it was saved";
    // The load brings back the pane as it was saved, and the game goes on
    // after SAVE with the variables as they were before it.
    EXPECT_NE(recorder_.screen.find("n=3"), std::string::npos) << recorder_.screen;
    EXPECT_EQ(recorder_.screen.find("n=4"), std::string::npos) << recorder_.screen;
    // It finds the save it made.
    EXPECT_NE(recorder_.screen.find("kept 1 at 3"), std::string::npos) << recorder_.screen;
    // A LOAD that succeeds does not reach the line after it, because the game goes on from the
    // saved place.
    EXPECT_EQ(recorder_.screen.find("not loaded"), std::string::npos);
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
}

TEST_F(SaveLoadScreen, GoingBackWithEscapeResumesTheGame) {
    Start(":start\nbtn keep, Keep\nend\n:keep\nsave \"x\"\npln after #save_success$\nend\n");
    const TStageCounts& stage = Stage();
    Script({fake::KeyDown(kUsageDigit1), fake::KeyDown(kUsageEscape)});
    app_->Run();
    EXPECT_EQ(stage.shown, 1);
    // Slot 1 had the focus, so this is the file that an Escape taken for a choice would have
    // written.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "quest.s01"));
    EXPECT_NE(recorder_.screen.find("after 0"), std::string::npos) << "the save was cancelled";
}

TEST_F(SaveLoadScreen, DamagedSaveFilesAreShownAsUnusableAndRefusedWithoutACrash) {
    Start(":start\nn = 1\nsave \"good\", 1\nsave \"broken\", 2\nn = 2\nload\npln n=#n$\nend\n");
    // The two SAVE lines name their slots and need no list. LOAD names none, so the host stops and
    // waits for one.
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::LoadSlot);
    // Slot 2: its header is whole, the state behind it is cut off. Slot 5:
    // no save at all. Slot 6: too short even for a header.
    {
        // The file is read whole before the same path is opened for writing, since opening it for
        // output empties it.
        std::ifstream in(folder_ / "quest.s02", std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream(folder_ / "quest.s02", std::ios::binary)
            << bytes.substr(0, bytes.size() - 12);
    }
    std::ofstream(folder_ / "quest.s05", std::ios::binary) << "LUMXSX and then some text";
    std::ofstream(folder_ / "quest.s06", std::ios::binary) << "\x06";
    scene_->ShowSlots(host_);
    EXPECT_EQ(scene_->Mode(), TlxSaveLoadScene::smLoad);
    scene_->LoadScene();
    const auto buttons = SlotButtons();
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_TRUE(buttons[0]->Enabled());
    const double saved_at = host_.Slots()[1].SavedAt;
    EXPECT_GT(saved_at, 40000) << "written just now";
    EXPECT_EQ(buttons[0]->Caption(),
              "good (" + FormatSlotTime(saved_at, RussianMonthNames()) + ")");
    EXPECT_EQ(Caption(buttons[1]).rfind("broken (", 0), 0u);
    EXPECT_EQ(Caption(buttons[4]), "[файл испорчен]");
    EXPECT_FALSE(buttons[4]->Enabled());
    EXPECT_EQ(Caption(buttons[5]), "[файл испорчен]");
    EXPECT_FALSE(buttons[5]->Enabled());
    // The cut file reads as a save until it is loaded: refused, and the game goes on.
    buttons[1]->Click();
    EXPECT_EQ(scene_->ChosenSlot(), 2);
    // The choice outlives UnloadScene, so Apply can still use it after the list has been unloaded.
    scene_->UnloadScene();
    EXPECT_NO_THROW(scene_->Apply(host_));
    EXPECT_EQ(recorder_.errors.size(), 1u);
    EXPECT_NE(host_.Wait().Kind, TlxWaitKind::None);
    // In save mode a damaged file may be overwritten.
    scene_->SetMode(TlxSaveLoadScene::smSave);
    scene_->LoadScene();
    EXPECT_TRUE(SlotButtons()[4]->Enabled());
}

TEST_F(SaveLoadScreen, SavingOverASaveAsksFirst) {
    scene_->SetMode(TlxSaveLoadScene::smSave);
    scene_->SetSlotCaption(2, "Keep me");
    scene_->SetSlotTime(2, kMarch);
    scene_->LoadScene();
    const auto buttons = SlotButtons();
    // Slot 2 is taken, so the click opens the question as a child scene instead of choosing the
    // slot. No program is running here, so the test closes the child itself and looks at the
    // result after that.
    buttons[1]->Click();
    ASSERT_EQ(scene_->Child(), scene_->Confirm());
    EXPECT_EQ(cp1251::ToUtf8(scene_->Confirm()->Question()),
              "Записать поверх сохранения?\nKeep me (15 мар 2023, 09:05:07)");
    scene_->Confirm()->NoButton()->Click();
    scene_->CloseChild();
    EXPECT_EQ(scene_->ChosenSlot(), -1) << "the list stays, nothing chosen";
    buttons[1]->Click();
    scene_->Confirm()->YesButton()->Click();
    scene_->CloseChild();
    EXPECT_EQ(scene_->ChosenSlot(), 2);
    // An empty slot takes the save at once.
    scene_->UnloadScene();
    scene_->LoadScene();
    SlotButtons()[3]->Click();
    EXPECT_EQ(scene_->Child(), nullptr);
    EXPECT_EQ(scene_->ChosenSlot(), 4);
}

TEST_F(SaveLoadScreen, EachSaveShowsItsPictureAndAMissingOrDamagedOneAnEmptyFrame) {
    const test::ImageBytes png =
        test::MakePng(200, 150, std::vector<std::uint32_t>(200 * 150, 0xFFC02020));
    // The temporary stream closes at the end of the statement, so the picture is complete on disk
    // before LoadScene.
    std::ofstream(folder_ / "good.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder_ / "bad.png", std::ios::binary) << "not a picture";
    scene_->SetMode(TlxSaveLoadScene::smLoad);
    for (int slot : {1, 2, 3}) {
        scene_->SetSlotCaption(slot, "save");
        scene_->SetSlotTime(slot, kMarch);
    }
    scene_->SetSlotPicture(1, folder_ / "good.png");
    scene_->SetSlotPicture(2, folder_ / "bad.png");
    scene_->SetSlotPicture(3, folder_ / "missing.png");
    scene_->LoadScene();
    EXPECT_TRUE(scene_->HasPicture(1));
    EXPECT_FALSE(scene_->HasPicture(2));
    EXPECT_FALSE(scene_->HasPicture(3));
    // The picture follows the focus, and drawing an empty frame is fine.
    TmoxInputEvent key;
    key.Type = etKeyDown;
    key.Key = vk::Down;
    // Down moves from slot 1 to slot 2, whose file is no picture, so Render below has an empty
    // frame to draw.
    scene_->ProcessEvent(key);
    EXPECT_EQ(scene_->PreviewSlot(), 2);
    ASSERT_TRUE(gCore->Gfx_BeginScene());
    scene_->Render();
    gCore->EndScene();
}

// The host's slots fill the list: the quick slot and the continue point
// with the others, each with its picture's file.
TEST_F(SaveLoadScreen, TheHostsQuickSlotAndContinuePointAreLoadable) {
    host_.UseSaveStore(folder_ / "data");
    Start(":start\nn = n + 1\nbtn start, Again\nend\n");
    // n is 1 at the quick save, 2 at the continue point and 3 when the menu opens, so its value
    // after a load tells which save came back.
    ASSERT_TRUE(host_.QuickSave());
    ASSERT_TRUE(Choose("Again"));
    ASSERT_TRUE(host_.WriteContinue());
    ASSERT_TRUE(Choose("Again"));
    host_.OpenLoadMenu();
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::LoadSlot) << "the quick save is a save to choose";
    scene_->ShowSlots(host_);
    scene_->LoadScene();
    const auto buttons = SlotButtons();
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_EQ(Caption(buttons[7]).rfind("Быстрое сохранение (", 0), 0u);
    EXPECT_EQ(Caption(buttons[8]).rfind("Продолжение (", 0), 0u);
    buttons[8]->Click();
    scene_->UnloadScene();
    ASSERT_TRUE(scene_->Apply(host_));
    EXPECT_EQ(Var("n"), "2");
    host_.OpenLoadMenu();
    scene_->ShowSlots(host_);
    scene_->LoadScene();
    // Loading the continue point must leave the quick save as it was, so this second load gives n
    // = 1.
    SlotButtons()[7]->Click();
    scene_->UnloadScene();
    ASSERT_TRUE(scene_->Apply(host_));
    EXPECT_EQ(Var("n"), "1");
}

} // namespace
