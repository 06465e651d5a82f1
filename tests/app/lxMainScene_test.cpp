/*
 * Plays short quests through the main scene: a test starts a quest given as source text, feeds in
 * keys, mouse events and frames, then compares the pane's text, the menus, the child scenes and
 * the quest's variables. Text() closes each printed line with "|", so "a||b|" holds a blank line.
 * A frame takes a tenth of a second off a running wait, which is why frame counts stand for times.
 * Scenes opened over the main one are closed by the test itself with CloseChild, and a frame
 * follows before the result is read. Quest sources, saves, logs and settings live in folder_, so a
 * test can start a second session on what the first one left there.
 */
#include "app/lxConfirmScene.h"
#include "app/lxKeySheetScene.h"
#include "app/lxMainScene.h"
#include "app/lxSaveLoadScene.h"
#include "app/lxSettingsScene.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/fontTestData.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"
#include "gui/lxTheme.h"
#include "gui/moxFramedTextButton.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"
#include "mainSceneFixture.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using test::MainScene;

// --- The screen ------------------------------------------------------------------------

TEST_F(MainScene, BuildsTheScreenFromTheSkinsMainElement) {
    // The quest prints one line and ends, which is enough for the layout checks: the inventory
    // stays empty and no choices are made.
    Start(":start\npln Hello\nend\n");
    TlxTextPane* pane = scene_->Pane();
    EXPECT_EQ(pane->X(), 44);
    EXPECT_EQ(pane->Y(), 24);
    EXPECT_EQ(pane->Width(), 700);
    EXPECT_EQ(pane->Height(), 552);
    ASSERT_NE(scene_->SystemButton(), nullptr);
    ASSERT_NE(scene_->InventoryButton(), nullptr);
    EXPECT_FALSE(scene_->SystemButton()->CanFocus());
    EXPECT_FALSE(scene_->InventoryButton()->Enabled()) << "nothing in the inventory";
    // Both buttons sit in the upper right: menus open under their right edges.
    EXPECT_EQ(scene_->SystemMenuPlace().X, 790);
    EXPECT_EQ(scene_->SystemMenuPlace().Y, 60);
    EXPECT_EQ(scene_->SystemMenuPlace().Datum, maTR);
    EXPECT_EQ(scene_->InventoryMenuPlace().Y, 100);
    // Captions gives the texts in UTF-8 and a "-" for a separator, so this fixes the order and the
    // grouping of the items as well as their words.
    EXPECT_EQ(Captions(*scene_->SystemMenu()),
              (std::vector<std::string>{"Назад", "Начать игру заново", "Загрузить сохранение", "-",
                                        "Настройки", "Начать запись лога", "Играть без звука", "-",
                                        "Выход"}));
    EXPECT_TRUE(scene_->SystemItems().Mute->Checkable());
    EXPECT_EQ(scene_->GUI()->Focused(), pane);
    EXPECT_THAT(scene_->PaneLines(), ElementsAre("Hello"));
    EXPECT_EQ(world_->Title, "quest.qst");
}

TEST_F(MainScene, WithoutAMainElementThePaneAndMenusTakeTheirDefaults) {
    auto bare = TlxSkin::Parse("<skin/>", "skin.xml", false);
    ASSERT_NE(bare, nullptr);
    Start(":start\npln Hello\nend\n", true, bare.get());
    // On an 800 by 600 screen these defaults leave equal margins: 20 + 760 + 20 across and 10 +
    // 580 + 10 down. The menus below hang 5 pixels from either side, at 5 and 795.
    EXPECT_EQ(scene_->Pane()->X(), 20);
    EXPECT_EQ(scene_->Pane()->Y(), 10);
    EXPECT_EQ(scene_->Pane()->Width(), 760);
    EXPECT_EQ(scene_->Pane()->Height(), 580);
    EXPECT_EQ(scene_->SystemButton(), nullptr);
    EXPECT_EQ(scene_->SystemMenuPlace().X, 5);
    EXPECT_EQ(scene_->SystemMenuPlace().Datum, maTL);
    EXPECT_EQ(scene_->InventoryMenuPlace().X, 795);
    EXPECT_EQ(scene_->InventoryMenuPlace().Datum, maTR);
    // The reload item stands first in debug mode, which the second argument of Start turns on;
    // without it the list begins with "Назад".
    EXPECT_EQ(Captions(*scene_->SystemMenu()).front(), "Перезагрузить QST-файл") << "debug mode";
}

// --- Choices, links and echoes ----------------------------------------------------------

TEST_F(MainScene, ChoiceButtonsEchoTheirCaptionAndPhantomsDoNothing) {
    // There is no label "nowhere", so that button is a phantom. In :quiet the variable
    // hide_btn_echo is set after the click on "Quietly" was echoed, so it first affects the click
    // on "Again".
    Start(":start\npln In the hall.\nbtn room, Go in\nbtn nowhere, Lost\nend\n"
          ":room\npln In the room.\nbtn quiet, Quietly\nend\n"
          ":quiet\nhide_btn_echo = 1\nbtn quiet2, Again\nend\n"
          ":quiet2\npln shh #%last_btn_caption$\nend\n");
    ASSERT_EQ(scene_->Pane()->ButtonCount(), 2);
    EXPECT_THAT(scene_->Pane()->Button(2)->Caption(), HasSubstr(" //phantom"));
    // Choices count from 1, and a number past the last one gives an empty optional rather than an
    // empty rectangle.
    EXPECT_FALSE(scene_->ChoiceButtonRect(3).has_value());

    ClickChoice(2);
    EXPECT_EQ(Text(), "In the hall.|") << "a phantom leads nowhere";
    ClickChoice(1);
    // The echo stands between blank lines.
    EXPECT_EQ(Text(), "In the hall.||[Go in]||In the room.|");
    // The choices of the place just left are gone, so number 1 is now "Quietly", and after that
    // click it is "Again".
    ClickChoice(1);
    ClickChoice(1);
    EXPECT_THAT(Text(), HasSubstr("|[Quietly]|"));
    EXPECT_THAT(Text(), Not(HasSubstr("[Again]"))) << "hide_btn_echo";
    // Hiding the echo does not stop the caption from being recorded: last_btn_caption still holds
    // "Again".
    EXPECT_THAT(Text(), HasSubstr("shh Again|"));
}

