#include "gui/lxTextPane.h"

#include "engine/input/moxKeyCodes.h"
#include "gui/moxPointer.h"

#include <cmath>

namespace lumbrix {

TlxTextPane::TlxTextPane(ImoxFramedButtonViewRef view, float x, float y, float width, float height)
    : TmoxTextPane(x, y, width, height), button_view_(std::move(view)) {}

// --- Buttons -----------------------------------------------------------------------

const TlxButtonSlice* TlxTextPane::Button(int n) const {
    if (n < 1 || n > button_count_)
        return nullptr;
    return static_cast<const TlxButtonSlice*>(&Root().Child(first_button_index_ + n - 1));
}

TlxButtonSlice* TlxTextPane::MutableButton(int n) {
    return const_cast<TlxButtonSlice*>(Button(n));
}

void TlxTextPane::AddButton(const std::string& caption) {
    if (button_count_ == 0)
        first_button_index_ = Root().ChildCount();
    ++button_count_;
    captions_.push_back(caption);
    std::string shown = caption;
    if (numbered_buttons_ && button_count_ < 10)
        shown = std::to_string(button_count_) + ". " + caption;
    auto slice = std::make_unique<TlxButtonSlice>(button_view_, button_text_align_, shown);
    if (Width() < slice->Width())
        slice->SetButtonWidth(static_cast<int>(Width()));
    TlxButtonSlice& added = *slice;
    AddSlice(std::move(slice));
    if (button_count_ == 1) {
        added.SetState(bsFocused);
        selected_button_ = 1;
        button_width_ = added.ButtonWidth();
    } else if (added.ButtonWidth() > button_width_) {
        button_width_ = added.ButtonWidth();
        for (int n = 1; n <= button_count_; ++n)
            MutableButton(n)->SetButtonWidth(button_width_);
    } else {
        added.SetButtonWidth(button_width_);
    }
    AlignButtons();
    GuiRefreshMousePos();
}

void TlxTextPane::ClearButtons() {
    if (button_count_ > 0)
        DeleteSlicesFrom(first_button_index_);
    first_button_index_ = -1;
    button_count_ = 0;
    selected_button_ = 0;
    button_width_ = 0;
    captions_.clear();
}

void TlxTextPane::Clear() {
    ClearButtons();
    TmoxTextPane::Clear();
}

void TlxTextPane::SetButtonAlign(std::uint8_t align) {
    button_align_ = align;
    AlignButtons();
}

void TlxTextPane::AlignButtons() {
    float left = 0;
    if (button_align_ == 1) {
        left = Width() - static_cast<float>(button_width_);
    } else if (button_align_ == 2 && Width() != static_cast<float>(button_width_)) {
        // Ties go to the even pixel.
        left = std::nearbyint((Width() - static_cast<float>(button_width_)) / 2);
    }
    for (int n = 1; n <= button_count_; ++n)
        MutableButton(n)->Left = left;
    Root().DropLinkCache();
}

void TlxTextPane::ApplyButtonStates() {
    for (int n = 1; n <= button_count_; ++n) {
        TmoxButtonState state = bsDisabled;
        if (buttons_enabled_)
            state = n == selected_button_ ? bsFocused : bsNormal;
        MutableButton(n)->SetState(state);
    }
}

void TlxTextPane::SelectButton(int n) {
    if (!buttons_enabled_ || n < 1 || n > button_count_)
        return;
    if (TlxButtonSlice* previous = MutableButton(selected_button_))
        previous->SetState(bsNormal);
    MutableButton(n)->SetState(bsFocused);
    selected_button_ = n;
    ScrollToButton();
}

void TlxTextPane::ScrollToButton() {
    const TlxButtonSlice* button = Button(selected_button_);
    if (!button)
        return;
    const auto speed = static_cast<float>(PageScrollSpeed());
    if (ScrollY() > button->Top)
        StartScroll(false, speed, button->Top);
    else if (button->Top + button->Height() > ScrollY() + Height())
        StartScroll(false, speed, button->Top + button->Height() - Height());
}

void TlxTextPane::SetButtonsEnabled(bool value) {
    if (value == buttons_enabled_)
        return;
    buttons_enabled_ = value;
    ApplyButtonStates();
}

void TlxTextPane::ClickSelected() {
    ClickButton(selected_button_);
}

void TlxTextPane::ClickButton(int n) {
    if (n >= 1 && n <= button_count_ && OnButtonClick)
        OnButtonClick(n);
}

int TlxTextPane::ButtonAtMouse() const {
    if (!IsMouseOver())
        return 0;
    const TmoxPoint mouse = GuiMousePos();
    for (int n = 1; n <= button_count_; ++n) {
        const TlxButtonSlice& button = *Button(n);
        if (IsSliceVisible(button) && button.HitTest(mouse.X - X(), ScrollY() + mouse.Y - Y()))
            return n;
    }
    return 0;
}

TmoxRect TlxTextPane::ButtonRect(int n) const {
    const TlxButtonSlice* button = Button(n);
    if (!button)
        return {};
    const float left = button->AbsoluteLeft() + X();
    const float top = button->AbsoluteTop() + Y() - ScrollY();
    return InitRect(left, top, left + button->Width(), top + button->Height());
}

void TlxTextPane::Format(bool all) {
    if (button_count_ == 0) {
        TmoxTextPane::Format(all);
        return;
    }
    // Laying out replaces every root child from the paragraph it starts at,
    // the buttons after the text included.
    const std::vector<std::string> captions = captions_;
    const int selected = selected_button_;
    Root().DeleteFrom(first_button_index_);
    first_button_index_ = -1;
    button_count_ = 0;
    button_width_ = 0;
    selected_button_ = 0;
    captions_.clear();
    TmoxTextPane::Format(all);
    for (const std::string& caption : captions)
        AddButton(caption);
    selected_button_ = selected;
    ApplyButtonStates();
}

// --- Events ------------------------------------------------------------------------

void TlxTextPane::SetState(TmoxPaneState state) {
    TmoxTextPane::SetState(state);
    SetButtonsEnabled(state == psIdle);
}

void TlxTextPane::ScrollBy(float dy) {
    TmoxTextPane::ScrollBy(dy);
    GuiRefreshMousePos();
}

void TlxTextPane::ProcessEvent(TmoxInputEvent& event) {
    TmoxTextPane::ProcessEvent(event);
    if (event.IsEmpty() || State() != psIdle || button_count_ == 0 || !buttons_enabled_)
        return;
    switch (event.Type) {
    case etKeyDown: {
        const int key = event.Key;
        if (key == vk::Down || key == vk::Up) {
            const int n = selected_button_ + (key == vk::Down ? 1 : -1);
            if (n >= 1 && n <= button_count_) {
                event.Clear();
                SelectButton(n);
            }
        } else if (key == vk::Return || key == vk::Space) {
            event.Clear();
            ClickSelected();
        } else if (numbered_buttons_ && ((key >= '1' && key <= '9') ||
                                         (key >= vk::Numpad0 + 1 && key <= vk::Numpad0 + 9))) {
            event.Clear();
            ClickButton(key >= vk::Numpad0 ? key - vk::Numpad0 : key - '0');
        }
        break;
    }
    case etMouseMove:
        if (!event.IsHandledMove()) {
            if (const int n = ButtonAtMouse(); n > 0) {
                SelectButton(n);
                event.MarkMoveHandled();
            }
        }
        break;
    case etButtonDown:
        if (event.Key == mbLeft) {
            if (const int n = ButtonAtMouse(); n > 0) {
                event.Clear();
                SelectButton(n);
                ClickSelected();
            }
        }
        break;
    default:
        break;
    }
}

} // namespace lumbrix
