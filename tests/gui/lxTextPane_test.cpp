#include "engine/input/moxKeyCodes.h"
#include "gui/lxTextPane.h"
#include "paneTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

class ChoicePane : public PaneTest {
protected:
    // Captions 120, 198 and 78 pixels wide.
    void ThreeButtons(TlxTextPane& pane) {
        pane.AddButton(std::string(20, 'a'));
        pane.AddButton(std::string(33, 'b'));
        pane.AddButton(std::string(13, 'c'));
    }
    std::vector<int> clicks_;
    // The handler holds a pointer to the fixture, which outlives a pane local to a test body.
    void Listen(TlxTextPane& pane) {
        pane.OnButtonClick = [this](int n) { clicks_.push_back(n); };
    }
};

TEST_F(ChoicePane, ButtonsShareTheWidestWidthAndAlignAsOneColumn) {
    struct Case {
        float pane_width;
        std::uint8_t align;
        float left;
    };
    // The column is 224 wide. A pane of 300 leaves 76, so the left edge is 0, 76 or 38 by
    // alignment. A pane of 303 leaves 79, whose half, 39.5, is a tie too, but here the even pixel
    // is the upper one, 40.
    for (const Case& c : {Case{300, 0, 0}, Case{300, 1, 76}, Case{300, 2, 38},
                          // (301 - 224) / 2 = 38.5: the tie goes to the even pixel.
                          Case{301, 2, 38}, Case{303, 2, 40}, Case{224, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.pane_width << " " << int(c.align));
        TlxTextPane pane(View(font_), 0, 0, c.pane_width, 400);
        pane.SetButtonAlign(c.align);
        ThreeButtons(pane);
        ASSERT_EQ(pane.ButtonCount(), 3);
        // 12 + 199 + 12 = 223, snapped up to whole tiles of 4 beyond the cut of 28.
        EXPECT_EQ(pane.ButtonWidth(), 224);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(pane.Button(n)->ButtonWidth(), 224) << n;
            EXPECT_EQ(pane.Button(n)->Left, c.left) << n;
            EXPECT_EQ(pane.Button(n)->DisplayCaption(), pane.Button(n)->Caption()) << n;
        }
    }
}

TEST_F(ChoicePane, ButtonsStandUnderTheTextOneAfterAnother) {
    TlxTextPane pane(View(font_), 0, 0, 300, 400);
    pane.Formatter().SetParaSpacing(5);
    Lines(pane, 2); // 0 and 15
    ThreeButtons(pane);
    // This is an index among the root's children and counts from 0, whereas Button(n) counts from
    // 1: the two lines of text are children 0 and 1.
    EXPECT_EQ(pane.FirstButtonIndex(), 2);
    // Two lines of 10 with 5 after each come to 30; the late line further down adds another 15.
    EXPECT_EQ(pane.Button(1)->Top, 30);
    EXPECT_EQ(pane.Button(2)->Top, 30 + 27 + 5)
        << "27 high: the frame is one pixel short of its cell";
    EXPECT_EQ(pane.SelectedButton(), 1);
    EXPECT_EQ(pane.Button(1)->State(), bsDisabled) << "until the buttons take input";
    pane.SetButtonsEnabled(true);
    EXPECT_EQ(pane.Button(1)->State(), bsFocused);
    // Text printed while the buttons are shown goes above them.
    pane.AddText("late\r\n", font_, kInk, kAlignLeft);
    EXPECT_EQ(pane.ButtonCount(), 3);
    EXPECT_EQ(pane.FirstButtonIndex(), 3);
    EXPECT_EQ(pane.Button(1)->Top, 45);
    EXPECT_EQ(pane.Button(3)->DisplayCaption(), std::string(13, 'c'));
    // So after a new width.
    pane.SetWidth(250);
    EXPECT_EQ(pane.ButtonCount(), 3);
    EXPECT_EQ(pane.Root().ChildCount(), 6);
    pane.ClearButtons();
    EXPECT_EQ(pane.Root().ChildCount(), 3) << "the text stays";
    EXPECT_EQ(pane.FirstButtonIndex(), -1);
}

TEST_F(ChoicePane, AButtonWiderThanThePaneIsCutWithAnEllipsis) {
    TlxTextPane pane(View(font_), 0, 0, 150, 400);
    pane.AddButton(std::string(40, 'x'));
    const TlxButtonSlice& button = *pane.Button(1);
    // The pane's width wins over the tile grid: 150 - 28 = 122 is no multiple of 4, yet the button
    // is not taken down to 148.
    EXPECT_EQ(button.ButtonWidth(), 150);
    // 150 less the caps leaves 126: 18 characters and "...".
    EXPECT_EQ(button.DisplayCaption(), "xxxxxxxxxxxxxxxxxx...");
}