TEST_F(MainScene, ALinkClickedWithTheMouseRunsItsTargetWithTheLinksEcho) {
    // In a link the text before the bar is shown and echoed, and the part after it is the label to
    // run.
    Start(":start\npln See [[the door|door]].\nend\n:door\npln Oak.\nend\n");
    TlxTextPane* pane = scene_->Pane();
    Frames(1);
    // The test reads the link rectangles directly, so it has the cache built before looking at it.
    pane->Root().BuildLinkCache();
    ASSERT_FALSE(pane->Root().LinkCache().empty());
    TmoxRect rect = pane->Root().LinkCache().front().Rect;
    // Link rectangles count from the pane's text root, while mouse events use screen positions, so
    // the pane's corner is added.
    rect.X1 += pane->X();
    rect.X2 += pane->X();
    rect.Y1 += pane->Y();
    rect.Y2 += pane->Y();
    ClickAt(rect);
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("|[the door]||Oak.|"));
}

TEST_F(MainScene, AMenuButtonOpensItsActionMenuAndEchoesThePath) {
    // The % before a target makes the choice open a menu of that label's buttons. :sky has it too
    // and so becomes a submenu within the menu of :look.
    Start(":start\nbtn %look, Look\nend\n"
          ":look\nbtn !door, Door\nbtn %sky, Sky\nend\n"
          ":sky\nbtn sun, Sun\nend\n"
          ":sun\npln sunny\nend\n");
    ClickChoice(1);
    TmoxMenu* menu = scene_->ActionMenu();
    ASSERT_TRUE(menu->Visible());
    EXPECT_THAT(Captions(*menu), ElementsAre("Door", "Sky"));
    // Menu paths count from 0, unlike choices: entry 1 is "Sky", and entry 0 inside it is "Sun".
    Choose(*menu, {1, 0});
    EXPECT_FALSE(menu->Visible());
    EXPECT_THAT(Text(), HasSubstr("|[Look -> Sky -> Sun]||sunny|"));
}

TEST_F(MainScene, TheInventoryMenuFollowsTheItemsAndInventoryEnabled) {
    // The lamp is carried from the start, so the button can be disabled here only through
    // inventory_enabled. The label use_Lamp_Light supplies the entry "Light" under "Lamp".
    Start(":start\ninv+ Lamp\ninventory_enabled = 0\nbtn on, On\nend\n"
          ":on\ninventory_enabled = 1\nend\n"
          ":use_Lamp_Light\npln lit\nend\n");
    EXPECT_FALSE(scene_->InventoryButton()->Enabled()) << "inventory_enabled 0";
    // The shortcut has to obey inventory_enabled as the button does, or the menu could be opened
    // around it.
    Key('I', 'i');
    EXPECT_FALSE(scene_->InventoryMenu()->Visible());
    ClickChoice(1);
    EXPECT_TRUE(scene_->InventoryButton()->Enabled());
    Key('I', 'i');
    Frames(1);
    TmoxMenu* menu = scene_->InventoryMenu();
    ASSERT_TRUE(menu->Visible());
    EXPECT_THAT(Captions(*menu), ElementsAre("Lamp"));
    Choose(*menu, {0, 0});
    EXPECT_THAT(Text(), HasSubstr("|[Lamp -> Light]||lit|"));
}

TEST_F(MainScene, ADecoratorClickRunsItsTargetWithoutAnEcho) {
    Start(":start\npln Here.\ndecoradd area(300, 300, -1) clickarea 100, 100, \"room\"\nend\n"
          ":room\npln In the room.\nend\n");
    // The click area covers 300 to 400 both ways, so 350, 350 is its middle. The pointer is moved
    // there before the press, as a real mouse would be.
    Mouse(etMouseMove, 350, 350);
    Mouse(etButtonDown, 350, 350);
    Mouse(etButtonUp, 350, 350);
    Frames(1);
    // A clicked choice would have put a caption in brackets between blank lines; here the new text
    // follows directly.
    EXPECT_EQ(Text(), "Here.|In the room.|");
}

// --- Waits --------------------------------------------------------------------------------

TEST_F(MainScene, TypedInputEndsWithEnter) {
    Start(":start\nname = \"\"\ninput name\npln Hi #%name$!\nend\n");
    Frames(1);
    ASSERT_EQ(scene_->Pane()->State(), psInput);
    // A typed letter has two parts: the key code, which is the capital letter, and the character,
    // which keeps its case. The name must come out as "Ann", so the character is what INPUT takes.
    for (char c : std::string("Ann"))
        Key(std::toupper(c), c);
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_EQ(Var("name"), "Ann");
    EXPECT_THAT(Text(), HasSubstr("Hi Ann!|"));
}

