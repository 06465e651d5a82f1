/*
 * Keeps text as paragraphs of chunks in source_, has formatter_ lay it out as slices under root_,
 * and scrolls, draws and hit-tests those slices. A text change goes to the source first, then
 * through TextChanged or Reformat, which bring layout, links and scroll position back into step.
 * The pane's state decides how events are read: StartScroll enters scrolling, Update moves the
 * window, a stop pauses it, and EndScroll restores the state the scroll began in. Typed input is
 * an ordinary string chunk at the end of the text, lifted out while anything else is added.
 */
#include "gui/moxTextPane.h"

#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "gui/moxPointer.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

TmoxTextPane::TmoxTextPane(float x, float y, float width, float height)
    : TmoxControl(x, y), root_(width), width_(width), height_(height) {
    can_focus_ = true;
    root_.SetViewHeight(height);
}

// --- Text ------------------------------------------------------------------------

void TmoxTextPane::AddText(const std::string& text, const ImoxFontRef& font, TmoxColor color,
                           TmoxAlign align) {
    // The line being typed is lifted out first, so printed text lands ahead of it and typing stays
    // last. When no input is open this is null, which PutInputBack ignores.
    std::unique_ptr<TmoxCustomTextChunk> input = TakeInput();
    source_.AddText(text, font, color, align);
    TextChanged();
    PutInputBack(std::move(input));
    // Fired last, so the handler finds the layout finished and the input back in its place.
    if (OnPrint)
        OnPrint(*this, text, color, align);
}

void TmoxTextPane::AddLink(const std::string& text, const std::string& target,
                           const ImoxFontRef& font, TmoxColor color, TmoxColor link_color,
                           TmoxColor highlight_color, TmoxAlign align) {
    std::unique_ptr<TmoxCustomTextChunk> input = TakeInput();
    source_.AddLink(text, target, font, color, link_color, highlight_color, align);
    TextChanged();
    PutInputBack(std::move(input));
    if (OnPrint)
        OnPrint(*this, text, color, align);
}

// Unlike text and links, a picture raises no OnPrint.
void TmoxTextPane::AddPicture(std::shared_ptr<ImoxPicture> picture, TmoxAlign align) {
    std::unique_ptr<TmoxCustomTextChunk> input = TakeInput();
    source_.AddPicture(std::move(picture), align);
    TextChanged();
    PutInputBack(std::move(input));
}

std::unique_ptr<TmoxCustomTextChunk> TmoxTextPane::TakeInput() {
    // The flag alone is not enough: the chunk at the end must also be a string, or there is
    // nothing to lift out.
    if (!input_open_ || !InputChunk())
        return nullptr;
    const int last = source_.ParagraphCount() - 1;
    std::unique_ptr<TmoxCustomTextChunk> chunk = source_.Paragraph(last).TakeLastChunk();
    // The paragraph lost a chunk: it is laid out whole again.
    formatter_.SetResumeIndex(last);
    return chunk;
}

void TmoxTextPane::PutInputBack(std::unique_ptr<TmoxCustomTextChunk> chunk) {
    if (!chunk)
        return;
    // The text added meanwhile may have closed the last paragraph or begun one with another
    // alignment. The input joins the last paragraph only if it is open and aligned like the input;
    // otherwise it gets a new one.
    TmoxTextPara* para = nullptr;
    if (source_.ParagraphCount() > 0) {
        TmoxTextPara& last = source_.Paragraph(source_.ParagraphCount() - 1);
        if (!last.Closed() && last.Align == input_align_)
            para = &last;
    }
    if (!para)
        para = &source_.NewParagraph(input_align_);
    para->AddChunk(std::move(chunk));
    TextChanged();
}

void TmoxTextPane::Format(TLayout layout) {
    switch (layout) {
    case TLayout::Appended:
        formatter_.FormatAppended();
        break;
    case TLayout::Rest:
        formatter_.FormatRest();
        break;
    case TLayout::All:
        formatter_.FormatAll();
        break;
    }
    // The last paragraph may have grown in place.
    root_.RecalcVisible();
}

