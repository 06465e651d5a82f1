/*
 * Runs short quests, written as strings, through the quest host and checks what a player would see
 * and be allowed to do. A test starts a quest, which runs until it waits for a choice, typed text,
 * a key or a timer; the test then answers through the host and the quest runs on to its next wait.
 * The recorder gathers screen text, echoes and link keys, while quest variables are read back from
 * the host. Answers that do not fit the current wait must be refused, so the order of the calls
 * follows the order of waits in the quest text.
 */
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"
#include "engine/imageBuilder.h"
#include "game/lxHostMenus.h"
#include "lxHostTestFixture.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// --- Choices and their echoes ----------------------------------------------------

struct EchoCase {
    const char* name;
    std::string setup;  // statements before the button
    std::string target; // the button's target
    bool echoed;
};

// The fixture supplies the host, and WithParamInterface adds the parameter without bringing in a
// second test base class.
class ButtonEcho : public HostFixture, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(ButtonEcho, FollowsTheHideVariables) {
    const EchoCase& c = GetParam();
    // The setup runs before the button is made, so its hide variables are in force by the time the
    // button is chosen.
    Start(":start\n" + c.setup + "\nbtn " + c.target + ", Go\nend\n:room\npln in room\nend\n");
    ASSERT_TRUE(Choose("Go"));
    EXPECT_EQ(recorder_.echoes,
              c.echoed ? std::vector<std::string>{"Go"} : std::vector<std::string>{});
    // The caption is stored even when the echo is suppressed; the hide variables affect just what
    // is shown.
    EXPECT_EQ(Var("last_btn_caption"), "Go");
    EXPECT_NE(recorder_.screen.find("in room"), std::string::npos);
}

// The last two rows differ by hide_btn_echo alone: it also silences a local target whose own echo
// was allowed. The lambda turns the name field into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hide, ButtonEcho,
    ::testing::Values(EchoCase{"Plain", "", "room", true},
                      EchoCase{"HiddenButtonEcho", "hide_btn_echo = 1", "room", false},
                      // Local targets are hidden by default (hide_local_echo is 1).
                      EchoCase{"LocalHiddenByDefault", "", "!room", false},
                      EchoCase{"LocalShownWhenAllowed", "hide_local_echo = 0", "!room", true},
                      EchoCase{"LocalUnderHiddenButtons", "hide_local_echo = 0\nhide_btn_echo = 1",
                               "!room", false}),
    [](const ::testing::TestParamInfo<EchoCase>& param) { return std::string(param.param.name); });

using Host = HostFixture;

TEST_F(Host, PhantomButtonsShowTheirMarkAndLeadNowhere) {
    Start(":start\nbtn nowhere, Lost\nbtn start, Stay\nend\n");
    EXPECT_THAT(Captions(), ElementsAre("Lost //phantom", "Stay"));
    // Buttons count from 1. The phantom at 1 is refused without an echo and the wait goes on; 3
    // and 0 below lie just outside the two buttons.
    EXPECT_FALSE(host_.ChooseButton(1));
    EXPECT_THAT(recorder_.echoes, IsEmpty());
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    EXPECT_FALSE(host_.ChooseButton(3));
    EXPECT_FALSE(host_.ChooseButton(0));

    Start(":start\nhide_phantoms = 1\nbtn nowhere, Lost\nbtn start, Stay\nend\n");
    // With hide_phantoms set the button is left out of the list instead of being shown with its
    // mark.
    EXPECT_THAT(Captions(), ElementsAre("Stay"));
}

TEST_F(Host, LinksCarryActionKeysAndDieWhenTheLocationChanges) {
    Start(":start\n"
          "pln See [[the door|door]], [[%menu]] and [[gone|nowhere]].\n"
          "end\n"
          ":door\npln At the door.\nend\n"
          ":menu\nbtn door, Door\nend\n");
    // The number in braces is the link's place in the text, and 0 marks a link that leads nowhere.
    // A link without a caption shows its target without the % sign.
    EXPECT_EQ(recorder_.screen, "See the door{1}, menu{2} and gone{0}.\r\n");
    ASSERT_TRUE(ChooseLink(1, "the door"));
    EXPECT_THAT(recorder_.echoes, ElementsAre("the door"));
    EXPECT_EQ(Var("current_loc"), "door");
    EXPECT_EQ(Var("last_btn_caption"), "the door");
    EXPECT_EQ(recorder_.links_disabled, 1);

    // The old link's action went with the move: it is refused, the quest
    // stays where it is.
    const int visits = std::stoi(Var("count_door"));
    // The result is deliberately not checked; what matters is that the visit counter and the wait
    // stay as they were.
    host_.ChooseLink(recorder_.link_keys[0], "the door");
    EXPECT_EQ(std::stoi(Var("count_door")), visits);
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);

    EXPECT_FALSE(host_.ChooseLink("", "gone"));
}