TEST_F(MainScene, AnyKeyTakesCharactersScanCodesMouseButtonsAndTimesOut) {
    // The four waits end in four different ways, and k shows how each was answered. The first has
    // a limit of 2000 milliseconds; the others wait without one.
    Start(":start\nanykey k, 2000\npln first #k$\nanykey k\npln second #k$ #is_syskey$\n"
          "anykey k\npln third #k$\nanykey k\npln fourth #k$\nend\n");
    Frames(1);
    ASSERT_TRUE(scene_->WaitTimer().has_value());
    // The timer counts in seconds: 2000 milliseconds become 2.0, and the one frame run so far has
    // taken 0.1.
    EXPECT_FLOAT_EQ(*scene_->WaitTimer(), 2.0f - 0.1f);
    Key(vk::Shift);
    EXPECT_THAT(Text(), Not(HasSubstr("first"))) << "a lone modifier keeps waiting";
    // Twenty frames are 2 seconds, more than the 1.9 left, so the wait ends by itself and k is 0.
    Frames(20);
    EXPECT_THAT(Text(), HasSubstr("first 0|")) << "the time limit ran out";
    // An arrow key has no character, so k gets the scan code, 0x4B = 75, and is_syskey is 1 to
    // tell it from a character with the same number.
    Key(vk::Left, 0, 0x4B);
    EXPECT_THAT(Text(), HasSubstr("second 75 1|"));
    // A key with a character gives the character's code, so a small "a" is 97 and not the key code
    // of the capital.
    Key('A', 'a');
    EXPECT_THAT(Text(), HasSubstr("third 97|"));
    // Mouse buttons are numbered from 256, above the one-byte character codes: the left gives 256
    // and the right 257. The press is enough; no release is needed.
    Mouse(etButtonDown, 300, 300, mbRight);
    EXPECT_THAT(Text(), HasSubstr("fourth 257|"));
}

TEST_F(MainScene, APauseRunsOnWithItsIndicatorAndButtonsStayUsable) {
    // The pause is 3 seconds, or 30 frames. The test looks after 1 frame, after 26 and after 31,
    // which is just past the end.
    Start(":start\npln before\nbtn room, Leave\npause 3000\npln after\nend\n"
          ":room\npln in room\nend\n");
    Frames(1);
    EXPECT_EQ(scene_->Indicator().Kind(), TlxWaitIndicator::ikTimer);
    EXPECT_FALSE(scene_->Indicator().Shown()) << "after a delay";
    Frames(25);
    EXPECT_TRUE(scene_->Indicator().Shown());
    // The indicator's opacity is held to a range and not to one value, so the check does not
    // depend on the exact frame.
    EXPECT_GE(scene_->Indicator().Alpha(), 10);
    EXPECT_LE(scene_->Indicator().Alpha(), 50);
    Frames(5);
    EXPECT_THAT(Text(), HasSubstr("after|"));
    EXPECT_EQ(scene_->Indicator().Kind(), TlxWaitIndicator::ikNone);
}

TEST_F(MainScene, PauseZeroGoesOnAtOnce) {
    Start(":start\npause 0\npln after\nend\n");
    // No time has to pass for a zero pause; the two frames merely give the scene a chance to go
    // on.
    Frames(2);
    EXPECT_THAT(Text(), HasSubstr("after|"));
}

// --- The system menu and shortcuts -----------------------------------------------------

TEST_F(MainScene, EscapeOpensTheSystemMenuWithLoadOnlyWhenASaveExists) {
    // SAVE without a caption writes its file without showing the slots, so one click is enough to
    // make a save exist.
    Start(":start\nbtn s, Save\nend\n:s\nsave\nend\n");
    Key(vk::Escape);
    Frames(1);
    ASSERT_TRUE(scene_->SystemMenu()->Visible());
    EXPECT_TRUE(scene_->SystemItems().Restart->Enabled());
    EXPECT_FALSE(scene_->SystemItems().Load->Enabled()) << "no save yet";
    // The menu has to be closed first: a click on the text while it is open would close the menu
    // and not choose.
    scene_->SystemMenu()->Close(true);
    Frames(1);
    ClickChoice(1);
    Key(vk::Escape);
    Frames(1);
    ASSERT_TRUE(scene_->SystemMenu()->Visible());
    EXPECT_TRUE(scene_->SystemItems().Load->Enabled());
}