void TmoxTextPane::MarkNewLinks() {
    // Slices laid out before keep the switch they were given; only the new
    // ones need it.
    const bool enabled = root_.LinksEnabled();
    const int first = formatter_.ChangedParagraph();
    for (int p = first; p < root_.ChildCount(); ++p) {
        TmoxCustomSlice& child = root_.Child(p);
        if (child.SliceType() != kSliceUnion)
            continue;
        auto& para = static_cast<TmoxUnionSlice&>(child);
        const int from = p == first ? formatter_.ChangedLine() : 0;
        para.ForEachLeaf(from, [enabled](TmoxCustomSlice& leaf) {
            if (leaf.SliceType() == kSliceLink)
                static_cast<TmoxLinkSlice&>(leaf).Active = enabled;
        });
    }
}

// Format must come first: MarkNewLinks asks the formatter where the change began, and ClampScroll
// needs the new height. The pointer is re-posted last, so that hovering is judged on the final
// positions. Pass false when the text has lost something rather than grown at its end.
void TmoxTextPane::TextChanged(bool appended) {
    Format(appended ? TLayout::Appended : TLayout::Rest);
    MarkNewLinks();
    root_.DropLinkCache();
    ClampScroll();
    GuiRefreshMousePos();
}

// The whole text is laid out again, so the link switch is applied to all links, not just from the
// changed line on as in TextChanged.
void TmoxTextPane::Reformat() {
    Format(TLayout::All);
    root_.ApplyLinksEnabled();
    root_.InvalidateLinks();
    ClampScroll();
    GuiRefreshMousePos();
}

void TmoxTextPane::SetTextLook(ImoxTextLook* look) {
    formatter_.SetLook(look);
    Reformat();
    // The mark is a height in the old layout and means nothing in the new one, so a mark that was
    // set is placed again at the end of the text. -1 stands for no mark.
    if (more_mark_ != -1)
        SetMoreMark();
}

void TmoxTextPane::AddSlice(std::unique_ptr<TmoxCustomSlice> slice) {
    const TmoxCustomSlice* last = root_.LastChild();
    // Placed by hand below the last child: a last slice at 100 with height 20 and a paragraph
    // spacing of 5 puts the new one at 125. The slice must not be null, and it gets no counterpart
    // in source_.
    slice->Top = last ? last->Top + last->Height() + formatter_.ParaSpacing() : 0;
    root_.Add(std::move(slice));
    root_.RecalcHeight();
    root_.DropLinkCache();
}

void TmoxTextPane::DeleteSlicesFrom(int index) {
    root_.DeleteFrom(index);
    // Slices added by AddSlice have no paragraph, so the index may lie beyond the source: with 10
    // paragraphs, index 12 resumes the layout at 9.
    formatter_.SetResumeIndex(std::min(index, source_.ParagraphCount() - 1));
    ClampScroll();
}

void TmoxTextPane::Clear() {
    source_.Clear();
    root_.Clear();
    root_.RecalcHeight();
    formatter_.SetResumeIndex(0);
    more_mark_ = -1;
    next_stop_ = -1;
    input_open_ = false;
    // A handler called from here already finds the text gone and the input closed.
    SetState(psIdle);
    return_state_ = psIdle;
    links_from_para_ = 0;
}

// --- Size and spacing --------------------------------------------------------------

void TmoxTextPane::SetWidth(float value) {
    if (value == width_)
        return;
    width_ = value;
    root_.SetWidth(value);
    Reformat();
    if (more_mark_ != -1)
        SetMoreMark();
}

void TmoxTextPane::SetHeight(float value) {
    if (value == height_)
        return;
    height_ = value;
    // The layout depends on the width, not the height, so only the view and the scroll limit need
    // to follow.
    root_.SetViewHeight(value);
    ClampScroll();
}