TEST_F(Host, LinkTargetsTakeParametersAndKinds) {
    Start(":start\n"
          "pln [[a|room(1, \"x, y\")]] [[b|!room]] [[c|room(]] [[d|room, caption]]\n"
          "end\n"
          ":room\npln got #room_1$ #%room_2$\nend\n");
    // The unclosed bracket makes the third target invalid, so it shows 0, yet it still uses up a
    // place and the next link is 4. A comma in a target outside brackets, as in the fourth link,
    // does not spoil it.
    EXPECT_EQ(recorder_.screen, "a{1} b{2} c{0} d{4}\r\n");
    TLUMXContext& context = *host_.Context();
    const TLUMXActionPtr with_params = context.FindAction(recorder_.link_keys[0]);
    ASSERT_TRUE(with_params);
    ASSERT_EQ(with_params->Params().size(), 2u);
    // Parameters are kept as source text, with the leading space and the quotes, and the comma
    // inside the quotes does not split them. They are evaluated on the move, which is why the
    // location prints x, y without quotes.
    EXPECT_EQ(with_params->Params()[1].Text, " \"x, y\"");
    EXPECT_EQ(context.FindAction(recorder_.link_keys[1])->Kind(), akLocal);
    EXPECT_FALSE(context.IsPlainAction(recorder_.link_keys[1]));

    ASSERT_TRUE(ChooseLink(1, "a"));
    EXPECT_NE(recorder_.screen.find("got 1 x, y"), std::string::npos);
}

// --- Action menus ------------------------------------------------------------------

TEST_F(Host, MenuButtonsOpenMenusWithSubmenusAndEchoThePath) {
    // The % sign makes a target a menu: the buttons its location would create become the entries.
    // A % button among those becomes a submenu in turn, so sky is nested inside look.
    Start(":start\nbtn %look, Look\nend\n"
          ":look\nbtn !door, Door\nbtn %sky, Sky\nend\n"
          ":sky\nbtn sun, Sun\nbtn nowhere, Void\nend\n"
          ":door\npln wooden\nend\n"
          ":sun\npln sunny\nend\n");
    ASSERT_TRUE(Choose("Look"));
    ASSERT_TRUE(host_.ActionMenuOpen());
    // This refers to the host's own menu, so it is used only up to the choice that closes the
    // menu.
    const TlxMenu& menu = host_.ActionMenu();
    EXPECT_THAT(Captions(menu), ElementsAre("Door", "Sky"));
    ASSERT_TRUE(menu[1].IsSubmenu());
    EXPECT_THAT(Captions(menu[1].Items), ElementsAre("Sun", "Void"));
    EXPECT_FALSE(menu[1].Items[1].Enabled);
    // Building the menu left the quest where it was.
    EXPECT_THAT(Captions(), ElementsAre("Look"));
    EXPECT_THAT(recorder_.echoes, IsEmpty());

    EXPECT_FALSE(host_.ChooseMenuEntry({1}));    // a submenu is not a leaf
    EXPECT_FALSE(host_.ChooseMenuEntry({1, 1})); // disabled
    // The two refused paths above leave the menu open, so this one still works. It goes from Sky
    // at index 1 to Sun at index 0.
    ASSERT_TRUE(host_.ChooseMenuEntry({1, 0}));
    EXPECT_FALSE(host_.ActionMenuOpen());
    EXPECT_THAT(recorder_.echoes, ElementsAre("Look -> Sky -> Sun"));
    // The echo shows the whole path, but the variable keeps just the caption of the chosen entry.
    EXPECT_EQ(Var("last_btn_caption"), "Sun");
    EXPECT_NE(recorder_.screen.find("sunny"), std::string::npos);
}

TEST_F(Host, LocalMenuEntriesFollowTheLocalEcho) {
    Start(":start\nbtn %look, Look\nend\n"
          ":look\nbtn !door, Door\nend\n"
          ":door\npln wooden\nbtn start, Back\nend\n");
    ASSERT_TRUE(Choose("Look"));
    ASSERT_TRUE(host_.ChooseMenuEntry({0}));
    // The entry's target is local and hide_local_echo is on by default, so even the path "Look ->
    // Door" is not echoed.
    EXPECT_THAT(recorder_.echoes, IsEmpty());
    EXPECT_NE(recorder_.screen.find("wooden"), std::string::npos);
    // A local target keeps the buttons of the location.
    EXPECT_THAT(Captions(), ElementsAre("Look", "Back"));
}

