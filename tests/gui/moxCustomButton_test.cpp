/*
 * Drives buttons with simulated pointer and key input and checks the clicks they report and the
 * look they take. Most tests send input through the GUI built in SetUp, which routes it to A and
 * B; a few hand events straight to a button that belongs to no GUI. Clicks are collected by name
 * in clicks_, and last_ shows whether the latest event was consumed. Press and Release act where
 * the last Move left the pointer, so the order of these calls is part of each test.
 */
#include "engine/input/moxKeyCodes.h"
#include "gui/moxCustomButton.h"
#include "guiTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

// Two buttons side by side: A at (10, 10) and B at (100, 10), each 40 x 20,
// and a third, C, that takes no focus, at (200, 10).
class Buttons : public GuiInput {
protected:
    void SetUp() override {
        GuiInput::SetUp();
        Build();
    }
    // A fresh GUI with the buttons; the pointer stays where it was.
    void Build() {
        // Replacing the GUI frees the buttons it owned, so a_ and b_ have to be set again. A is
        // added first and thereby takes the focus.
        gui_ = std::make_unique<TmoxGUI>();
        clicks_.clear();
        a_ = gui_->AddControl(std::make_unique<TBoxButton>(10, 10));
        b_ = gui_->AddControl(std::make_unique<TBoxButton>(100, 10));
        for (TBoxButton* button : {a_, b_})
            button->OnClick = [this](TmoxCustomButton& sender) {
                clicks_.push_back(&sender == a_ ? "A" : "B");
            };
    }
    TBoxButton* a_ = nullptr;
    TBoxButton* b_ = nullptr;
    std::vector<std::string> clicks_;
};

