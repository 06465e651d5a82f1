/*
 * Checks how a GUI assigns the focus, routes events, stacks its controls and hands them back.
 * Recording controls write what reaches them into one shared log, so a test can compare the exact
 * order of calls across several controls. Input goes through the GUI by way of Move, Press and
 * KeyDown, and last_ tells whether it was consumed. The order of adding matters throughout: it
 * sets the Tab walk, the first focus, the order of delivery and the initial stacking.
 */
#include "engine/input/moxKeyCodes.h"
#include "gui/moxGUI.h"
#include "guiTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

// A control that writes what reaches it into a shared log ("A:move",
// "A:changed+" when it has the focus at that moment, "A:update", "A:render").
class TProbe : public TmoxControl {
public:
    // The log is held by reference and has to outlive the calls made on the probe.
    TProbe(std::string name, std::vector<std::string>& log, float x = 0, float y = 0,
           bool focusable = true)
        : TmoxControl(x, y), name_(std::move(name)), log_(log) {
        can_focus_ = focusable;
    }
    float Width() const override { return 50; }
    float Height() const override { return 30; }
    void ProcessEvent(TmoxInputEvent& event) override {
        static const char* kinds[] = {"none", "keydown", "keyup", "down", "up", "move", "wheel"};
        // The names are indexed by the event type, so their order has to follow the values of that
        // type.
        std::string entry = name_ + ":" + kinds[event.Type];
        if (event.IsHandledMove())
            entry += "(handled)";
        log_.push_back(entry);
        // The entry is already written, so a probe logs its own move without the mark and the
        // controls served after it log "(handled)".
        if (mark_moves)
            event.MarkMoveHandled();
        if (consume)
            event.Clear();
    }
    void Changed() override { log_.push_back(name_ + (IsFocused() ? ":changed+" : ":changed-")); }
    void Update(float) override { log_.push_back(name_ + ":update"); }
    void Render() override { log_.push_back(name_ + ":render"); }