TEST_F(Host, MenusThatLeadBackIntoThemselvesAreCutOff) {
    // The location offers itself twice, so without a limit the menu would have no end and would
    // double in size at each level.
    Start(":start\nbtn %loop, Loop\nend\n:loop\nbtn %loop, Again\nbtn %loop, More\nend\n");
    ASSERT_TRUE(Choose("Loop"));
    int depth = 0;
    // Walks down through the first entry of each level until one is not a submenu. The pointer
    // moves through the host's menu without copying it.
    const TlxMenu* level = &host_.ActionMenu();
    while (!level->empty() && (*level)[0].IsSubmenu()) {
        level = &(*level)[0].Items;
        ++depth;
    }
    EXPECT_GT(depth, 2);
    EXPECT_LT(depth, TlxActionMenuBuilder::kMaxMenuDepth);
    ASSERT_FALSE(level->empty());
    // At the cut the entry stays in the list but is disabled, so the player cannot choose a menu
    // that was not built.
    EXPECT_FALSE((*level)[0].Enabled);
    host_.CloseActionMenu();
    EXPECT_FALSE(host_.ActionMenuOpen());
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
}

// --- Inventory menu ------------------------------------------------------------------

TEST_F(Host, InventoryMenuComesFromUseLabels) {
    // Entries come from labels of the form use_Item_Action. Spend is dropped because
    // use_Coin_Spend_hide is set, and use_inv_Hint gives an entry of its own above the items.
    Start(":start\n"
          "inv+ Stone\ninv 2, Coin\ninv+ Candle\n"
          "use_Coin_Spend_hide = 1\n"
          "btn start, Stay\nend\n"
          ":use_Stone\npln stone looked\nend\n"
          ":use_Coin_Flip\npln flipped\nend\n"
          ":use_Coin_Spend\npln spent\nend\n"
          ":use_inv_Hint\npln hint\nend\n");
    ASSERT_TRUE(host_.InventoryEnabled());
    const TlxMenu& menu = host_.InventoryMenu();
    EXPECT_THAT(Captions(menu), ElementsAre("Hint", "Stone", "Coin (2)", "Candle"));
    // The only entry of Stone is its inspection: the item is that entry.
    EXPECT_FALSE(menu[1].IsSubmenu());
    // Since Stone is a leaf, it must carry the label to run itself.
    EXPECT_GE(menu[1].LabelIndex, 0);
    EXPECT_THAT(Captions(menu[2].Items), ElementsAre("Flip"));
    // Candle has no use label; it is listed so the player sees it, but it cannot be chosen.
    EXPECT_FALSE(menu[3].Enabled);

    // {2, 0} is Coin, then Flip. The echo uses the caption as displayed, with the count.
    ASSERT_TRUE(host_.ChooseInventoryEntry({2, 0}));
    EXPECT_THAT(recorder_.echoes, ElementsAre("Coin (2) -> Flip"));
    EXPECT_NE(recorder_.screen.find("flipped"), std::string::npos);
    // An inventory action is local: the buttons stay.
    EXPECT_THAT(Captions(), ElementsAre("Stay"));

    ASSERT_TRUE(host_.ChooseInventoryEntry({1}));
    EXPECT_EQ(recorder_.echoes.back(), "Stone");
    // Candle is disabled, and {2} below stops at Coin, which is a submenu and not an action.
    EXPECT_FALSE(host_.ChooseInventoryEntry({3}));
    EXPECT_FALSE(host_.ChooseInventoryEntry({2}));
}

TEST_F(Host, InventoryFollowsInventoryEnabledAndTheWait) {
    // The empty string given to x before the input makes it a text variable, so "abc" is kept as
    // typed.
    Start(":start\ninv+ Stone\ninventory_enabled = 0\nbtn next, Next\nend\n"
          ":next\ninventory_enabled = 1\nx = \"\"\ninput x\nend\n"
          ":use_Stone\npln stone\nend\n");
    EXPECT_FALSE(host_.InventoryEnabled());
    // Stone has a use label and would be entry 0, but the switched-off inventory refuses it.
    EXPECT_FALSE(host_.ChooseInventoryEntry({0}));
    ASSERT_TRUE(Choose("Next"));
    // While the quest waits for typed text the inventory is closed.
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Input);
    EXPECT_FALSE(host_.InventoryEnabled());
    ASSERT_TRUE(host_.SubmitInput("abc"));
    EXPECT_TRUE(host_.InventoryEnabled());
    EXPECT_EQ(Var("x"), "abc");
}

// --- Waits -------------------------------------------------------------------------

