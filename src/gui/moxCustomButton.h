#pragma once
// The state machine shared by all buttons: normal, disabled, focused (or
// hovered) and pressed looks; clicks by the left mouse button (press and
// release on the button) and by Enter or Space while focused; toggling.

#include "gui/moxButtonState.h"
#include "gui/moxControl.h"

#include <functional>

namespace lumbrix {

class TmoxCustomButton : public TmoxControl {
public:
    TmoxCustomButton(float x, float y);

    // Takes the state only when it is allowed.
    virtual void SetState(TmoxButtonState state);

    // Flips a toggle button, fires OnClick, then re-posts the pointer. The
    // handler may free the button.
    void Click();
    // Toggle buttons only: stores a changed value and fires OnDownChange.
    void SetDown(bool value);

    void SetEnabled(bool value) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Changed() override;

    bool Down() const { return down_; }
    bool Pressed() const { return pressed_; }
    bool Toggle() const { return toggle_; }
    void SetToggle(bool value) { toggle_ = value; }
    TmoxButtonState State() const { return state_; }
    TmoxButtonStates AllowedStates() const { return allowed_states_; }
    void SetAllowedStates(TmoxButtonStates states) { allowed_states_ = states; }

    std::function<void(bool down)> OnDownChange;
    std::function<void(TmoxCustomButton& sender)> OnClick;

private:
    // The look a pointer move would give when it is not over the button.
    void RestingLook();

    bool down_ = false;
    TmoxButtonStates allowed_states_ = kAllButtonStates;
    bool pressed_ = false;
    bool toggle_ = false;
    TmoxButtonState state_ = bsNormal;
};

} // namespace lumbrix