TEST_F(ChoicePane, DigitKeysChooseButtonsNumberedOrNot) {
    for (const bool numbered : {true, false}) {
        SCOPED_TRACE(numbered);
        // Both passes run in one fixture, so clicks from the first would spill into the second.
        clicks_.clear();
        TlxTextPane pane(View(font_), 0, 0, 300, 600);
        pane.SetNumberedButtons(numbered);
        Listen(pane);
        for (int i = 1; i <= 11; ++i)
            pane.AddButton("go " + std::to_string(i));
        EXPECT_EQ(pane.Button(1)->Caption(), numbered ? "1. go 1" : "go 1");
        EXPECT_EQ(pane.Button(9)->Caption(), numbered ? "9. go 9" : "go 9");
        EXPECT_EQ(pane.Button(10)->Caption(), "go 10") << "a tenth button has no number";
        Press(pane, '3');
        EXPECT_TRUE(clicks_.empty()) << "disabled buttons ignore the keys";
        pane.SetButtonsEnabled(true);
        Press(pane, '3');
        Press(pane, vk::Numpad0 + 9);
        Press(pane, '0');
        Press(pane, vk::Numpad0);
        // A digit with Ctrl is not a choice, so this press adds nothing to the list.
        Press(pane, '4', efCtrl);
        EXPECT_EQ(clicks_, (std::vector<int>{3, 9, 10, 10})) << "0 is the tenth";
    }
}

TEST_F(ChoicePane, ArrowsMoveTheSelectionAndEnterChoosesIt) {
    TlxTextPane pane(View(font_), 0, 0, 300, 400);
    Listen(pane);
    ThreeButtons(pane);
    Press(pane, vk::Return);
    EXPECT_TRUE(clicks_.empty()) << "disabled buttons ignore the player";
    EXPECT_EQ(pane.Button(1)->State(), bsDisabled) << "and look it";
    EXPECT_EQ(pane.Button(2)->State(), bsDisabled);
    pane.SetButtonsEnabled(true);
    EXPECT_EQ(pane.Button(1)->State(), bsFocused);
    EXPECT_EQ(pane.Button(2)->State(), bsNormal);
    // The event is kept in a variable to be looked at afterwards: one that the pane uses up comes
    // back empty, while one left whole can still go to the pane's owner.
    TmoxInputEvent up;
    up.Type = etKeyDown;
    up.Key = vk::Up;
    pane.ProcessEvent(up);
    EXPECT_FALSE(up.IsEmpty()) << "no move above the first: not consumed";
    // From button 1 the three presses give 2, 3 and 3: the selection stops at the last button and
    // does not wrap.
    Press(pane, vk::Down);
    Press(pane, vk::Down);
    Press(pane, vk::Down);
    EXPECT_EQ(pane.SelectedButton(), 3);
    EXPECT_EQ(pane.Button(3)->State(), bsFocused);
    EXPECT_EQ(pane.Button(1)->State(), bsNormal);
    Press(pane, vk::Space);
    Press(pane, vk::Up);
    Press(pane, vk::Return);
    EXPECT_EQ(clicks_, (std::vector<int>{3, 2}));
    pane.SetButtonsEnabled(false);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(pane.Button(n)->State(), bsDisabled) << n;
}

TEST_F(ChoicePane, ThePointerSelectsAndClicksButtons) {
    TlxTextPane pane(View(font_), 20, 10, 300, 400);
    Listen(pane);
    Lines(pane, 1);
    ThreeButtons(pane); // at 10, 37 + 10, 74 + 10 in the pane
    pane.SetButtonsEnabled(true);
    // Row 52 less the pane's own 10 is row 42, five rows into the second button, which starts at
    // 37. The click at 79 is row 69 and hits the third, which starts at 64.
    MoveOn(pane, 40, 10 + 10 + 27 + 5);
    EXPECT_EQ(pane.ButtonAtMouse(), 2);
    EXPECT_EQ(pane.SelectedButton(), 2);
    EXPECT_TRUE(last_.IsHandledMove());
    ClickOn(pane, 40, 10 + 10 + 54 + 5);
    EXPECT_EQ(clicks_, std::vector<int>{3});
    ClickOn(pane, 300, 15);
    EXPECT_EQ(clicks_.size(), 1u) << "beside the buttons";
    const TmoxRect rect = pane.ButtonRect(1);
    EXPECT_EQ(rect.X1, 20);
    EXPECT_EQ(rect.Y1, 20);
    EXPECT_EQ(rect.X2, 244);
}

