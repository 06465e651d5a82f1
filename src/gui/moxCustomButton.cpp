#include "gui/moxCustomButton.h"

#include "engine/input/moxKeyCodes.h"
#include "gui/moxPointer.h"

namespace lumbrix {

TmoxCustomButton::TmoxCustomButton(float x, float y) : TmoxControl(x, y) {
    can_focus_ = true;
}

void TmoxCustomButton::SetState(TmoxButtonState state) {
    if ((allowed_states_ & ButtonStateBit(state)) != 0)
        state_ = state;
}

void TmoxCustomButton::Click() {
    if (toggle_)
        SetDown(!down_);
    if (OnClick) {
        // A copy: the handler may free the button and its handler with it.
        const auto handler = OnClick;
        handler(*this);
    }
    GuiRefreshMousePos();
}

void TmoxCustomButton::SetDown(bool value) {
    if (!toggle_ || value == down_)
        return;
    down_ = value;
    if (OnDownChange)
        OnDownChange(value);
}

void TmoxCustomButton::SetEnabled(bool value) {
    TmoxControl::SetEnabled(value);
    if (!value) {
        pressed_ = false;
        SetDown(false);
    }
    RestingLook();
    GuiRefreshMousePos();
}

void TmoxCustomButton::Changed() {
    if (!pressed_)
        RestingLook();
    GuiRefreshMousePos();
}

void TmoxCustomButton::RestingLook() {
    // The GUI feeds no events to a disabled control, and the pointer move
    // the engine re-posts need not come (putting the pointer where it already
    // is may produce none): the look a state change decides is shown at once,
    // and a hover the button has is kept.
    if (!Enabled())
        SetState(bsDisabled);
    else if (down_)
        SetState(bsPressed);
    else if (state_ != bsFocused || !IsMouseOver())
        SetState(IsFocused() ? bsFocused : bsNormal);
}

void TmoxCustomButton::ProcessEvent(TmoxInputEvent& event) {
    if (event.Type == etMouseMove) {
        if (!Enabled()) {
            SetState(bsDisabled);
            pressed_ = false;
        } else if (down_) {
            SetState(bsPressed);
        } else if (!IsMouseOver() || event.IsHandledMove()) {
            SetState(IsFocused() ? bsFocused : bsNormal);
        } else if (!pressed_) {
            SetState(bsFocused);
            event.MarkMoveHandled();
        } else {
            SetState(bsPressed);
        }
        return;
    }
    if (!Enabled())
        return;
    switch (event.Type) {
    case etButtonDown:
        if (event.Key == mbLeft && IsMouseOver()) {
            pressed_ = true;
            SetState(bsPressed);
            event.Clear();
        }
        break;
    case etButtonUp:
        if (event.Key == mbLeft) {
            // The engine holds the mouse while a button is down, so the
            // release arrives here even away from the button (or the window).
            const bool was_pressed = pressed_;
            pressed_ = false;
            if (was_pressed && IsMouseOver()) {
                event.Clear();
                Click();
                return;
            }
            SetState(bsNormal);
        }
        break;
    case etKeyDown:
        if ((event.Key == vk::Return || event.Key == vk::Space) && IsFocused()) {
            event.Clear();
            Click();
        }
        break;
    default:
        break;
    }
}

} // namespace lumbrix