TEST_F(MainScene, SaveToASlotAndLoadItBackShowsTheSameText) {
    // n tells the two states apart: it is 1 when the slot is written and 2 after "More", so
    // finding 1 at the end proves that the state was loaded.
    Start(":start\nn = 1\npln First.\nbtn s, Save\nbtn more, More\nend\n"
          ":s\nsave \"Mine\"\npln saved\nbtn more, More\nend\n"
          ":more\nn = 2\npln More.\nbtn ld, Load\nend\n"
          ":ld\nload\nend\n");
    ClickChoice(1);
    Frames(1);
    TlxSaveLoadScene* slots = scene_->SaveLoadScene();
    ASSERT_EQ(scene_->Child(), slots) << "SAVE with a caption shows the slots";
    EXPECT_EQ(slots->Mode(), TlxSaveLoadScene::smSave);
    // Slot 3: the fourth control after the back button (slots 1 to 7 in save mode).
    auto* slot3 = dynamic_cast<TmoxCustomButton*>(slots->GUI()->Control(3));
    ASSERT_NE(slot3, nullptr);
    // The tag carries the slot's number, which also appears in the file name below: slot 3 is
    // quest.s03.
    EXPECT_EQ(slot3->Tag(), 3);
    slot3->Click();
    // The quest stands at SAVE while the list is open. Closing the list and running a frame lets
    // it go on and print "saved".
    scene_->CloseChild();
    Frames(1);
    const std::string saved_text = Text();
    EXPECT_THAT(saved_text, HasSubstr("|[Save]||saved|"));
    EXPECT_EQ(Num("save_success"), 1);
    ASSERT_TRUE(std::filesystem::exists(folder_ / "quest.s03"));

    // The choices now come from :s, so number 1 is "More"; the next click, on number 1 again, is
    // "Load" from :more.
    ClickChoice(1);
    EXPECT_EQ(Num("n"), 2);
    ClickChoice(1);
    Frames(1);
    // The same scene object serves for saving and for loading, with its mode changed.
    ASSERT_EQ(scene_->Child(), slots);
    EXPECT_EQ(slots->Mode(), TlxSaveLoadScene::smLoad);
    // The control is fetched again rather than reusing slot3, since the list has been opened anew
    // in another mode.
    auto* load3 = dynamic_cast<TmoxCustomButton*>(slots->GUI()->Control(3));
    ASSERT_NE(load3, nullptr);
    ASSERT_EQ(load3->Tag(), 3);
    load3->Click();
    scene_->CloseChild();
    Frames(1);
    EXPECT_EQ(Num("n"), 1);
    // The restored text includes "saved", the line printed after the SAVE statement, and has lost
    // everything that "More" added.
    EXPECT_EQ(Text(), saved_text);
}

TEST_F(MainScene, ADamagedSaveIsReportedAndTheGameGoesOn) {
    Start(":start\npln Here.\nbtn ld, Load\nend\n:ld\nload\nend\n");
    // The file is there but is no valid save. The failure must end as a line in the pane, leaving
    // the scene able to take keys.
    Write("quest.sav", "LUMXSF garbage");
    ClickChoice(1);
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("Файл сохранения испорчен"));
    Key(vk::Escape);
    Frames(1);
    EXPECT_TRUE(scene_->SystemMenu()->Visible()) << "the window still answers";
}

TEST_F(MainScene, AQuestThatNeverWaitsIsStoppedWithAMessage) {
    // The scene is put together by hand here because the statement limit has to be set between its
    // creation and the first run of the quest.
    Write("quest.qst", ":start\n:loop\ngoto loop\n");
    TlxQuestLaunch launch;
    // The launch takes its path in CP1251, so the UTF-8 path of the test folder is converted
    // first.
    launch.QuestFile = cp1251::PathFromUtf8((folder_ / "quest.qst").string());
    scene_ = std::make_unique<TlxMainScene>(*app_, *skin_, defaults_, launch);
    // This must come before LoadScene, which already runs the quest and does not return from an
    // endless loop until the limit stops it. A small limit keeps the test quick.
    scene_->SetStatementLimit(10000);
    scene_->LoadScene();
    EXPECT_THAT(Text(), HasSubstr("Квест выполнил больше 10000 операторов без остановки."));
    Key(vk::Escape);
    Frames(1);
    EXPECT_TRUE(scene_->SystemMenu()->Visible()) << "the window still answers";
}

TEST_F(MainScene, QuestErrorsShowOnlyInDebugMode) {
    // The unknown word stands on the second line of the source, the number that the debug message
    // gives. In both modes the quest passes over it and prints "after".
    const char* quest = ":start\nfrobnicate\npln after\nend\n";
    Start(quest);
    EXPECT_EQ(Text(), "after|");
    // The old scene is disposed of before the fixture starts another in its place.
    scene_->Dispose();
    Start(quest, true);
    EXPECT_THAT(
        Text(),
        HasSubstr("ОШИБКА: \"Неизвестный оператор: \"frobnicate\"\" в quest.qst строка 2|"));
    EXPECT_THAT(Text(), HasSubstr("after|"));
    // A fault that leaves the interpreter shows in every mode; the quest waits.
    scene_->Dispose();
    Start(":start\nx = 1/0\npln never\nend\n");
    EXPECT_THAT(Text(), HasSubstr("Деление на ноль"));
    // Unlike an unknown statement, a division by zero stops the run, so the line after it is not
    // printed.
    EXPECT_THAT(Text(), Not(HasSubstr("never")));
}

TEST_F(MainScene, CtrlCCopiesTheTextAndAltEnterSwitchesTheScreen) {
    Start(":start\npln Привет\nend\n");
    Frames(1);
    Key('C', 0, 0, efCtrl);
    // The game's text is CP1251 inside; the clipboard must receive UTF-8, or the Russian word
    // would not match.
    EXPECT_THAT(world_->Clipboard, HasSubstr("Привет"));
    // Enter comes with its usual character, so Alt is what makes this a screen switch and not an
    // answer to the quest.
    Key(vk::Return, '\r', 0, efAlt);
    EXPECT_FALSE(gCore->Windowed());
}

