#pragma once
// The main text pane of the player: the quest's text with the choice
// buttons under it, one column of framed buttons of one common width,
// chosen by the mouse, the arrow keys with Enter or Space, or the digit keys
// (1 to 9, and 0 for the tenth). Buttons work while the pane is idle or
// scrolls at the reader's wish.
//
// The keyboard focus walks the live links and the buttons in reading order
// (FocusStep, as Tab does); a ring marks it once the reader has moved it,
// and Enter or Space acts on it.

#include "gui/lxButtonSlice.h"
#include "gui/moxFramedButtonView.h"
#include "gui/moxTextPane.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

class TlxTextPane : public TmoxTextPane {
public:
    // The number of the chosen button, from 1.
    using TButtonClick = std::function<void(int number)>;
    static constexpr TmoxColor kDefaultFocusRingColor = 0xFFFFD24A;

    TlxTextPane(ImoxFramedButtonViewRef view, float x, float y, float width, float height);

    // A button below everything so far; with numbered buttons the first nine
    // captions read "N. caption".
    void AddButton(const std::string& caption);
    void ClearButtons();
    void Clear() override;

    // While the buttons work: button n lights up and, with `reveal`, is
    // scrolled into view.
    void SelectButton(int n, bool reveal = true);
    void ScrollToButton();
    // Disabled buttons look disabled and ignore the player.
    void SetButtonsEnabled(bool value);
    void ClickSelected();
    // Numbers outside 1 to ButtonCount are ignored.
    void ClickButton(int n);
    // The visible button under the pointer, or 0.
    int ButtonAtMouse() const;
    // Button n on the screen.
    TmoxRect ButtonRect(int n) const;
    // Null outside 1 to ButtonCount.
    const TlxButtonSlice* Button(int n) const;

    void SetState(TmoxPaneState state) override;
    void ScrollBy(float dy) override;

    // --- The keyboard focus ---------------------------------------------------

    // To the next (previous) live link or button; false, with no focus left,
    // when it passes the last (first) one. Without a focus it starts at the
    // first (last).
    bool FocusStep(bool forward);
    void ClearFocus();
    // 0 for none, else from 1 over the live links, then the buttons.
    int FocusIndex() const { return focus_index_ + 1; }
    // The live links (their first parts) and then the buttons are this many.
    int FocusCount() const;
    // The focused link's whole text; empty when the focus is not on a link.
    std::string FocusedLinkText() const;
    // The focused button's number, from 1; 0 when the focus is not on one.
    int FocusedButton() const;
    // Where the focused link or button is on the screen; none without focus.
    std::optional<TmoxRect> FocusRect() const;
    // Follows the focused link or clicks the focused button; false without one.
    bool ActivateFocus();
    TmoxColor FocusRingColor() const { return focus_ring_color_; }
    void SetFocusRingColor(TmoxColor color) { focus_ring_color_ = color; }
    // Another look for the buttons, which are laid out again.
    void SetButtonView(ImoxFramedButtonViewRef view);

    int ButtonCount() const { return button_count_; }
    // Alignment codes: 0 left, 1 right, 2 centre.
    std::uint8_t ButtonAlign() const { return button_align_; }
    void SetButtonAlign(std::uint8_t align);
    std::uint8_t ButtonTextAlign() const { return button_text_align_; }
    void SetButtonTextAlign(std::uint8_t align) { button_text_align_ = align; }
    bool ButtonsEnabled() const { return buttons_enabled_; }
    int FirstButtonIndex() const { return first_button_index_; }
    int SelectedButton() const { return selected_button_; }
    int ButtonWidth() const { return button_width_; }
    bool NumberedButtons() const { return numbered_buttons_; }
    void SetNumberedButtons(bool value) { numbered_buttons_ = value; }
    const ImoxFramedButtonViewRef& ButtonView() const { return button_view_; }

    TButtonClick OnButtonClick;

protected:
    // The buttons stay under the text: taken out before it is laid out and
    // put back after.
    void Format(TLayout layout) override;
    void IdleEvent(TmoxInputEvent& event) override;
    void RenderOverText() override;

private:
    // The first parts of the links that still work, in document order.
    std::vector<const TmoxLinkSlice*> LiveLinks() const;
    int LiveLinksCount() const;
    void FocusOn(int index);
    TlxButtonSlice* MutableButton(int n);
    void AlignButtons();
    // Every button's look from the enabled switch and the selection.
    void ApplyButtonStates();

    int button_count_ = 0;
    std::uint8_t button_align_ = 0;
    bool buttons_enabled_ = false;
    std::uint8_t button_text_align_ = 0;
    int first_button_index_ = -1;
    int selected_button_ = 0;
    ImoxFramedButtonViewRef button_view_;
    int button_width_ = 0;
    bool numbered_buttons_ = false;
    std::vector<std::string> captions_; // as given, without numbers
    int focus_index_ = -1;
    TmoxColor focus_ring_color_ = kDefaultFocusRingColor;
};

} // namespace lumbrix