void TmoxTextPane::SetLineSpacing(float value) {
    formatter_.SetLineSpacing(value);
    Reformat();
    if (more_mark_ != -1)
        SetMoreMark();
}

void TmoxTextPane::SetParaSpacing(float value) {
    formatter_.SetParaSpacing(value);
    Reformat();
    if (more_mark_ != -1)
        SetMoreMark();
}

void TmoxTextPane::SetLinksEnabled(bool value) {
    root_.SetLinksEnabled(value);
}

// --- Scrolling ---------------------------------------------------------------------

void TmoxTextPane::SetMoreMark() {
    // The present end of the text is where text added later will begin; the next scroll with stops
    // halts when this height reaches the top of the window.
    more_mark_ = root_.Height();
}

void TmoxTextPane::AutoScroll() {
    // Scrolls only when text reaches below the window. With a height of 300, text of 1000 and
    // ScrollY 600, 400 remain from the window's top, so the scroll goes to 700.
    if (height_ < root_.Height() - ScrollY())
        StartScroll(true, static_cast<float>(auto_scroll_speed_), root_.Height() - height_);
}

void TmoxTextPane::ScrollDown(float step) {
    const float max = root_.Height() - height_;
    if (max < 0 || ScrollY() >= max)
        return;
    // A step of 0 means a whole page, here and in ScrollUp.
    if (step == 0)
        step = height_;
    StartScroll(false, static_cast<float>(page_scroll_speed_), std::min(max, ScrollY() + step));
}

void TmoxTextPane::ScrollUp(float step) {
    if (ScrollY() <= 0)
        return;
    if (step == 0)
        step = height_;
    StartScroll(false, static_cast<float>(page_scroll_speed_), std::max(0.0f, ScrollY() - step));
}

void TmoxTextPane::ScrollTo(float target) {
    // A long way is covered faster, so that it takes no longer than about kLongScrollSeconds; a
    // short one keeps the page speed.
    const float speed = std::max(static_cast<float>(page_scroll_speed_),
                                 std::abs(target - ScrollY()) / kLongScrollSeconds);
    StartScroll(false, speed, target);
}

void TmoxTextPane::ScrollHome() {
    ScrollTo(0);
}

void TmoxTextPane::ScrollEnd() {
    ScrollTo(MaxScrollY());
}

float TmoxTextPane::MaxScrollY() const {
    return std::max(0.0f, root_.Height() - height_);
}

void TmoxTextPane::ClampScroll() {
    // Text or buttons that went (a choice drops its buttons) must not leave
    // the window below the end of the text.
    if (state_ == psScrolling || state_ == psPaused)
        return;
    // Reached only when no scroll is running or paused; those keep their target and end there.
    if (ScrollY() > MaxScrollY())
        SetScrollY(MaxScrollY());
}

void TmoxTextPane::ScrollBy(float dy) {
    SetScrollY(ScrollY() + dy);
}

void TmoxTextPane::SetScrollY(float y) {
    root_.SetScrollY(y);
}

void TmoxTextPane::JumpTo(float y) {
    const float end = std::max(0.0f, root_.Height() - height_);
    // The state the scroll began in comes back first, so a pane that was taking input goes on
    // taking it.
    if (state_ == psScrolling || state_ == psPaused)
        SetState(return_state_);
    // A stop or mark left over from before the jump would halt a later scroll at an outdated
    // place.
    next_stop_ = -1;
    more_mark_ = -1;
    // A negative y asks for the end: with end 700, both -1 and 900 give 700, while 250 stays 250.
    scroll_target_ = y < 0 ? end : std::min(y, end);
    SetScrollY(scroll_target_);
    root_.DropLinkCache();
    GuiRefreshMousePos();
}