TEST_F(MainScene, TheLogFileTakesEverythingPrintedWhileItRuns) {
    Start(":start\npln one\nbtn next, Next\nend\n:next\npln two\nend\n");
    // One call starts the log and the next one stops it; the menu item's caption always names what
    // the next call will do.
    scene_->ToggleLog();
    EXPECT_EQ(cp1251::ToUtf8(scene_->SystemItems().Log->Caption()), "Остановить запись лога");
    EXPECT_THAT(Text(), HasSubstr("[Запись лога в файл quest.000.log]"));
    ClickChoice(1);
    scene_->ToggleLog();
    EXPECT_EQ(cp1251::ToUtf8(scene_->SystemItems().Log->Caption()), "Начать запись лога");
    const std::string log = test::ReadFileText(folder_ / "quest.000.log");
    EXPECT_THAT(log, HasSubstr("[Next]"));
    EXPECT_THAT(log, HasSubstr("two"));
    // "one" was printed before the log began, and text already on the screen is not written to the
    // file.
    EXPECT_THAT(log, Not(HasSubstr("one")));
    EXPECT_THAT(log, Not(HasSubstr("остановлена")));
}

TEST_F(MainScene, ReloadKeepsTheVariablesAndTakesTheNewSource) {
    // The tail is shared so that the two versions of the source differ in a single word, "old"
    // against "new", in :room.
    const std::string rest = "btn room, Go\nend\n:a\nn = 7\nbtn room, Go\nend\n";
    Start(":start\nn = 1\nbtn a, A\nend\n:room\npln old #n$\nend\n" + rest, true);
    // This sets n to 7. Had the reload started the quest from the beginning, n would be 1 again.
    ClickChoice(1);
    Write("quest.qst", ":start\nn = 1\nbtn a, A\nend\n:room\npln new #n$\nend\n" + rest);
    Key('R', 0, 0, efCtrl);
    Frames(1);
    EXPECT_EQ(Num("n"), 7) << "the variables stay";
    // No file of this name may remain in the quest's folder once the reload is done.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "$$LUMX_DEBUG$$"));
    // Choice 1 is still "Go" from :a, since the reload keeps the place as well; at :start it would
    // be "A". The click then runs the new text with the old value.
    ClickChoice(1);
    EXPECT_THAT(Text(), HasSubstr("new 7|"));
}

// --- Keyboard play and the reader's settings ------------------------------------------

// Closing a menu over the text with a click chose the choice under it.
TEST_F(MainScene, AClickAwayFromAnOpenMenuOnlyClosesIt) {
    Start(":start\npln Here.\nbtn room, Go in\nend\n:room\npln In the room.\nend\n");
    Key(vk::Escape);
    Frames(1);
    ASSERT_TRUE(scene_->SystemMenu()->Visible());
    ClickChoice(1);
    EXPECT_FALSE(scene_->SystemMenu()->Visible());
    EXPECT_EQ(Text(), "Here.|") << "the click only closed the menu";
    ClickChoice(1);
    EXPECT_THAT(Text(), HasSubstr("In the room."));
}

TEST_F(MainScene, DigitKeysChooseTheChoicesUnlessTextIsTyped) {
    Start(":start\nbtn a, First\nbtn b, Second\nend\n"
          ":a\npln went a\nend\n"
          ":b\nname = \"\"\ninput name\npln name #%name$\nbtn a, First\nend\n");
    // A digit picks the choice of that number, so 2 is "Second" and needs no Enter.
    Key('2', '2');
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("[Second]"));
    ASSERT_EQ(scene_->Pane()->State(), psInput);
    // The quest now waits for a line of text, so the same kind of key goes into the answer and
    // Enter is needed to finish it.
    Key('1', '1');
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("name 1|")) << "typed, not chosen";
    // Digits of the number pad have key codes of their own, counted from Numpad0, and choose as
    // well.
    Key(vk::Numpad0 + 1, '1');
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("went a|"));
}

// Tab walks the links and the choices, then the active decorators, and
// round again; Enter acts on what the ring is on.
TEST_F(MainScene, TabAndEnterPlayLinksChoicesAndDecorators) {
    Start(":start\npln Go [[north|n]].\nbtn s, South\n"
          "decoradd area(300, 300, -1) clickarea 100, 100, \"e\"\n"
          "decoradd late(10, 500, -1) clickarea 10, 10, \"e\"\nend\n"
          ":n\npln went north\nend\n:s\npln went south\nend\n:e\npln went east\nend\n");
    TlxTextPane* pane = scene_->Pane();
    const auto tab = [&](int flags = 0) { Key(vk::Tab, 0, 0, flags); };
    tab();
    // The pane counts its links and choices together from 1, and 0 means that the focus is not in
    // the pane. At most one of FocusIndex and FocusedDecorator is set at a time.
    EXPECT_EQ(pane->FocusIndex(), 1) << "the link";
    tab();
    EXPECT_EQ(pane->FocusIndex(), 2) << "the choice";
    tab();
    EXPECT_EQ(pane->FocusIndex(), 0);
    EXPECT_EQ(scene_->FocusedDecorator(), "area") << "then the decorators, top first";
    tab();
    EXPECT_EQ(scene_->FocusedDecorator(), "late");
    tab();
    EXPECT_EQ(scene_->FocusedDecorator(), "");
    EXPECT_EQ(pane->FocusIndex(), 1) << "round again";
    tab(efShift);
    EXPECT_EQ(scene_->FocusedDecorator(), "late") << "Shift+Tab goes back";
    // This goes from "late" back to "area". Escape then opens the menu, and the Tab that closes it
    // must leave the focus on "area" and not move it on.
    tab(efShift);
    Key(vk::Escape);
    ASSERT_TRUE(scene_->SystemMenu()->Visible());
    tab();
    EXPECT_FALSE(scene_->SystemMenu()->Visible()) << "Tab closes an open menu first";
    EXPECT_EQ(scene_->FocusedDecorator(), "area");
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("went east|"));
    EXPECT_EQ(scene_->FocusedDecorator(), "") << "the quest ran: the focus starts afresh";
}

