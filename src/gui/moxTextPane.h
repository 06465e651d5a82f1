#pragma once
// The control that shows the quest's text: a text source laid out under a
// scrolling document root, of which the pane shows a window. It scrolls
// smoothly (by keys, the wheel and on new text), stops at page boundaries
// until the player goes on ("more" paging), reports link clicks, and can take
// a line of typed input at the end of the text. A thin bar at its right edge
// shows where the window is when the text is longer than the pane.
//
// A key or a click while the pane scrolls finishes the scroll at once: a
// crawl to new text stops where it would have stopped (the key is spent on
// that), a scroll of the reader's own (keys, the wheel) ends, and the key or
// click then does what it does in the state the pane returns to.

#include "engine/fonts/moxFonts.h"
#include "engine/input/moxInput.h"
#include "engine/moxTypes.h"
#include "gui/moxControl.h"
#include "gui/moxTextPaneDocRoot.h"
#include "text/lxPictures.h"
#include "text/moxFormatter.h"
#include "text/moxTextSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

class TmoxFiler;

enum TmoxPaneState : std::uint8_t {
    psIdle = 0,
    psScrolling = 1,
    psPaused = 2, // at a page stop, waiting for the player to go on
    psInput = 3,
};

class TmoxTextPane : public TmoxControl {
public:
    using TNotify = std::function<void(TmoxTextPane& sender)>;
    using TPrint = std::function<void(TmoxTextPane& sender, const std::string& text,
                                      TmoxColor color, TmoxAlign align)>;
    // The clicked link part's rectangle on the screen and the link's target.
    using TLinkClick =
        std::function<void(TmoxTextPane& sender, const TmoxRect& rect, const std::string& target)>;

    static constexpr int kDefaultAutoScrollSpeed = 500;
    static constexpr int kDefaultPageScrollSpeed = 2500;
    static constexpr float kWheelStep = 25;
    static constexpr float kArrowStep = 40;
    // Home and End take at most this long, however far they go.
    static constexpr float kLongScrollSeconds = 0.25f;
    static constexpr float kScrollBarWidth = 3;
    static constexpr float kScrollBarMinLength = 16;
    static constexpr TmoxColor kDefaultScrollBarColor = 0x60FFFFFF;

    TmoxTextPane(float x, float y, float width, float height);

    // Appended to the text and laid out; then OnPrint.
    void AddText(const std::string& text, const ImoxFontRef& font, TmoxColor color,
                 TmoxAlign align);
    void AddLink(const std::string& text, const std::string& target, const ImoxFontRef& font,
                 TmoxColor color, TmoxColor link_color, TmoxColor highlight_color, TmoxAlign align);
    // No OnPrint.
    void AddPicture(std::shared_ptr<ImoxPicture> picture, TmoxAlign align);
    // After the text grew at its end (`appended`) or changed otherwise: the
    // end laid out again, links made fresh.
    void TextChanged(bool appended = true);
    // All of the text laid out again.
    void Reformat();

    // A slice of the owner's (a button row) below everything so far.
    void AddSlice(std::unique_ptr<TmoxCustomSlice> slice);
    // Root children from `index` on go; the text resumes laying out there.
    void DeleteSlicesFrom(int index);
    // Empties the pane: text, layout, page mark, state and link bookkeeping.
    virtual void Clear();

    float Height() const override { return height_; }
    float Width() const override { return width_; }
    void SetWidth(float value) override;
    void SetHeight(float value) override;
    void SetLineSpacing(float value);
    void SetParaSpacing(float value);
    void SetLinksEnabled(bool value);

    // The next page stop is the present end of the text: new text then first
    // scrolls until its beginning reaches the top of the window.
    void SetMoreMark();
    // Scrolls to the end of the text, stopping at page boundaries.
    void AutoScroll();
    // By `step` pixels, or a window's height for 0; nothing at the end.
    void ScrollUp(float step);
    void ScrollDown(float step);
    // To the top or the end of the text, within kLongScrollSeconds.
    void ScrollHome();
    void ScrollEnd();
    virtual void ScrollBy(float dy);
    // No clamping.
    void SetScrollY(float y);
    // The furthest the window goes down: the text's end at its bottom, or 0.
    float MaxScrollY() const;
    // A key or a click would finish the running scroll; true when it is
    // spent on that (the scroll crawled to new text, or stopped at a page).
    bool FinishScroll();
    // Shows the text scrolled to `y` at once (kept within the text; below 0:
    // the end), ending any scrolling and page stop.
    void JumpTo(float y);

    // Typed input at the end of the text, in that font, colour and alignment.
    // Text printed while it is open goes before it; the typed text moves on
    // to stay at the end. Escape empties the typed text.
    void StartInput(const ImoxFontRef& font, TmoxColor color, TmoxAlign align);
    void FinishInput();
    // From StartInput to FinishInput, scrolls and page stops included.
    bool InputOpen() const { return input_open_; }
    // The last chunk of the last paragraph, or null.
    TmoxCustomTextChunk* LastChunk();
    // Every link printed so far stops working.
    void DisableOldLinks();
    // The whole text of the link under the pointer, or empty.
    std::string HoveredLinkText() const;
    bool IsSliceVisible(const TmoxCustomSlice& slice) const;
    // The slice's rectangle on the screen.
    TmoxRect SliceRect(const TmoxCustomSlice& slice) const;
    // Scrolls the slice into view as the reader's scroll.
    void RevealSlice(const TmoxCustomSlice& slice);