void TmoxTextPane::StartScroll(bool stops, float speed, float target) {
    // A running or paused scroll is not replaced; the new request is dropped.
    if (state_ != psIdle && state_ != psInput)
        return;
    if (std::abs(target - ScrollY()) <= 1)
        return;
    scroll_target_ = target;
    // With a speed of 0 Update would never reach the target, and the pane would stay in
    // psScrolling.
    scroll_speed_ = std::max(speed, 1.0f);
    scroll_direction_ = ScrollY() >= target ? -1.0f : 1.0f;
    next_stop_ = -1;
    // Needs scroll_target_ set above, because a stop at or beyond the target is discarded.
    if (stops)
        ComputeNextStop();
    return_state_ = state_;
    // A scroll without stops counts as the reader's own; FinishScroll uses this to decide whether
    // the interrupting event is used up.
    readers_scroll_ = !stops;
    SetState(psScrolling);
    // Mouse moves are ignored while the text scrolls, so a highlight left on would travel with its
    // link. EndScroll re-posts the pointer to find the link under it again.
    root_.Unhover();
    root_.ForEachLink(links_from_para_, [](TmoxLinkSlice& link) { link.Highlighted = false; });
}

void TmoxTextPane::ComputeNextStop() {
    const float scroll_y = ScrollY();
    float stop = -1;
    // The mark serves for one stop only; the stops after it are found from the last visible slice.
    if (more_mark_ != -1) {
        stop = more_mark_;
        more_mark_ = -1;
    } else {
        const int last = root_.LastVisible();
        if (last < 0) {
            next_stop_ = -1;
            return;
        }
        const TmoxCustomSlice& child = root_.Child(last);
        stop = child.Top;
        if (child.SliceType() == kSliceUnion) {
            // The last line that begins inside the window goes to the top.
            const auto& para = static_cast<const TmoxUnionSlice&>(child);
            // Searched from the end for the last line starting inside the window; failing that,
            // stop keeps the paragraph's top. With scroll_y 300, a view of 290 and a paragraph at
            // 500 whose lines are 20 apart, the line at 580 is taken, since 600 lies past 590.
            for (int i = para.ChildCount() - 1; i >= 1; --i) {
                const float top = para.Top + para.Child(i).Top;
                if (top <= scroll_y + root_.ViewHeight()) {
                    stop = top;
                    break;
                }
            }
        }
        // A line taller than the window, or one that begins above it, would
        // stop where the window already is or above it: a whole page on.
        if (stop <= scroll_y)
            stop = scroll_y + height_;
    }
    // At the target the scroll ends anyway: a stop there would only wait.
    next_stop_ = stop < scroll_target_ ? stop : -1;
}

void TmoxTextPane::EndScroll() {
    // The last step of Update may overshoot: a move from 698 to 703 is set back to a target of
    // 700.
    SetScrollY(scroll_target_);
    readers_scroll_ = false;
    SetState(return_state_);
    root_.DropLinkCache();
    GuiRefreshMousePos();
}

bool TmoxTextPane::FinishScroll() {
    if (state_ != psScrolling)
        return false;
    // A waiting stop is reached at once and the pane pauses there, so the reader misses nothing;
    // the event is used up.
    if (next_stop_ != -1) {
        SetScrollY(next_stop_);
        next_stop_ = -1;
        SetState(psPaused);
        return true;
    }
    // Worked out before EndScroll clears readers_scroll_. Only an automatic scroll outside input
    // uses up the event. After a reader's own scroll the same key acts at once, so repeated paging
    // keeps going, and during input the letter is still typed.
    const bool crawl = !readers_scroll_ && return_state_ != psInput;
    EndScroll();
    return crawl;
}

// --- Typed input -------------------------------------------------------------------

void TmoxTextPane::StartInput(const ImoxFontRef& font, TmoxColor color, TmoxAlign align) {
    TmoxTextPara* para = nullptr;
    if (source_.ParagraphCount() > 0) {
        TmoxTextPara& last = source_.Paragraph(source_.ParagraphCount() - 1);
        if (!last.Closed() && last.Align == align)
            para = &last;
    }
    if (!para)
        para = &source_.NewParagraph(align);
    // A chunk of its own even after other text, so that FinishInput reads back just what was typed
    // and not the prompt before it.
    para->AddChunk(std::make_unique<TmoxStringChunk>(font, color, std::string()));
    input_align_ = align;
    input_open_ = true;
    TextChanged();
    caret_visible_ = true;
    blink_time_ = 0;
    SetState(psInput);
    // Links stay off until FinishInput switches them on again.
    SetLinksEnabled(false);
}