TEST_F(MainScene, F1ShowsTheKeysAndCtrlCommaTheSettings) {
    Start(":start\npln Here.\nend\n");
    Key(vk::F1);
    ASSERT_EQ(scene_->Child(), scene_->KeySheet());
    std::vector<std::string> keys;
    // The sheet keeps its lines in CP1251, so the keys are converted before they are compared with
    // the literals below.
    for (const auto& [key, help] : scene_->KeySheet()->Lines())
        keys.push_back(cp1251::ToUtf8(key));
    for (const char* key : {"F1", "Ctrl+,", "Tab, Shift+Tab", "Esc", "I", "1–9, 0"})
        EXPECT_THAT(keys, testing::Contains(std::string(key)));
    scene_->CloseChild();
    // 0xBC is the key code of the comma; the key is sent without a character, as the other Ctrl
    // shortcuts are.
    Key(0xBC, 0, 0, efCtrl);
    EXPECT_EQ(scene_->Child(), scene_->SettingsScene());
    scene_->CloseChild();
    scene_->SystemItems().Settings->Click();
    // The click on a menu item leaves its action pending, and the settings appear once that is
    // run.
    scene_->RunPending();
    EXPECT_EQ(scene_->Child(), scene_->SettingsScene()) << "and from the system menu";
}

// The settings screen changes the scene at once and keeps the file.
TEST_F(MainScene, SettingsTakeEffectAndAreKept) {
    // The store is set before Start so that the scene works with this file and not with whatever
    // the fixture had.
    store_ = std::make_unique<TlxSettingsStore>(folder_ / "cfg" / "settings.ini");
    std::string long_text;
    // Twelve times 30 characters give 360, far more than fits on a line, so a change of the line
    // spacing shows in the height of the text.
    for (int i = 0; i < 12; ++i)
        long_text += "Here is some text that wraps. ";
    Start(":start\npln " + long_text + "\nbtn a, Go\nend\n");
    TlxTextPane* pane = scene_->Pane();
    const float height = pane->Root().Height();
    const TmoxColor skin_ground = scene_->Look().BgColor;
    Key(0xBC, 0, 0, efCtrl);
    TlxSettingsScene* settings = scene_->SettingsScene();
    ASSERT_EQ(scene_->Child(), settings);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "cfg" / "settings.ini"))
        << "nothing is written before a change";
    // The first number is the row and the second the steps to take in it. These calls depend on
    // the order of the rows and of the values in them.
    settings->StepRow(1, 3); // the theme: dark
    EXPECT_EQ(scene_->ReaderSettings().Theme, tkDark);
    EXPECT_EQ(scene_->Look().BgColor, ThemeOf(tkDark)->Background);
    EXPECT_NE(scene_->Look().BgColor, skin_ground);
    EXPECT_EQ(scene_->SystemMenu()->Style(), ThemeOf(tkDark)->Menu);
    EXPECT_EQ(pane->FocusRingColor(), ThemeOf(tkDark)->FocusRing);
    settings->StepRow(2, 4); // line spacing 200 %
    EXPECT_GT(pane->Root().Height(), height) << "the text was laid out again";
    settings->StepRow(3, 3); // instant scrolling
    // Instant scrolling is simply a very high speed, at least 1048576, so code that reads the
    // speed needs no special case.
    EXPECT_GE(pane->AutoScrollSpeed(), 1 << 20);
    // From the keyboard: Down to the music row, Right and Left change it.
    const auto press = [&](int key) {
        // The event goes straight to the settings scene, which empties it to show that it has been
        // dealt with; otherwise it could reach the scene below.
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Key = key;
        settings->ProcessEvent(event);
        EXPECT_TRUE(event.IsEmpty()) << "the panel keeps every event";
    };
    // The selection starts at row 0, and StepRow above has not moved it, so four presses of Down
    // reach row 4.
    for (int i = 0; i < 4; ++i)
        press(vk::Down);
    // Two steps down and one up end at 90, which fits a start at 100 and steps of 10: 90, 80, 90.
    press(vk::Left);
    press(vk::Left);
    press(vk::Right);
    EXPECT_EQ(settings->SelectedRow(), 4);
    EXPECT_EQ(scene_->ReaderSettings().MusicVolume, 90);
    scene_->CloseChild();
    const std::string file = test::ReadFileText(folder_ / "cfg" / "settings.ini");
    EXPECT_THAT(file, HasSubstr("theme = dark\n"));
    EXPECT_THAT(file, HasSubstr("line_spacing = 200\n"));
    EXPECT_THAT(file, HasSubstr("scroll_speed = instant\n"));
    EXPECT_THAT(file, HasSubstr("music_volume = 90\n"));
    // The next run starts with them.
    scene_->Dispose();
    // A new store on the same file proves that the theme comes from the disk and not from memory
    // left by the first scene.
    store_ = std::make_unique<TlxSettingsStore>(folder_ / "cfg" / "settings.ini");
    Start(":start\npln Again.\nend\n");
    EXPECT_EQ(scene_->Look().BgColor, ThemeOf(tkDark)->Background);
}

