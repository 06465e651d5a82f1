/*
 * Keeps a column of choice buttons as the last slices of the text pane and routes keys, the
 * pointer and the keyboard focus to them. The buttons are the root's children from
 * first_button_index_ on; captions_ holds their plain texts, from which Format and SetButtonView
 * build them again. Two marks run side by side: selected_button_ is the lit button, counted from
 * 1, and focus_index_ counts from 0 over the live links and then the buttons. SetState decides
 * whether the buttons work, IdleEvent turns input into a selection or a click, and OnButtonClick
 * carries the choice out.
 */
#include "gui/lxTextPane.h"

#include "engine/input/moxKeyCodes.h"
#include "gui/moxFocusRing.h"
#include "gui/moxPointer.h"

#include <cmath>

namespace lumbrix {

TlxTextPane::TlxTextPane(ImoxFramedButtonViewRef view, float x, float y, float width, float height)
    : TmoxTextPane(x, y, width, height), button_view_(std::move(view)) {}

// --- Buttons -----------------------------------------------------------------------

const TlxButtonSlice* TlxTextPane::Button(int n) const {
    if (n < 1 || n > button_count_)
        return nullptr;
    // The cast holds because the children from first_button_index_ on are the slices AddButton
    // made, in order and without gaps.
    return static_cast<const TlxButtonSlice*>(&Root().Child(first_button_index_ + n - 1));
}

TlxButtonSlice* TlxTextPane::MutableButton(int n) {
    return const_cast<TlxButtonSlice*>(Button(n));
}

void TlxTextPane::AddButton(const std::string& caption) {
    // The first button goes right after the present children, so their count is its index.
    if (button_count_ == 0)
        first_button_index_ = Root().ChildCount();
    ++button_count_;
    captions_.push_back(caption);
    std::string shown = caption;
    if (numbered_buttons_ && button_count_ < 10)
        shown = std::to_string(button_count_) + ". " + caption;
    auto slice = std::make_unique<TlxButtonSlice>(button_view_, button_text_align_, shown);
    // A button wider than the pane is cut to the pane's width before it takes part in the common
    // width.
    if (Width() < slice->Width())
        slice->SetButtonWidth(static_cast<int>(Width()));
    TlxButtonSlice& added = *slice;
    AddSlice(std::move(slice));
    if (button_count_ == 1) {
        added.SetState(bsFocused);
        selected_button_ = 1;
        // Widths only grow while buttons are added. After buttons of 120 and 150 both are 150, and
        // a third of 90 is widened to 150.
        button_width_ = added.ButtonWidth();
    } else if (added.ButtonWidth() > button_width_) {
        button_width_ = added.ButtonWidth();
        for (int n = 1; n <= button_count_; ++n)
            MutableButton(n)->SetButtonWidth(button_width_);
    } else {
        added.SetButtonWidth(button_width_);
    }
    // Buttons added while input is off must not look as if they took it.
    ApplyButtonStates();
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
    // A choice was made or is being rebuilt: the focus starts afresh.
    focus_index_ = -1;
}

void TlxTextPane::SetButtonView(ImoxFramedButtonViewRef view) {
    button_view_ = std::move(view);
    // Copied first, because ClearButtons empties captions_ and resets the selection and the focus.
    // The captions are kept without numbers, so AddButton can number them again without doubling
    // the prefix.
    const std::vector<std::string> captions = captions_;
    const int selected = selected_button_;
    const int focus = focus_index_;
    ClearButtons();
    for (const std::string& caption : captions)
        AddButton(caption);
    selected_button_ = selected;
    focus_index_ = focus;
    ApplyButtonStates();
}

void TlxTextPane::Clear() {
    // The buttons go first, while first_button_index_ still points at them.
    ClearButtons();
    TmoxTextPane::Clear();
}

void TlxTextPane::SetButtonAlign(std::uint8_t align) {
    button_align_ = align;
    AlignButtons();
}

// With a pane 760 wide and buttons of 300, right alignment gives 460 and centring gives 230. A
// half such as 250.5 becomes 250 and 251.5 becomes 252.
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

void TlxTextPane::SelectButton(int n, bool reveal) {
    if (!buttons_enabled_ || n < 1 || n > button_count_)
        return;
    // The old button is dimmed before the new one is lit, so selecting the same button again
    // leaves it lit. With no selection the lookup gives null.
    if (TlxButtonSlice* previous = MutableButton(selected_button_))
        previous->SetState(bsNormal);
    MutableButton(n)->SetState(bsFocused);
    selected_button_ = n;
    if (reveal)
        ScrollToButton();
}

void TlxTextPane::ScrollToButton() {
    const TlxButtonSlice* button = Button(selected_button_);
    if (!button)
        return;
    const auto speed = static_cast<float>(PageScrollSpeed());
    // Scrolls no further than needed. With the pane 580 high and scrolled to 100, a button at 700
    // that is 30 high ends at 730, below the visible 680, so the target is 150.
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

// The enabled switch is not looked at here; IdleEvent and ActivateFocus test it before they click.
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
        // Slices are placed in text coordinates, so the scroll is added to the pointer: in a pane
        // at Y 10 scrolled to 100, screen Y 60 is text Y 150. ButtonRect does the reverse.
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

void TlxTextPane::Format(TLayout layout) {
    if (button_count_ == 0) {
        TmoxTextPane::Format(layout);
        return;
    }
    // Laying out replaces every root child from the paragraph it starts at,
    // the buttons after the text included.
    const std::vector<std::string> captions = captions_;
    const int selected = selected_button_;
    // The fields are reset by hand instead of through ClearButtons, which would also drop the
    // keyboard focus. AddButton then finds the new first index from the text as laid out.
    Root().DeleteFrom(first_button_index_);
    first_button_index_ = -1;
    button_count_ = 0;
    button_width_ = 0;
    selected_button_ = 0;
    captions_.clear();
    TmoxTextPane::Format(layout);
    for (const std::string& caption : captions)
        AddButton(caption);
    // AddButton has selected the first button again, so the old choice is put back and the looks
    // are brought in line with it.
    selected_button_ = selected;
    ApplyButtonStates();
}

// --- Events ------------------------------------------------------------------------

void TlxTextPane::SetState(TmoxPaneState state) {
    // The base takes the new state first; ReadersScroll and ReturnState are asked only afterwards.
    TmoxTextPane::SetState(state);
    // A scroll of the reader's own leaves the buttons as they were.
    SetButtonsEnabled(state == psIdle ||
                      (state == psScrolling && ReadersScroll() && ReturnState() == psIdle));
}

void TlxTextPane::ScrollBy(float dy) {
    TmoxTextPane::ScrollBy(dy);
    // The text has moved under a pointer that may be still, so its position is taken afresh.
    GuiRefreshMousePos();
}

void TlxTextPane::IdleEvent(TmoxInputEvent& event) {
    const bool buttons = button_count_ > 0 && buttons_enabled_;
    if (event.Type == etKeyDown && buttons && (event.Key == vk::Down || event.Key == vk::Up)) {
        // The arrows walk the buttons; past the first or the last they scroll.
        const int n = selected_button_ + (event.Key == vk::Down ? 1 : -1);
        if (n >= 1 && n <= button_count_) {
            event.Clear();
            // Button n has focus index links + n - 1: with 3 live links, button 2 is index 4.
            // While a link is focused the selection is 0, so Down goes to the first button and Up
            // is left to the base.
            FocusOn(LiveLinksCount() + n - 1);
            return;
        }
    }
    // A focused link takes Enter and Space ahead of the base and the buttons, and does so even
    // when there are no buttons.
    if (event.Type == etKeyDown && (event.Key == vk::Return || event.Key == vk::Space) &&
        (event.Flags & (efCtrl | efAlt)) == 0 && focus_index_ >= 0 &&
        focus_index_ < LiveLinksCount()) {
        event.Clear();
        ActivateFocus();
        return;
    }
    TmoxTextPane::IdleEvent(event);
    // The base may have used the event up, and then the buttons must not act on it again.
    if (event.IsEmpty() || !buttons)
        return;
    switch (event.Type) {
    case etKeyDown: {
        if ((event.Flags & (efCtrl | efAlt)) != 0)
            break;
        const int key = event.Key;
        if (key == vk::Return || key == vk::Space) {
            event.Clear();
            ClickSelected();
        } else if ((key >= '0' && key <= '9') || (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)) {
            // 1 to 9, and 0 for the tenth.
            const int digit = key >= vk::Numpad0 ? key - vk::Numpad0 : key - '0';
            // The key is used up even when no button has that number; ClickButton ignores it then.
            event.Clear();
            ClickButton(digit == 0 ? 10 : digit);
        }
        break;
    }
    case etMouseMove:
        if (!event.IsHandledMove()) {
            if (const int n = ButtonAtMouse(); n > 0) {
                // Hovering lights the button; only the keyboard scrolls to it.
                SelectButton(n, false);
                event.MarkMoveHandled();
            }
        }
        break;
    case etButtonDown:
        if (event.Key == mbLeft) {
            if (const int n = ButtonAtMouse(); n > 0) {
                event.Clear();
                // A click ends the keyboard focus, so its ring goes away.
                focus_index_ = -1;
                SelectButton(n, false);
                ClickSelected();
            }
        }
        break;
    default:
        break;
    }
}

// --- The keyboard focus ----------------------------------------------------------------

std::vector<const TmoxLinkSlice*> TlxTextPane::LiveLinks() const {
    // Gathered anew at each call, since the slices may be replaced by a new layout and links may
    // stop working. A link broken over several lines counts once, by the part that has no
    // predecessor.
    std::vector<const TmoxLinkSlice*> links;
    if (!Root().LinksEnabled())
        return links;
    const_cast<TlxTextPane*>(this)->Root().ForEachLink(LinksFromPara(), [&](TmoxLinkSlice& part) {
        if (part.PrevPart == nullptr && part.Enabled && part.Active)
            links.push_back(&part);
    });
    return links;
}

int TlxTextPane::LiveLinksCount() const {
    return static_cast<int>(LiveLinks().size());
}

int TlxTextPane::FocusCount() const {
    // Disabled buttons are left out, so that FocusStep cannot stop on them.
    return LiveLinksCount() + (buttons_enabled_ ? button_count_ : 0);
}

void TlxTextPane::FocusOn(int index) {
    const std::vector<const TmoxLinkSlice*> links = LiveLinks();
    const int count = static_cast<int>(links.size());
    // The index must not be negative. With 3 links, index 2 is the last link and index 3 is button
    // 1.
    focus_index_ = index;
    if (index < count) {
        // A focused link takes the light from the buttons.
        selected_button_ = 0;
        ApplyButtonStates();
        RevealSlice(*links[static_cast<std::size_t>(index)]);
        return;
    }
    SelectButton(index - count + 1);
}

bool TlxTextPane::FocusStep(bool forward) {
    const int count = FocusCount();
    // With 5 stops and no focus, forward starts at 0 and backward at 4.
    int next = focus_index_ < 0 ? (forward ? 0 : count - 1) : focus_index_ + (forward ? 1 : -1);
    // The stops may have become fewer since the focus was set. Forward then runs off the end and
    // clears it, while backward lands on the last stop. With no stops at all both directions
    // return false.
    if (focus_index_ >= count)
        next = forward ? count : count - 1;
    if (next < 0 || next >= count) {
        ClearFocus();
        return false;
    }
    FocusOn(next);
    return true;
}

void TlxTextPane::ClearFocus() {
    focus_index_ = -1;
}

std::string TlxTextPane::FocusedLinkText() const {
    const std::vector<const TmoxLinkSlice*> links = LiveLinks();
    // The index can outlast the links it was counted over, so it is checked against the present
    // list.
    if (focus_index_ < 0 || focus_index_ >= static_cast<int>(links.size()))
        return {};
    return links[static_cast<std::size_t>(focus_index_)]->FullText();
}

int TlxTextPane::FocusedButton() const {
    const int n = focus_index_ - LiveLinksCount() + 1;
    return focus_index_ >= 0 && n >= 1 && n <= button_count_ ? n : 0;
}

std::optional<TmoxRect> TlxTextPane::FocusRect() const {
    if (focus_index_ < 0)
        return std::nullopt;
    const std::vector<const TmoxLinkSlice*> links = LiveLinks();
    const int count = static_cast<int>(links.size());
    if (focus_index_ < count) {
        // A link broken over lines: the ring goes round its first part.
        return SliceRect(*links[static_cast<std::size_t>(focus_index_)]);
    }
    const int n = focus_index_ - count + 1;
    if (n > button_count_)
        return std::nullopt;
    return ButtonRect(n);
}

bool TlxTextPane::ActivateFocus() {
    if (focus_index_ < 0)
        return false;
    const std::vector<const TmoxLinkSlice*> links = LiveLinks();
    const int count = static_cast<int>(links.size());
    if (focus_index_ < count) {
        const TmoxLinkSlice& link = *links[static_cast<std::size_t>(focus_index_)];
        ClickLink(link, SliceRect(link));
        return true;
    }
    const int n = focus_index_ - count + 1;
    // FocusRect still gives a place for a disabled button, but it cannot be activated.
    if (n > button_count_ || !buttons_enabled_)
        return false;
    SelectButton(n, false);
    ClickSelected();
    return true;
}

void TlxTextPane::RenderOverText() {
    // A ring colour of 0 turns the ring off. The rectangle is worked out at each drawing, so the
    // ring follows the scroll.
    if (focus_index_ < 0 || focus_ring_color_ == 0)
        return;
    if (const std::optional<TmoxRect> rect = FocusRect())
        DrawFocusRing(*rect, focus_ring_color_);
}

} // namespace lumbrix