void TmoxTextPane::FinishInput() {
    const TmoxStringChunk* chunk = InputChunk();
    // Copied before OnInputDone, whose handler may change the text that holds the chunk.
    input_text_ = chunk ? chunk->Text : std::string();
    // Closing the paragraph keeps later text from being appended to the typed line.
    if (source_.ParagraphCount() > 0)
        source_.Paragraph(source_.ParagraphCount() - 1).Close();
    input_open_ = false;
    SetState(psIdle);
    SetLinksEnabled(true);
    // Fired when the pane is already idle with its links on, so the handler can start the next
    // input right away.
    if (OnInputDone)
        OnInputDone(*this);
}

TmoxCustomTextChunk* TmoxTextPane::LastChunk() {
    if (source_.ParagraphCount() == 0)
        return nullptr;
    return source_.Paragraph(source_.ParagraphCount() - 1).LastChunk();
}

// Gives the last chunk whenever it is a string, even with no input open, so TakeInput checks
// input_open_ as well.
TmoxStringChunk* TmoxTextPane::InputChunk() {
    TmoxCustomTextChunk* chunk = LastChunk();
    if (!chunk || chunk->ChunkType() != kChunkString)
        return nullptr;
    return static_cast<TmoxStringChunk*>(chunk);
}

void TmoxTextPane::TypeKey(const TmoxInputEvent& event) {
    if (event.Key == vk::Back || event.Key == vk::Escape) {
        if (TmoxStringChunk* chunk = InputChunk(); chunk && !chunk->Text.empty()) {
            if (event.Key == vk::Back)
                chunk->Text.pop_back();
            else
                chunk->Text.clear();
        }
        // The chunk lost letters: its paragraph is laid out whole again.
        formatter_.SetResumeIndex(source_.ParagraphCount() - 1);
        TextChanged(false);
        return;
    }
    if (event.Key == vk::Return) {
        FinishInput();
        return;
    }
    if (TmoxStringChunk* chunk = InputChunk()) {
        // A key may bring two characters (a dead key and the next one).
        for (const int shift : {0, 8}) {
            // The low byte comes first: 0x6261 types 0x61, then 0x62. An empty high byte is 0 and
            // fails the test below, as do control codes and letters the font lacks; a space passes
            // even without a font.
            const auto c = static_cast<std::uint8_t>((event.Char >> shift) & 0xFF);
            if (c == ' ' || (c > 31 && chunk->Font && chunk->Font->HasLetter(c)))
                chunk->Text += static_cast<char>(c);
        }
    }
    TextChanged();
    // Must follow TextChanged, because the new line counts towards MaxScrollY only once it is laid
    // out.
    RevealInput();
}

void TmoxTextPane::RevealInput() {
    // The line being typed follows the caret at once: a scroll would hold
    // back the keys typed meanwhile.
    if (state_ == psInput && ScrollY() < MaxScrollY())
        SetScrollY(MaxScrollY());
}

// --- Links -------------------------------------------------------------------------

void TmoxTextPane::DisableOldLinks() {
    if (source_.ParagraphCount() == 0)
        return;
    // Both sides are switched: the slices for what is shown now, the source for slices laid out
    // from it later.
    source_.DisableLinksFrom(links_from_para_);
    root_.ForEachLink(links_from_para_, [](TmoxLinkSlice& link) { link.Enabled = false; });
    // The last paragraph is included again next time, because it may still be open and gain new
    // links.
    links_from_para_ = source_.ParagraphCount() - 1;
}