    bool mark_moves = false;
    bool consume = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class GuiFocus : public GuiInput {
protected:
    // The GUI owns the probe; the returned pointer is good until the GUI is replaced or the
    // removed control is freed.
    TProbe* Add(const std::string& name, float x = 0, float y = 0, bool focusable = true) {
        return gui_->AddControl(std::make_unique<TProbe>(name, log_, x, y, focusable));
    }
    std::vector<std::string> log_;
};

TEST_F(GuiFocus, TabWalksTheFocusableControlsInTheOrderOfAdding) {
    TProbe* a = Add("A");
    TProbe* b = Add("B");
    TProbe* c = Add("C", 0, 0, false);
    TProbe* d = Add("D");
    EXPECT_EQ(gui_->Focused(), a) << "the first focusable control takes the focus when added";
    b->SetEnabled(false);
    // With B disabled and C unfocusable, A and D remain: Tab goes from A to D, wraps round to A,
    // and reaches D again.
    const TmoxControl* expected[] = {d, a, d};
    for (const TmoxControl* want : expected) {
        KeyDown(vk::Tab);
        EXPECT_EQ(gui_->Focused(), want);
        EXPECT_TRUE(last_.IsEmpty()) << "Tab is consumed";
    }
    // Shift does not reverse the walk.
    TmoxInputEvent shifted = Key(vk::Tab);
    shifted.Flags = efShift;
    gui_->ProcessEvent(shifted);
    EXPECT_EQ(gui_->Focused(), a);
    // Going back from A, the first in the walk, wraps to D, the last.
    gui_->FocusPrev(true);
    EXPECT_EQ(gui_->Focused(), d);
    (void)c;
}

TEST_F(GuiFocus, TabWithOneFocusableControlKeepsIt) {
    TProbe* only = Add("A");
    Add("B", 0, 0, false);
    KeyDown(vk::Tab);
    EXPECT_EQ(gui_->Focused(), only);
}

TEST_F(GuiFocus, ControlsThatCanNoLongerHaveTheFocusPassItOn) {
    struct Case {
        const char* name;
        void (*change)(TmoxControl& focused, TmoxControl& other);
        int expected; // index of the control then focused, -1 for none
    };
    const Case cases[] = {
        {"hidden: the next one", [](TmoxControl& f, TmoxControl&) { f.SetVisible(false); }, 1},
        {"disabled: the next one", [](TmoxControl& f, TmoxControl&) { f.SetEnabled(false); }, 1},
        {"hidden, no other: none",
         [](TmoxControl& f, TmoxControl& o) {
             // The other control is hidden first, so that no candidate is left when the focused
             // one goes.
             o.SetVisible(false);
             f.SetVisible(false);
         },
         -1},
        {"gives it up: the first focusable one, itself",
         [](TmoxControl& f, TmoxControl&) { f.SetFocused(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui_ = std::make_unique<TmoxGUI>();
        TProbe* first = Add("A");
        TProbe* second = Add("B");
        ASSERT_EQ(gui_->Focused(), first);
        c.change(*first, *second);
        TmoxControl* const controls[] = {first, second};
        // An expected value of -1 becomes nullptr here and is not used as an index.
        EXPECT_EQ(gui_->Focused(), c.expected < 0 ? nullptr : controls[c.expected]);
    }
}

TEST_F(GuiFocus, TheOldControlSeesItsLossBeforeTheNewOneItsGain) {
    TProbe* a = Add("A");
    TProbe* b = Add("B");
    log_.clear();
    b->SetFocused(true);
    EXPECT_EQ(log_, (std::vector<std::string>{"A:changed-", "B:changed+"}));
    // Refused: a control of another GUI, an unfocusable one.
    TmoxGUI other;
    // X has the focus of its own GUI, so it is focusable and the refusal below comes from its
    // belonging elsewhere. It writes to the same log, which is therefore cleared before the two
    // calls.
    TmoxControl* stranger = other.AddControl(std::make_unique<TProbe>("X", log_));
    TProbe* hidden = Add("H");
    hidden->SetVisible(false);
    log_.clear();
    gui_->SetFocus(stranger);
    gui_->SetFocus(hidden);
    EXPECT_EQ(gui_->Focused(), b);
    EXPECT_TRUE(log_.empty());
    (void)a;
}

TEST_F(GuiFocus, FocusToFrontRaisesTheFocusedControl) {
    for (const bool to_front : {true, false}) {
        SCOPED_TRACE(to_front ? "on" : "off");
        gui_ = std::make_unique<TmoxGUI>();
        gui_->SetFocusToFront(to_front);
        TProbe* a = Add("A");
        TProbe* b = Add("B");
        EXPECT_EQ(gui_->DrawOrder().front(), b) << "the last added is on top";
        // Having the focus does not keep a control on top: A had it when B was added above. It is
        // the change of focus that raises A.
        a->SetFocused(true);
        EXPECT_EQ(gui_->DrawOrder().front(), to_front ? a : b);
    }
}

TEST_F(GuiFocus, ALeftClickFocusesTheControlUnderThePointerIfItCanTakeIt) {
    TProbe* a = Add("A", 0, 0);
    TProbe* b = Add("B", 100, 0);
    TProbe* fixed = Add("F", 200, 0, false);
    ASSERT_EQ(gui_->Focused(), a);

    Move(110, 10);
    log_.clear();
    Press();
    EXPECT_EQ(gui_->Focused(), b);
    // The focus moves before the click is passed on, so A's loss is logged ahead of the down
    // entries.
    EXPECT_EQ(log_.front(), "A:changed-");

    // An unfocusable control leaves the focus, and the focused control still
    // sees the click first.
    Move(210, 10);
    log_.clear();
    Press();
    EXPECT_EQ(gui_->Focused(), b);
    // The pointer is over F alone, yet all three get the click. The GUI does not filter by
    // position, so a control has to check for itself whether the pointer is on it.
    EXPECT_EQ(log_, (std::vector<std::string>{"B:down", "A:down", "F:down"}));

    // The right button does not move the focus.
    Move(10, 10);
    Press(mbRight);
    EXPECT_EQ(gui_->Focused(), b);
    (void)fixed;
}

TEST_F(GuiFocus, EventsGoToTheFocusedControlFirstThenToTheOthersUntilConsumed) {
    TProbe* a = Add("A");
    TProbe* b = Add("B");
    TProbe* c = Add("C");
    Add("D");
    b->SetFocused(true);
    // C swallows the move, so D, added after it, does not appear in the log.
    c->consume = true;
    log_.clear();
    Move(300, 200);
    EXPECT_EQ(log_, (std::vector<std::string>{"B:move", "A:move", "C:move"}));
    EXPECT_TRUE(last_.IsEmpty());

    // Keys reach the focused control alone.
    log_.clear();
    KeyDown('X');
    EXPECT_EQ(log_, (std::vector<std::string>{"B:keydown"}));
    EXPECT_FALSE(last_.IsEmpty()) << "nobody knew the key";

    // Hidden and disabled controls are left out.
    c->consume = false;
    a->SetVisible(false);
    c->SetEnabled(false);
    log_.clear();
    Move(310, 200);
    EXPECT_EQ(log_, (std::vector<std::string>{"B:move", "D:move"}));
}

TEST_F(GuiFocus, AMoveMarkedAsHandledStillReachesTheOthersButShowsNoHover) {
    TProbe* area = Add("A", 0, 0, false);
    area->mark_moves = true;
    // The button lies over A and is the one found at the pointer, but A was added earlier and so
    // sees the move first.
    auto* button = gui_->AddControl(std::make_unique<TBoxButton>(0, 0));
    TProbe* after = Add("C", 200, 0, false);
    // The button took the focus when added, as the first focusable control. With the focus it
    // would be served before A marks the move, and it could look focused without a hover.
    gui_->SetFocus(nullptr);
    log_.clear();
    Move(10, 10);
    EXPECT_EQ(gui_->ControlAtMouse(), button);
    EXPECT_EQ(button->State(), bsNormal) << "no hover on a handled move";
    EXPECT_EQ(log_, (std::vector<std::string>{"A:move", "C:move(handled)"}));
    area->mark_moves = false;
    Move(11, 10);
    EXPECT_EQ(button->State(), bsFocused) << "hover";
    (void)after;
}

TEST_F(GuiFocus, TheControlAtThePointerIsTheTopmostVisibleOne) {
    TProbe* a = Add("A", 0, 0);
    TProbe* b = Add("B", 20, 10);
    // A has the focus; with raising off, the stacking changes just through the calls below.
    gui_->SetFocusToFront(false);
    Move(30, 20);
    EXPECT_EQ(gui_->ControlAtMouse(), b) << "the last added is found first";
    // No new move is needed between these steps, since ControlAtMouse follows the current stacking
    // and visibility.
    gui_->BringToFront(a);
    EXPECT_EQ(gui_->ControlAtMouse(), a);
    gui_->SendToBack(a);
    EXPECT_EQ(gui_->ControlAtMouse(), b);
    b->SetVisible(false);
    EXPECT_EQ(gui_->ControlAtMouse(), a);
    EXPECT_EQ(gui_->TopmostVisible(), a);
    // Edges are inside: A spans 0..50 x 0..30.
    Move(50, 30);
    EXPECT_EQ(gui_->ControlAtMouse(), a);
    // B's rectangle, 20 to 70 by 10 to 40, covers this point, but B is hidden and so is not found.
    Move(51, 30);
    EXPECT_EQ(gui_->ControlAtMouse(), nullptr);
}

TEST_F(GuiFocus, RemovingAControlHandsItBackUnfreedAndMovesTheFocus) {
    TProbe* a = Add("A");
    TProbe* b = Add("B");
    // Ownership of A passes to taken, which keeps the pointer a usable for the checks that follow.
    std::unique_ptr<TmoxControl> taken = gui_->RemoveControl(a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(a->GUI(), nullptr);
    EXPECT_EQ(gui_->Focused(), b);
    EXPECT_EQ(gui_->Count(), 1u);
    EXPECT_FALSE(gui_->Contains(a));
    EXPECT_EQ(gui_->RemoveControl(a), nullptr) << "no longer here";
    // Without a GUI the control asks the pointer itself.
    Move(10, 10);
    EXPECT_TRUE(a->IsMouseOver());
    EXPECT_FALSE(a->IsFocused());
}

TEST_F(GuiFocus, UpdateReachesEveryControlAndDrawingTheVisibleOnesBottomUp) {
    Add("A");
    TProbe* b = Add("B");
    Add("C");
    // Hiding B stops its drawing but not its updates. C, added last, is drawn last and so ends up
    // on top.
    b->SetVisible(false);
    log_.clear();
    gui_->Update(0.1f);
    gui_->Render();
    EXPECT_EQ(log_, (std::vector<std::string>{"A:update", "B:update", "C:update", "A:render",
                                              "C:render"}));
}

} // namespace