    void SaveToFiler(TmoxFiler& filer) const;
    // The saved text, laid out and scrolled to its end. A damaged block throws
    // EmoxStreamError and leaves the pane as it was.
    void LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts, ImoxPictureProvider& pictures);

    // Stores a changed state and fires OnStateChange.
    virtual void SetState(TmoxPaneState state);
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;

    TmoxPaneState State() const { return state_; }
    TmoxPaneState ReturnState() const { return return_state_; }
    // The running scroll is one the reader asked for (keys, the wheel), not
    // a crawl to new text.
    bool ReadersScroll() const { return readers_scroll_; }
    float ScrollY() const { return root_.ScrollY(); }
    float ScrollTarget() const { return scroll_target_; }
    float NextStop() const { return next_stop_; }
    float MoreMark() const { return more_mark_; }
    bool CaretVisible() const { return caret_visible_; }
    const std::string& InputText() const { return input_text_; }
    int LinksFromPara() const { return links_from_para_; }
    bool LinksEnabled() const { return root_.LinksEnabled(); }
    int AutoScrollSpeed() const { return auto_scroll_speed_; }
    void SetAutoScrollSpeed(int speed) { auto_scroll_speed_ = speed; }
    int PageScrollSpeed() const { return page_scroll_speed_; }
    void SetPageScrollSpeed(int speed) { page_scroll_speed_ = speed; }
    TmoxTextPaneDocRoot& Root() { return root_; }
    const TmoxTextPaneDocRoot& Root() const { return root_; }
    TmoxTextSource& Source() { return source_; }
    TmoxFormatter& Formatter() { return formatter_; }
    // The text of the link whose click is being reported: the hovered one,
    // or the one chosen from the keyboard.
    const std::string& ClickedLinkText() const { return clicked_link_text_; }
    // 0 draws no scroll bar.
    TmoxColor ScrollBarColor() const { return scroll_bar_color_; }
    void SetScrollBarColor(TmoxColor color) { scroll_bar_color_ = color; }
    // The reader's look of the text (not owned, null for none); the text is
    // laid out again.
    void SetTextLook(ImoxTextLook* look);

    TPrint OnPrint;
    TNotify OnInputDone;
    TLinkClick OnLinkClick;
    TNotify OnStateChange;

protected:
    enum class TLayout { Appended, Rest, All };
    // Lays out the text from where it last grew, or all of it. Owners of
    // slices below the text take them out first and put them back after.
    virtual void Format(TLayout layout);
    // The scroll the player asked for (keys, wheel, a selected button).
    void StartScroll(bool stops, float speed, float target);
    // The events of the idle pane: paging and scrolling keys, the wheel,
    // link hover and clicks.
    virtual void IdleEvent(TmoxInputEvent& event);
    // Drawn over the text, clipped to the pane grown by kOverTextMargin.
    virtual void RenderOverText() {}
    static constexpr float kOverTextMargin = 4;
    // Reports a click on the link whose part this is.
    void ClickLink(const TmoxLinkSlice& part, const TmoxRect& rect);

private:
    void ComputeNextStop();
    void EndScroll();
    void ClampScroll();
    void ScrollTo(float target);
    void PausedEvent(TmoxInputEvent& event);
    void InputEvent(TmoxInputEvent& event);
    void TypeKey(const TmoxInputEvent& event);
    void RevealInput();
    void RenderCaret();
    void RenderScrollBar();
    TmoxStringChunk* InputChunk();
    // Text printed while the input is open goes before it.
    std::unique_ptr<TmoxCustomTextChunk> TakeInput();
    void PutInputBack(std::unique_ptr<TmoxCustomTextChunk> chunk);
    void MarkNewLinks();

    float scroll_speed_ = 0;
    float scroll_direction_ = 1;
    bool caret_visible_ = false;
    float blink_time_ = 0;
    TmoxTextPaneDocRoot root_;
    float more_mark_ = -1;
    float width_;
    float height_;
    TmoxTextSource source_;
    TmoxFormatter formatter_{source_, root_};
    std::string input_text_;
    int auto_scroll_speed_ = kDefaultAutoScrollSpeed;
    TmoxPaneState state_ = psIdle;
    float scroll_target_ = 0;
    float next_stop_ = -1;
    int page_scroll_speed_ = kDefaultPageScrollSpeed;
    TmoxPaneState return_state_ = psIdle;
    int links_from_para_ = 0;
    bool readers_scroll_ = false;
    bool input_open_ = false;
    TmoxAlign input_align_ = kAlignLeft;
    std::string clicked_link_text_;
    TmoxColor scroll_bar_color_ = kDefaultScrollBarColor;
};

} // namespace lumbrix