TEST_F(Buttons, PressAndReleaseDecideTheClick) {
    enum Step { kMove, kPress, kRelease };
    struct Action {
        Step step;
        int x = 0, y = 0;
    };
    struct Case {
        const char* name;
        std::vector<Action> actions;
        std::vector<std::string> clicks;
        TmoxButtonState a_state; // A's look right after the actions
    };
    // A spans 10 to 50 across and 10 to 30 down, and B starts at x = 100. So (70, 20) lies between
    // them and (50, 30) is A's far corner. A click needs press and release on the same button;
    // leaving in between does no harm if the pointer comes back.
    const Case cases[] = {
        // Pressed until the pointer the click re-posts arrives.
        {"press and release on A", {{kMove, 20, 20}, {kPress}, {kRelease}}, {"A"}, bsPressed},
        {"released off A", {{kMove, 20, 20}, {kPress}, {kMove, 70, 20}, {kRelease}}, {}, bsNormal},
        {"released outside the window: the engine still reports it",
         {{kMove, 20, 20}, {kPress}, {kMove, -50, -40}, {kRelease}},
         {},
         bsNormal},
        {"away and back while held",
         {{kMove, 20, 20}, {kPress}, {kMove, 500, 500}, {kMove, 30, 25}, {kRelease}},
         {"A"},
         bsPressed},
        {"pressed on A, released on B: neither",
         {{kMove, 20, 20}, {kPress}, {kMove, 110, 20}, {kRelease}},
         {},
         bsNormal},
        {"pressed elsewhere, released on A",
         {{kMove, 70, 20}, {kPress}, {kMove, 20, 20}, {kRelease}},
         {},
         bsNormal},
        {"the edges are on the button", {{kMove, 50, 30}, {kPress}, {kRelease}}, {"A"}, bsPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        for (const Action& action : c.actions) {
            if (action.step == kMove)
                Move(action.x, action.y);
            else if (action.step == kPress)
                Press();
            else
                Release();
        }
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_FALSE(a_->Pressed());
        EXPECT_EQ(a_->State(), c.a_state);
    }
}

TEST_F(Buttons, TheLookFollowsPointerPressAndFocus) {
    struct Expect {
        const char* when;
        TmoxButtonState a, b;
    };
    // The steps build on each other, so their order matters. Hover and focus share the look
    // bsFocused, which lets both buttons show it at once. Pressing B also takes the focus from A.
    std::vector<std::pair<Expect, std::function<void()>>> steps = {
        {{"A has the focus", bsFocused, bsNormal}, [] {}},
        {{"hovering B", bsFocused, bsFocused}, [&] { Move(110, 20); }},
        {{"pressing B", bsNormal, bsPressed}, [&] { Press(); }},
        {{"held off B", bsNormal, bsFocused}, [&] { Move(300, 200); }},
        {{"held back on B", bsNormal, bsPressed}, [&] { Move(110, 20); }},
        {{"released off B", bsNormal, bsNormal},
         [&] {
             // The release leaves B at bsNormal although it has the focus; the one-pixel move in
             // the next step brings the focused look back.
             Move(300, 200);
             Release();
         }},
        {{"B keeps the focus away from the pointer", bsNormal, bsFocused}, [&] { Move(301, 200); }},
        {{"Tab to A", bsFocused, bsNormal}, [&] { KeyDown(vk::Tab); }},
    };
    for (auto& [expect, action] : steps) {
        action();
        EXPECT_EQ(a_->State(), expect.a) << expect.when;
        EXPECT_EQ(b_->State(), expect.b) << expect.when;
    }
}

TEST_F(Buttons, EnterAndSpaceClickTheFocusedButton) {
    // A has the focus from Build, so Enter clicks A, and after Tab the space bar clicks B.
    KeyDown(vk::Return);
    EXPECT_TRUE(last_.IsEmpty());
    KeyDown(vk::Tab);
    KeyDown(vk::Space);
    KeyDown('X');
    EXPECT_FALSE(last_.IsEmpty()) << "other keys pass";
    EXPECT_EQ(clicks_, (std::vector<std::string>{"A", "B"}));
    // A button without a GUI never has the focus: keys do not click it.
    TBoxButton loose(0, 0);
    int loose_clicks = 0;
    loose.OnClick = [&](TmoxCustomButton&) { ++loose_clicks; };
    TmoxInputEvent enter = Key(vk::Return);
    loose.ProcessEvent(enter);
    EXPECT_EQ(loose_clicks, 0);
}

TEST_F(Buttons, ADisabledButtonIgnoresClicksAndKeysAndLooksDisabled) {
    a_->SetEnabled(false);
    EXPECT_EQ(gui_->Focused(), b_) << "the focus moved on";
    EXPECT_EQ(a_->State(), bsDisabled);
    Move(20, 20);
    EXPECT_EQ(a_->State(), bsDisabled);
    Press();
    Release();
    // Handed straight to A, because the GUI would send the key to B, which now has the focus.
    TmoxInputEvent enter = Key(vk::Return);
    a_->ProcessEvent(enter);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(a_->State(), bsDisabled);
    a_->SetEnabled(true);
    Move(21, 20);
    EXPECT_EQ(a_->State(), bsFocused);
}

TEST_F(Buttons, DisablingWhileHeldForgetsThePress) {
    Move(20, 20);
    Press();
    ASSERT_TRUE(a_->Pressed());
    a_->SetEnabled(false);
    EXPECT_FALSE(a_->Pressed());
    // Enabled again before the release, so the missing click comes from the forgotten press and
    // not from A being disabled.
    a_->SetEnabled(true);
    Release();
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(Buttons, AToggleButtonLatchesAndDisablingReleasesIt) {
    a_->SetToggle(true);
    std::vector<bool> changes;
    a_->OnDownChange = [&](bool down) { changes.push_back(down); };
    Move(20, 20);
    Press();
    Release();
    EXPECT_TRUE(a_->Down());
    Move(300, 200);
    EXPECT_EQ(a_->State(), bsPressed) << "a latched button looks pressed";
    // A is already down, so this reports no change: the list holds one true from the click and one
    // false from disabling.
    a_->SetDown(true);
    a_->SetEnabled(false);
    EXPECT_FALSE(a_->Down());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // SetDown means nothing to a button that does not toggle.
    b_->SetDown(true);
    EXPECT_FALSE(b_->Down());
}

TEST_F(Buttons, StatesOutsideTheAllowedSetAreNotTaken) {
    // Leaves out bsFocused and bsPressed. A already has the focus here, so the next line puts it
    // into a permitted look by hand.
    a_->SetAllowedStates(ButtonStateBit(bsNormal) | ButtonStateBit(bsDisabled));
    a_->SetState(bsNormal);
    Move(20, 20);
    EXPECT_EQ(a_->State(), bsNormal) << "no hover look";
    Press();
    EXPECT_EQ(a_->State(), bsNormal) << "no pressed look";
    Release();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"A"})) << "but it still clicks";
}

TEST_F(Buttons, AButtonWithoutAGuiHoversAndClicksByItsOwnRectangle) {
    TBoxButton loose(10, 100);
    int clicks = 0;
    loose.OnClick = [&](TmoxCustomButton&) { ++clicks; };
    // Feed passes the event to the button itself. The point lies in its rectangle of 10 to 50 by
    // 100 to 120, and the hover marks the move as handled.
    Feed(fake::Mouse(TmoxRawEventKind::MouseMove, 20, 110), loose);
    EXPECT_EQ(loose.State(), bsFocused);
    EXPECT_TRUE(last_.IsHandledMove());
    Feed(Button(TmoxRawEventKind::ButtonDown, mbLeft), loose);
    Feed(Button(TmoxRawEventKind::ButtonUp, mbLeft), loose);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, AClickHandlerMayFreeItsButton) {
    // RemoveControl hands back ownership, and dropping the result destroys the button while its
    // own OnClick is still running. The button's event code must therefore not touch its members
    // after the handler, and the release still has to end up consumed.
    a_->OnClick = [this](TmoxCustomButton& sender) { gui_->RemoveControl(&sender); };
    Move(20, 20);
    Press();
    Release();
    EXPECT_FALSE(gui_->Contains(a_));
    EXPECT_TRUE(last_.IsEmpty());
}

} // namespace