TEST_F(Host, InputStoresTextOrNumberByTheVariable) {
    // The value a variable holds when asked decides how the answer is stored. The empty string
    // makes name text; 5 makes age a number, so "41.5" is stored as 41.5 and "many", which is no
    // number, becomes 0.
    Start(":start\nname = \"\"\ninput name\nage = 5\ninput age\ninput age\npln #%name$ #age$\n"
          "btn start, Again\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::Input);
    EXPECT_FALSE(host_.ChooseButton(1));
    ASSERT_TRUE(host_.SubmitInput(cp1251::FromUtf8("Вася")));
    ASSERT_TRUE(host_.SubmitInput("41.5"));
    EXPECT_EQ(Var("age"), "41.5");
    ASSERT_TRUE(host_.SubmitInput("many"));
    EXPECT_NE(recorder_.screen.find("Вася 0"), std::string::npos);
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    // The quest is now waiting for a choice, so typed text is refused.
    EXPECT_FALSE(host_.SubmitInput("late"));
}

TEST_F(Host, AnyKeyTakesKeysMouseButtonsAndItsTimeLimit) {
    Start(":start\nanykey k, 2000\npln first #k$\nanykey k\npln second #k$\n"
          "anykey k\npln third #k$\nanykey\npln done\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::AnyKey);
    EXPECT_EQ(host_.Wait().TimeMs, 2000);
    EXPECT_FALSE(host_.LinksEnabled());
    // When the limit runs out the wait ends as if key 0 had come, so k prints as 0.
    ASSERT_TRUE(host_.TimerElapsed());
    EXPECT_NE(recorder_.screen.find("first 0"), std::string::npos);

    // Without a limit the timer means nothing; a lone modifier keeps waiting.
    EXPECT_EQ(host_.Wait().TimeMs, 0);
    EXPECT_FALSE(host_.TimerElapsed());
    // Code 0 stands for a press without a key of its own: the call is accepted, but the wait does
    // not end.
    ASSERT_TRUE(host_.PressKey(0, false));
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::AnyKey);
    ASSERT_TRUE(host_.PressKey(75, true));
    EXPECT_NE(recorder_.screen.find("second 75"), std::string::npos);
    EXPECT_EQ(Var("is_syskey"), "1");

    // Mouse buttons share the variable with keys and are stored as 256 plus the button number, so
    // button 1 gives 257.
    ASSERT_TRUE(host_.PressMouseButton(1));
    EXPECT_NE(recorder_.screen.find("third 257"), std::string::npos);
    // This anykey names no variable, yet is_syskey is still updated.
    ASSERT_TRUE(host_.PressKey('a', false));
    EXPECT_EQ(Var("is_syskey"), "0");
    EXPECT_NE(recorder_.screen.find("done"), std::string::npos);
}

TEST_F(Host, PauseKeepsButtonsUsableAndEndsWithItsTimer) {
    Start(":start\npln before\nbtn room, Leave\npause 250\npln after\nend\n"
          ":room\npln in room\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::Pause);
    EXPECT_EQ(host_.Wait().TimeMs, 250);
    // The button was made before the pause, so it is already offered while the pause runs.
    EXPECT_THAT(Captions(), ElementsAre("Leave"));
    ASSERT_TRUE(host_.TimerElapsed());
    EXPECT_NE(recorder_.screen.find("after"), std::string::npos);
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);

    Start(":start\nbtn room, Leave\npause 5000\npln after\nend\n:room\npln in room\nend\n");
    // Choosing a button abandons the pause: the quest moves to room and the line after the pause
    // is not printed.
    ASSERT_TRUE(Choose("Leave"));
    EXPECT_NE(recorder_.screen.find("in room"), std::string::npos);
    EXPECT_EQ(recorder_.screen.find("after"), std::string::npos);
}

// A time of 0 means no limit for anykey, where TimerElapsed is refused. For a pause it is a real
// time that has already passed, so the timer must be accepted or the quest would hang.
TEST_F(Host, PauseOfNoTimeStillEnds) {
    Start(":start\npause 0\npln after\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::Pause);
    EXPECT_EQ(host_.Wait().TimeMs, 0);
    ASSERT_TRUE(host_.TimerElapsed());
    EXPECT_NE(recorder_.screen.find("after"), std::string::npos);
}

TEST_F(Host, QuitEndsTheQuest) {
    Start(":start\ninv+ Stone\nbtn start, Stay\nquit\n");
    EXPECT_TRUE(host_.Ended());
    EXPECT_FALSE(host_.InventoryEnabled());
    // The button was created before quit, but an ended quest takes no more choices.
    EXPECT_FALSE(host_.ChooseButton(1));
}

} // namespace

namespace {

using namespace lumbrix;
using namespace lumbrix::testing;

TEST_F(Host, ButtonsAndLinksOfTextsAreChoicesOfTheTerminal) {
    // A real 8 by 2 image of 16 opaque red pixels, so that the image button has a file to load.
    const auto png = test::MakePng(8, 2, std::vector<std::uint32_t>(16, 0xFFFF0000));
    Write("b.png", std::string(png.begin(), png.end()));
    // The decorators are added out of order on purpose. The choices come sorted by the third
    // coordinate, from words at -1 to far at 5, whatever the order of adding. The disabled button
    // and the link to a missing location are left out.
    Start(
        ":start\n"
        "decoradd far(0, 0, 5) clickarea 10, 10, \"area\"\n"
        "decoradd pic(0, 0, 2) imgbutton \"b.png\", \"pic\"\n"
        "decoradd caption(0, 0, 1) textbutton \"Ok\", \"caption(1)\"\n"
        "decoradd off(0, 0, 0) textbutton \"No\", \"caption(2)\"\n"
        "decor_off_enabled = 0\n"
        "decoradd words(0, 0, -1) text \"[[There|area]] and [[nowhere|nowhere]], [[Menu|%menu]]\"\n"
        "input v\nend\n"
        ":area\npln area\nend\n:pic\npln pic\nend\n:caption\npln caption\nend\n"
        ":menu\nbtn pic, In menu\nend\n");
    // Nothing can be clicked while the quest waits for typed text.
    EXPECT_TRUE(host_.DecoratorChoices().empty());
    host_.SubmitInput("x");
    const std::vector<TlxChoice> choices = host_.DecoratorChoices();
    std::vector<std::string> captions;
    for (const TlxChoice& choice : choices)
        captions.push_back(cp1251::ToUtf8(choice.Caption));
    // Links in a text are listed as the decorator's name and the link text, the other kinds by the
    // name alone: the button labelled "Ok" appears as "caption".
    EXPECT_THAT(captions,
                ::testing::ElementsAre("words: There", "words: Menu", "caption", "pic", "far"));
    EXPECT_TRUE(host_.ChooseDecoratorAction(choices[2].Key));
    EXPECT_THAT(recorder_.screen, ::testing::HasSubstr("caption"));
    // No echo for decorators.
    EXPECT_TRUE(recorder_.echoes.empty());
    // The list is fetched again after each move instead of reusing choices, so the key belongs to
    // the current state.
    EXPECT_TRUE(host_.ChooseDecoratorAction(host_.DecoratorChoices()[0].Key));
    EXPECT_THAT(recorder_.screen, ::testing::HasSubstr("area"));
    EXPECT_TRUE(host_.ChooseDecoratorAction(host_.DecoratorChoices()[1].Key));
    ASSERT_TRUE(host_.ActionMenuOpen());
    EXPECT_THAT(Captions(host_.ActionMenu()), ::testing::ElementsAre("In menu"));
}

// New text after a resume stops where it begins: the page-stop mark is set
// at every run, not only when a location starts.
TEST(HostPageStop, IsMarkedAtEveryResume) {
    // Counts the marks and leaves the rest to TlxListenerPane, so the quest plays as usual.
    class TCountingPane : public TlxListenerPane {
    public:
        using TlxListenerPane::TlxListenerPane;
        void SetMoreMark() override { ++marks; }
        int marks = 0;
    };
    HostRecorder recorder;
    // The host gets a pointer to the pane through the setup, so the pane is declared first and
    // outlives the host.
    TCountingPane pane(recorder);
    TlxHostSetup setup;
    setup.Stage.Pane = &pane;
    TlxQuestHost host(setup);
    test::TempFolder folder("pagestop");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the host reads it.
    std::ofstream(folder / "quest.qst", std::ios::binary)
        << ":start\npln a\npause 10\npln b\ninput v\npln c\nanykey\npln d\nend\n";
    host.Start(folder / "quest.qst");
    ASSERT_EQ(host.Wait().Kind, TlxWaitKind::Pause);
    // The answers stand in the order of the quest's waits: the pause, the input, then the key.
    // Swapping them would make the host refuse one.
    for (const std::function<bool()>& answer : std::vector<std::function<bool()>>{
             [&] { return host.TimerElapsed(); }, [&] { return host.SubmitInput("x"); },
             [&] { return host.PressKey(65, false); }}) {
        const int before = pane.marks;
        ASSERT_TRUE(answer());
        // Each resume must add at least one mark; the exact number is left open.
        EXPECT_GT(pane.marks, before);
    }
}

} // namespace