std::string TmoxTextPane::HoveredLinkText() const {
    const TmoxLinkSliceCacheItem* hovered = root_.Hovered();
    return hovered ? hovered->Slice->FullText() : std::string();
}

bool TmoxTextPane::IsSliceVisible(const TmoxCustomSlice& slice) const {
    const float top = slice.AbsoluteTop();
    // Touching is not enough: a slice that ends exactly at ScrollY, or begins exactly at the
    // window's bottom, counts as hidden.
    return ScrollY() < top + slice.Height() && top < ScrollY() + height_;
}

TmoxRect TmoxTextPane::SliceRect(const TmoxCustomSlice& slice) const {
    const float left = slice.AbsoluteLeft() + X();
    // From text to screen: a slice at 500 in a pane at Y 40 scrolled by 300 lies at 240.
    const float top = slice.AbsoluteTop() + Y() - ScrollY();
    return InitRect(left, top, left + slice.Width(), top + slice.Height());
}

void TmoxTextPane::RevealSlice(const TmoxCustomSlice& slice) {
    const float top = slice.AbsoluteTop();
    const float bottom = top + slice.Height();
    const auto speed = static_cast<float>(page_scroll_speed_);
    // A slice above the window is brought to its top; one below moves up just until its bottom
    // shows. For one taller than the window the top wins: top 500, bottom 900 and a height of 300
    // give 500, not 600.
    if (ScrollY() > top)
        StartScroll(false, speed, top);
    else if (bottom > ScrollY() + height_)
        StartScroll(false, speed, std::min(top, bottom - height_));
}

void TmoxTextPane::ClickLink(const TmoxLinkSlice& part, const TmoxRect& rect) {
    // Copied out first: the handler may change the text.
    const TmoxLinkSlice* first = &part;
    // A link may be split into several parts; going back to the first gives the text from its
    // start, whichever part was clicked.
    while (first->PrevPart)
        first = first->PrevPart;
    clicked_link_text_ = first->FullText();
    const std::string target = part.Target;
    if (OnLinkClick)
        OnLinkClick(*this, rect, target);
}

// --- Saving ------------------------------------------------------------------------

void TmoxTextPane::SaveToFiler(TmoxFiler& filer) const {
    source_.SaveToFiler(filer);
}

void TmoxTextPane::LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                                 ImoxPictureProvider& pictures) {
    source_.LoadFromFiler(filer, fonts, pictures);
    Reformat();
    // Shows the end of the loaded text, whose height is known only after Reformat.
    SetScrollY(std::max(0.0f, root_.Height() - height_));
}

// --- Frame hooks -------------------------------------------------------------------

void TmoxTextPane::SetState(TmoxPaneState state) {
    if (state == state_)
        return;
    // Stored before the event fires, so a handler that asks for the state gets the new one.
    state_ = state;
    if (OnStateChange)
        OnStateChange(*this);
}

void TmoxTextPane::Update(float delta) {
    if (state_ == psScrolling) {
        ScrollBy(delta * scroll_speed_ * scroll_direction_);
        // Stops are requested by AutoScroll, which moves downwards, so one comparison is enough;
        // the target is tested in both directions.
        if (next_stop_ != -1) {
            if (ScrollY() >= next_stop_) {
                SetScrollY(next_stop_);
                next_stop_ = -1;
                SetState(psPaused);
            }
        } else if ((scroll_direction_ > 0 && ScrollY() >= scroll_target_) ||
                   (scroll_direction_ < 0 && ScrollY() <= scroll_target_)) {
            EndScroll();
        }
    } else if (state_ == psInput) {
        blink_time_ += delta;
        if (blink_time_ > 0.5f) {
            caret_visible_ = !caret_visible_;
            blink_time_ = 0;
        }
    }
}