// While the reader scrolls (the wheel, the keys), the buttons keep their look
// and take presses; while new text crawls in, they look disabled.
TEST_F(ChoicePane, ButtonsStayUsableWhileTheReaderScrolls) {
    TlxTextPane pane(View(font_), 0, 0, 300, 90);
    Listen(pane);
    Lines(pane, 3);
    ThreeButtons(pane); // down to 30 + 3 * 27
    pane.SetState(psIdle);
    pane.SetButtonsEnabled(true);
    // The buttons start at 30, 57 and 84. The second ends at 84, inside the window's 90; the third
    // ends at 111 and needs a scroll of 21.
    Press(pane, vk::Down);
    EXPECT_EQ(pane.State(), psIdle) << "the second one is in view";
    Press(pane, vk::Down);
    EXPECT_EQ(pane.State(), psScrolling) << "the third is scrolled into view";
    EXPECT_EQ(pane.Button(3)->State(), bsFocused) << "no flicker to the disabled look";
    EXPECT_EQ(pane.Button(1)->State(), bsNormal);
    // Return first carries the running scroll to its end and then clicks, so ScrollY is already 21
    // with no Settle in between.
    Press(pane, vk::Return);
    EXPECT_EQ(clicks_, std::vector<int>{3}) << "the press is taken";
    EXPECT_EQ(pane.ScrollY(), 30 + 3 * 27 - 90) << "after the scroll was finished";
    Wheel(pane, 1);
    ASSERT_EQ(pane.State(), psScrolling);
    EXPECT_TRUE(pane.ButtonsEnabled());

    Settle(pane);
    // A scroll by the reader leaves the buttons on, so the mark, the new lines and AutoScroll are
    // needed to get the other kind. ButtonsEnabled then answers false although nothing here called
    // SetButtonsEnabled(false).
    pane.SetMoreMark();
    Lines(pane, 20, "new");
    pane.AutoScroll();
    ASSERT_EQ(pane.State(), psScrolling);
    EXPECT_FALSE(pane.ButtonsEnabled()) << "new text crawls in";
}

// The pointer lights a button that is partly in view, but only the keyboard
// scrolls to it.
TEST_F(ChoicePane, HoveringAPartlyVisibleButtonDoesNotScroll) {
    TlxTextPane pane(View(font_), 0, 0, 300, 90);
    Listen(pane);
    Lines(pane, 3);
    ThreeButtons(pane); // the third at 84 to 111, half below the window
    pane.SetButtonsEnabled(true);
    // Rows 84 to 89 of the third button are in view, and 86 is one of them. Selecting the same
    // button with the arrow keys would scroll by 21.
    MoveOn(pane, 40, 86);
    EXPECT_EQ(pane.SelectedButton(), 3);
    EXPECT_EQ(pane.State(), psIdle);
    EXPECT_EQ(pane.ScrollY(), 0);
    ClickOn(pane, 40, 86);
    EXPECT_EQ(clicks_, std::vector<int>{3});
}

// Tab walks the live links and then the buttons, in reading order, with a
// ring round the one it is on; Enter follows a link or clicks a button.
TEST_F(ChoicePane, TheKeyboardFocusWalksLinksThenButtons) {
    TlxTextPane pane(View(font_), 10, 10, 300, 400);
    Listen(pane);
    std::vector<std::string> followed;
    pane.OnLinkClick = [&](TmoxTextPane& sender, const TmoxRect&, const std::string& target) {
        followed.push_back(target + "=" + sender.ClickedLinkText());
    };
    pane.AddText("Go ", font_, kInk, kAlignLeft);
    pane.AddLink("north", "N", font_, kInk, kInk, kInk, kAlignLeft);
    pane.AddText(" or ", font_, kInk, kAlignLeft);
    pane.AddLink("south", "S", font_, kInk, kInk, kInk, kAlignLeft);
    pane.AddText(".\r\n", font_, kInk, kAlignLeft);
    pane.AddButton("wait");
    pane.AddButton("sleep");
    pane.SetButtonsEnabled(true);
    EXPECT_EQ(pane.FocusCount(), 4);
    EXPECT_EQ(pane.FocusIndex(), 0);
    EXPECT_FALSE(pane.FocusRect());

    std::vector<int> walked;
    // The step past the last item returns false and does not wrap, which is what ends this loop.
    // Positions 1 and 2 are the links, 3 and 4 the buttons.
    while (pane.FocusStep(true))
        walked.push_back(pane.FocusIndex());
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(pane.FocusIndex(), 0) << "past the last: no focus, for the owner to go on";
    ASSERT_TRUE(pane.FocusStep(false));
    EXPECT_EQ(pane.FocusIndex(), 4) << "backwards from none: the last";
    EXPECT_EQ(pane.SelectedButton(), 2) << "a focused button is the selected one";
    pane.FocusStep(false);
    pane.FocusStep(false);
    EXPECT_EQ(pane.FocusIndex(), 2);
    EXPECT_EQ(pane.SelectedButton(), 0) << "a focused link takes the light from the buttons";
    // "Go ", "north" and " or " make 3 + 5 + 4 = 12 characters before this link of 5, so the
    // ring's rectangle runs from 82 to 112.
    const std::optional<TmoxRect> ring = pane.FocusRect();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->X1, 10 + 6 * 12) << "round \"south\"";
    EXPECT_EQ(ring->X2, 10 + 6 * 17);
    Press(pane, vk::Return);
    // From the second link this step goes to position 3, which is button 1, so Space clicks it and
    // follows no link.
    pane.FocusStep(true);
    Press(pane, vk::Space);
    EXPECT_EQ(followed, std::vector<std::string>{"S=south"});
    EXPECT_EQ(clicks_, std::vector<int>{1});

    pane.DisableOldLinks();
    pane.ClearButtons();
    EXPECT_EQ(pane.FocusIndex(), 0) << "a choice starts the walk afresh";
    EXPECT_EQ(pane.FocusCount(), 0) << "old links are out of the walk";
}

} // namespace