TEST_F(MainScene, ThePointerIsAHandOverLinksAndActiveDecorators) {
    Start(":start\npln See [[the door|door]].\n"
          "decoradd area(300, 300, -1) clickarea 100, 100, \"door\"\nend\n:door\npln Oak.\nend\n");
    TlxTextPane* pane = scene_->Pane();
    Frames(1);
    pane->Root().BuildLinkCache();
    ASSERT_FALSE(pane->Root().LinkCache().empty());
    const TmoxRect link = pane->Root().LinkCache().front().Rect;
    // The middle of the link, moved by the pane's corner to get a screen position.
    Mouse(etMouseMove, pane->X() + (link.X1 + link.X2) / 2, pane->Y() + (link.Y1 + link.Y2) / 2);
    // The shape is checked after a frame, since the move alone need not have updated it.
    Frames(1);
    EXPECT_EQ(gCore->CursorShape(), TmoxCursorShape::Hand);
    // This point lies outside the decorator's square of 300 to 400 and away from the link, so the
    // arrow must come back.
    Mouse(etMouseMove, 600, 150);
    Frames(1);
    EXPECT_EQ(gCore->CursorShape(), TmoxCursorShape::Arrow);
    Mouse(etMouseMove, 350, 350);
    Frames(1);
    EXPECT_EQ(gCore->CursorShape(), TmoxCursorShape::Hand) << "over the click area";
}

} // namespace