void TmoxTextPane::ProcessEvent(TmoxInputEvent& event) {
    if (state_ == psScrolling) {
        // Keys and the wheel interrupt wherever the pointer is, a mouse button only over the pane.
        // If FinishScroll returns false, the same event goes on to the state restored below.
        const bool interrupts = event.Type == etKeyDown || event.Type == etWheel ||
                                (event.Type == etButtonDown && IsMouseOver());
        if (!interrupts)
            return;
        if (FinishScroll()) {
            event.Clear();
            return;
        }
    }
    switch (state_) {
    case psIdle:
        IdleEvent(event);
        break;
    case psPaused:
        PausedEvent(event);
        break;
    case psInput:
        InputEvent(event);
        break;
    default:
        break;
    }
}

void TmoxTextPane::IdleEvent(TmoxInputEvent& event) {
    switch (event.Type) {
    case etKeyDown:
        // Not cleared, so that combinations with Ctrl or Alt remain for other receivers.
        if ((event.Flags & (efCtrl | efAlt)) != 0)
            break;
        switch (event.Key) {
        case vk::Prior:
            event.Clear();
            ScrollUp(0);
            break;
        case vk::Next:
            event.Clear();
            ScrollDown(0);
            break;
        // The arrows are taken only when they move the text: an owner may
        // have a use for them.
        case vk::Up:
            if (ScrollY() > 0) {
                event.Clear();
                ScrollUp(kArrowStep);
            }
            break;
        case vk::Down:
            if (ScrollY() < MaxScrollY()) {
                event.Clear();
                ScrollDown(kArrowStep);
            }
            break;
        case vk::Home:
            event.Clear();
            ScrollHome();
            break;
        case vk::End:
            event.Clear();
            ScrollEnd();
            break;
        default:
            break;
        }
        break;
    case etWheel: {
        const float step = (event.Flags & efCtrl) != 0 ? 0 : kWheelStep;
        const bool down = event.Wheel < 0;
        event.Clear();
        if (down)
            ScrollDown(step);
        else
            ScrollUp(step);
        break;
    }
    case etMouseMove: {
        // A link cut off at the pane's edge is not under a pointer that
        // lies outside the pane.
        const TmoxPoint mouse = GuiMousePos();
        if (IsPointInside(mouse.X, mouse.Y))
            root_.UpdateHover(event, X(), Y());
        else
            root_.Unhover();
        break;
    }
    case etButtonDown:
        if (event.Key == mbLeft) {
            if (const TmoxLinkSliceCacheItem* hovered = root_.Hovered()) {
                const TmoxRect rect = InitRect(hovered->Rect.X1 + X(), hovered->Rect.Y1 + Y(),
                                               hovered->Rect.X2 + X(), hovered->Rect.Y2 + Y());
                // Nothing is read from hovered once ClickLink runs, since its handler may replace
                // the slices.
                const TmoxLinkSlice* part = hovered->Slice;
                event.Clear();
                ClickLink(*part, rect);
            }
        }
        break;
    default:
        break;
    }
}

void TmoxTextPane::PausedEvent(TmoxInputEvent& event) {
    if (event.Type == etWheel) {
        // The wheel moves the window within what is there to read; reaching
        // the end of the new text ends the wait.
        const float step = (event.Flags & efCtrl) != 0 ? height_ : kWheelStep;
        // With ScrollY 400, a page of 300 and a target of 650, a page down gives 700, is cut to
        // 650 and so ends the wait.
        const float target = std::clamp(ScrollY() + (event.Wheel < 0 ? step : -step), 0.0f,
                                        std::max(scroll_target_, 0.0f));
        event.Clear();
        SetScrollY(target);
        if (target >= scroll_target_)
            EndScroll();
        return;
    }
    if (event.Type == etKeyDown || (event.Type == etButtonDown && IsMouseOver())) {
        event.Clear();
        // Worked out from the current position, because the wheel may have moved the window during
        // the pause.
        ComputeNextStop();
        SetState(psScrolling);
    }
}