namespace {

TEST_F(MainScene, CtrlRInAPackedQuestIsRefused) {
    // No packed quest is needed: Ctrl+R is refused on the strength of the Packed flag, even when
    // the quest was not found. Debug is set so that the refusal cannot be put down to the mode.
    TlxQuestLaunch launch;
    launch.QuestFile = "missing.qst";
    launch.Packed = true;
    launch.Debug = true;
    scene_ = std::make_unique<TlxMainScene>(*app_, *skin_, defaults_, launch);
    scene_->SetSaveFolder(folder_);
    scene_->LoadScene();
    EXPECT_THAT(Text(), HasSubstr("Файл missing.qst не найден"));
    Key('R', 0, 0, efCtrl);
    EXPECT_THAT(Text(), HasSubstr("Ctrl+R не поддерживается в QSZ"));
}

// --- Continue, quick saves, undo ----------------------------------------------------------

TEST_F(MainScene, TheNextSessionGoesOnWhereThisOneStoppedUnlessStartedAfresh) {
    // An unset n counts as 0, so n is the number of passes through :start: 1 at the first stop and
    // 2 after one click.
    Start(":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n");
    Frames(1);
    ClickChoice(1);
    Frames(5);
    const std::string text = Text();
    ASSERT_THAT(text, HasSubstr("n=2|"));
    Launch();
    Frames(5);
    EXPECT_EQ(Text(), text);
    // A fresh start would give 1 and another pass through :start would give 3, so 2 shows that the
    // state was restored and nothing was run again.
    EXPECT_EQ(Num("n"), 2);
    EXPECT_THAT(Notices(), ElementsAre(HasSubstr("продолжена")));
    ASSERT_TRUE(scene_->ChoiceButtonRect(1).has_value()) << "its buttons work";
    ClickChoice(1);
    EXPECT_EQ(Num("n"), 3);
    // The third argument asks for a new game, so the stored session is left aside and the count
    // begins again.
    Launch(false, nullptr, true);
    EXPECT_EQ(Num("n"), 1) << "--new";
}

TEST_F(MainScene, UndoAndRedoByKeysAndTheBackItem) {
    Start(":start\npln Here.\nbtn next, Go\nend\n"
          ":next\npln There.\nname = \"\"\ninput name\npln Hi #%name$\nbtn start, Back\nend\n");
    Frames(2);
    const std::string before = Text();
    ClickChoice(1);
    Frames(2);
    ASSERT_EQ(scene_->Pane()->State(), psInput);
    const std::string after = Text();
    // Backspace types at an INPUT.
    Key('A', 'a');
    Key(vk::Back);
    // Backspace has a double use: here it must edit the answer, and the quest has to stay at the
    // same wait. Ctrl+Z has no such double use and goes back even from an INPUT.
    EXPECT_EQ(scene_->Host()->Wait().Kind, TlxWaitKind::Input);
    Key('Z', 0, 0, efCtrl);
    Frames(1);
    EXPECT_EQ(Text(), before);
    Key('Y', 0, 0, efCtrl);
    Frames(1);
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(scene_->Pane()->State(), psInput);
    // This returns to the first stop without a notice. The next Ctrl+Z finds nothing earlier and
    // says so.
    Key('Z', 0, 0, efCtrl);
    Frames(1);
    EXPECT_TRUE(Notices().empty());
    Key('Z', 0, 0, efCtrl);
    EXPECT_THAT(Notices(), ElementsAre("Назад некуда"));
    // At a choice Backspace goes back, and so does "Назад".
    ClickChoice(1);
    Frames(2);
    Key('B', 'b');
    Key(vk::Return, '\r');
    Frames(2);
    ASSERT_THAT(Text(), HasSubstr("Hi b|"));
    Key(vk::Back);
    Frames(1);
    // One step back leads to the last place where the quest waited, the INPUT, and not to the
    // choice before it.
    EXPECT_EQ(Text(), after);
    scene_->OpenSystemMenu();
    Frames(1);
    ASSERT_NE(scene_->SystemItems().Undo, nullptr);
    EXPECT_EQ(cp1251::ToUtf8(scene_->SystemItems().Undo->Caption()), "Назад");
    ASSERT_TRUE(scene_->SystemItems().Undo->Enabled());
    scene_->SystemItems().Undo->Click();
    scene_->RunPending();
    Frames(1);
    EXPECT_EQ(Text(), before);
}

TEST_F(MainScene, AQuestWithoutUndoHasNoBackItemAndTheKeysDoNothing) {
    // The manifest is written before Start, because the scene must know when it is set up whether
    // to offer undo.
    Write("manifest.json", R"({"lumbrix_undo": false})");
    Start(":start\nn = n + 1\nbtn start, Again\nend\n");
    Frames(1);
    ClickChoice(1);
    // The item is left out altogether, not disabled, so the pointer is null and has to be checked
    // before use.
    EXPECT_EQ(scene_->SystemItems().Undo, nullptr);
    Key('Z', 0, 0, efCtrl);
    Key(vk::Back);
    Frames(1);
    EXPECT_EQ(Num("n"), 2);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(MainScene, F5AndF9SaveAndLoadTheQuickSlotWithNotices) {
    Start(":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n");
    Frames(1);
    Key(vk::F9);
    EXPECT_THAT(Notices(), ElementsAre("Быстрого сохранения нет"));
    Key(vk::F5);
    // The newest notice is last; the one about the missing save may still be in the list.
    EXPECT_EQ(Notices().back(), "Быстрое сохранение записано");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "quest.quick"));
    ClickChoice(1);
    ClickChoice(1);
    // n was 1 at the quick save and two clicks made it 3, so 1 after F9 can come only from the
    // file.
    EXPECT_EQ(Num("n"), 3);
    Key(vk::F9);
    EXPECT_EQ(Num("n"), 1);
    EXPECT_EQ(Notices().back(), "Загружено быстрое сохранение");
    // Notices go after a while.
    Frames(120);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(MainScene, RestartAsksFirst) {
    Start(":start\nn = n + 1\nbtn start, Again\nend\n");
    Frames(1);
    ClickChoice(1);
    // The helper returns nothing because ASSERT_EQ needs a void function. It leaves the
    // confirmation open for the caller to answer.
    const auto ask = [&] {
        Key(vk::Escape);
        Frames(1);
        scene_->SystemItems().Restart->Click();
        scene_->RunPending();
        ASSERT_EQ(scene_->Child(), scene_->ConfirmScene());
        // rfind with position 0 tests for a beginning, so the question may go on with further
        // text. The literal is CP1251, like the question itself.
        EXPECT_EQ(scene_->ConfirmScene()->Question().rfind("Начать игру заново?"_cp, 0), 0u);
    };
    ask();
    scene_->ConfirmScene()->NoButton()->Click();
    scene_->CloseChild();
    Frames(1);
    EXPECT_EQ(Num("n"), 2) << "no";
    ask();
    scene_->ConfirmScene()->YesButton()->Click();
    scene_->CloseChild();
    Frames(1);
    EXPECT_EQ(Num("n"), 1) << "yes";
}

TEST_F(MainScene, GoingBackFromTheSlotListKeepsTypedTextAndTimers) {
    Start(":start\nname = \"\"\ninput name\npln Hi #name$\npause 3000\npln late\nend\n");
    Frames(1);
    // "An" is typed before the list opens and the last letter after it closes, so "Ann" proves
    // that the half-finished answer was kept.
    Key('A', 'A');
    Key('N', 'n');
    scene_->OpenLoad();
    Frames(1);
    ASSERT_EQ(scene_->Child(), scene_->SaveLoadScene());
    scene_->CloseChild(); // the list went back without a choice
    Frames(1);
    Key('N', 'n');
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_EQ(Var("name"), "Ann");
    Frames(10); // a second of the three
    ASSERT_TRUE(scene_->WaitTimer().has_value());
    const float left = *scene_->WaitTimer();
    scene_->OpenLoad();
    Frames(1);
    ASSERT_EQ(scene_->Child(), scene_->SaveLoadScene());
    scene_->CloseChild();
    Frames(1);
    ASSERT_TRUE(scene_->WaitTimer().has_value());
    // Two frames have run since the time was read, but one tenth of a second is gone: the timer
    // stands still while the list covers the scene.
    EXPECT_NEAR(*scene_->WaitTimer(), left - 0.1f, 0.01f) << "not from full";
}

TEST_F(MainScene, AClickOnAControlDoesNotAnswerAKeyWait) {
    Start(":start\npln Press\nanykey k\npln got #k$\nend\n");
    Frames(2);
    ASSERT_NE(scene_->SystemButton(), nullptr);
    const TmoxBitButton& button = *scene_->SystemButton();
    // The rectangle is built from the button's corner and size, so the click lands on it wherever
    // the skin puts it.
    ClickAt(InitRect(button.X(), button.Y(), button.X() + button.Width(),
                     button.Y() + button.Height()));
    Frames(1);
    EXPECT_TRUE(scene_->SystemMenu()->Visible());
    EXPECT_THAT(Text(), Not(HasSubstr("got")));
    // Nor does the click that closes the menu.
    Mouse(etButtonDown, 300, 300);
    Mouse(etButtonUp, 300, 300);
    Frames(1);
    EXPECT_THAT(Text(), Not(HasSubstr("got")));
    // With the menu closed, the same press at the same place does answer the wait, and the left
    // button gives 256.
    Mouse(etButtonDown, 300, 300);
    EXPECT_THAT(Text(), HasSubstr("got 256|"));
}

} // namespace