void TmoxTextPane::InputEvent(TmoxInputEvent& event) {
    // Scrolling works as in the idle state; StartScroll remembers psInput, and the pane returns to
    // it afterwards.
    if (event.Type == etWheel) {
        IdleEvent(event);
        return;
    }
    if (event.Type != etKeyDown)
        return;
    switch (event.Key) {
    case vk::Prior:
    case vk::Next:
    case vk::Home:
    case vk::End:
        IdleEvent(event);
        return;
    case vk::Back:
    case vk::Return:
        break;
    case vk::Escape:
        // An empty line leaves Escape to the owner (its menu).
        if (const TmoxStringChunk* chunk = InputChunk(); !chunk || chunk->Text.empty())
            return;
        break;
    default:
        // Keys that type nothing (function keys, Tab, Ctrl with a letter) are
        // the owner's.
        if (event.Char == 0)
            return;
        break;
    }
    // TypeKey works on a copy, so the event can be cleared before an input handler gets to run.
    const TmoxInputEvent key = event;
    event.Clear();
    TypeKey(key);
}

void TmoxTextPane::Render() {
    if (!gCore)
        return;
    // The size is rounded to the nearest pixel (299.5 becomes 300), while the position just loses
    // its fraction.
    gCore->SetClipping(static_cast<int>(X()), static_cast<int>(Y()),
                       static_cast<int>(std::trunc(width_ + 0.5f)),
                       static_cast<int>(std::trunc(height_ + 0.5f)));
    root_.Draw(X(), Y());
    if (state_ == psInput && caret_visible_)
        RenderCaret();
    RenderScrollBar();
    // Marks round what the text shows may reach a little beyond the pane.
    const int margin = static_cast<int>(kOverTextMargin);
    gCore->SetClipping(static_cast<int>(X()) - margin, static_cast<int>(Y()) - margin,
                       static_cast<int>(std::trunc(width_ + 0.5f)) + 2 * margin,
                       static_cast<int>(std::trunc(height_ + 0.5f)) + 2 * margin);
    RenderOverText();
    gCore->SetClipping(0, 0, 0, 0);
}

void TmoxTextPane::RenderScrollBar() {
    const float total = root_.Height();
    // Text that fits needs no bar, and leaving here also keeps the divisor total - height_ above
    // zero.
    if (scroll_bar_color_ == 0 || total <= height_ || height_ <= 0)
        return;
    // The bar's share of the pane is the window's share of the text: height 300 and total 1200
    // give 75, unless the minimum is larger. At ScrollY 450 the bar is halfway along its travel of
    // 225.
    const float length = std::max(kScrollBarMinLength, height_ * height_ / total);
    const float travel = height_ - length;
    const float at = std::clamp(ScrollY() / (total - height_), 0.0f, 1.0f);
    const float top = std::trunc(Y() + travel * at + 0.5f);
    const float right = X() + width_;
    gCore->FillRect(InitRect(right - kScrollBarWidth, top, right, top + length), scroll_bar_color_);
}

void TmoxTextPane::RenderCaret() {
    const TmoxStringChunk* chunk = InputChunk();
    TmoxCustomSlice* leaf = root_.LastChild();
    // Follows the last child down to the leaf where the typed text ends; a union without children
    // is used itself.
    while (leaf && leaf->SliceType() == kSliceUnion) {
        TmoxCustomSlice* last = static_cast<TmoxUnionSlice*>(leaf)->LastChild();
        if (!last)
            break;
        leaf = last;
    }
    if (!chunk || !leaf)
        return;
    const float x = leaf->AbsoluteLeft() + leaf->Width() + X() + 1;
    // Shifted as the text is drawn, by whole pixels.
    const float bottom = leaf->AbsoluteTop() - std::trunc(ScrollY() + 0.5f) + Y() + leaf->Height();
    // The font sets the caret's height; the slice's height serves when there is no font.
    const float height = chunk->Font ? chunk->Font->GetHeight() : leaf->Height();
    gCore->RenderLine(x, bottom, x, bottom - height, chunk->Color);
}

} // namespace lumbrix
