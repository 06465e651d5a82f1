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
    source_.AddText(text, font, color, align);
    TextChanged();
    if (OnPrint)
        OnPrint(*this, text, color, align);
}

void TmoxTextPane::AddLink(const std::string& text, const std::string& target,
                           const ImoxFontRef& font, TmoxColor color, TmoxColor link_color,
                           TmoxColor highlight_color, TmoxAlign align) {
    source_.AddLink(text, target, font, color, link_color, highlight_color, align);
    TextChanged();
    if (OnPrint)
        OnPrint(*this, text, color, align);
}

void TmoxTextPane::AddPicture(std::shared_ptr<ImoxPicture> picture, TmoxAlign align) {
    source_.AddPicture(std::move(picture), align);
    TextChanged();
}

void TmoxTextPane::Format(bool all) {
    if (all)
        formatter_.FormatAll();
    else
        formatter_.FormatRest();
}

void TmoxTextPane::TextChanged() {
    // Slices laid out before keep the switch they were given; only the new
    // ones need it.
    const int from = formatter_.ResumeIndex();
    Format(false);
    const bool enabled = root_.LinksEnabled();
    root_.ForEachLink(from, [enabled](TmoxLinkSlice& link) { link.Active = enabled; });
    root_.DropLinkCache();
    GuiRefreshMousePos();
}

void TmoxTextPane::Reformat() {
    Format(true);
    root_.ApplyLinksEnabled();
    root_.InvalidateLinks();
    GuiRefreshMousePos();
}

void TmoxTextPane::AddSlice(std::unique_ptr<TmoxCustomSlice> slice) {
    const TmoxCustomSlice* last = root_.LastChild();
    slice->Top = last ? last->Top + last->Height() + formatter_.ParaSpacing() : 0;
    root_.Add(std::move(slice));
    root_.RecalcHeight();
    root_.DropLinkCache();
}

void TmoxTextPane::DeleteSlicesFrom(int index) {
    root_.DeleteFrom(index);
    formatter_.SetResumeIndex(std::min(index, source_.ParagraphCount() - 1));
}

void TmoxTextPane::Clear() {
    source_.Clear();
    root_.Clear();
    root_.RecalcHeight();
    formatter_.SetResumeIndex(0);
    more_mark_ = -1;
    next_stop_ = -1;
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
    root_.SetViewHeight(value);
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
    more_mark_ = root_.Height();
}

void TmoxTextPane::AutoScroll() {
    if (height_ < root_.Height() - ScrollY())
        StartScroll(true, static_cast<float>(auto_scroll_speed_), root_.Height() - height_);
}

void TmoxTextPane::ScrollDown(float step) {
    const float max = root_.Height() - height_;
    if (max < 0 || ScrollY() == max)
        return;
    if (step == 0)
        step = height_;
    StartScroll(false, static_cast<float>(page_scroll_speed_), std::min(max, ScrollY() + step));
}

void TmoxTextPane::ScrollUp(float step) {
    if (ScrollY() == 0)
        return;
    if (step == 0)
        step = height_;
    StartScroll(false, static_cast<float>(page_scroll_speed_), std::max(0.0f, ScrollY() - step));
}

void TmoxTextPane::ScrollBy(float dy) {
    SetScrollY(ScrollY() + dy);
}

void TmoxTextPane::SetScrollY(float y) {
    root_.SetScrollY(y);
}

void TmoxTextPane::JumpTo(float y) {
    const float end = std::max(0.0f, root_.Height() - height_);
    if (state_ == psScrolling || state_ == psPaused)
        SetState(return_state_);
    next_stop_ = -1;
    more_mark_ = -1;
    scroll_target_ = y < 0 ? end : std::min(y, end);
    SetScrollY(scroll_target_);
    root_.DropLinkCache();
    GuiRefreshMousePos();
}

void TmoxTextPane::StartScroll(bool stops, float speed, float target) {
    if (state_ != psIdle && state_ != psInput)
        return;
    if (std::abs(target - ScrollY()) <= 1)
        return;
    scroll_target_ = target;
    scroll_speed_ = std::max(speed, 1.0f);
    scroll_direction_ = ScrollY() >= target ? -1.0f : 1.0f;
    next_stop_ = -1;
    if (stops)
        ComputeNextStop();
    return_state_ = state_;
    SetState(psScrolling);
    root_.Unhover();
    root_.ForEachLink(links_from_para_, [](TmoxLinkSlice& link) { link.Highlighted = false; });
}

void TmoxTextPane::ComputeNextStop() {
    const float scroll_y = ScrollY();
    float stop = -1;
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
    SetScrollY(scroll_target_);
    SetState(return_state_);
    root_.DropLinkCache();
    GuiRefreshMousePos();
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
    para->AddChunk(std::make_unique<TmoxStringChunk>(font, color, std::string()));
    TextChanged();
    caret_visible_ = true;
    blink_time_ = 0;
    SetState(psInput);
    SetLinksEnabled(false);
}

void TmoxTextPane::FinishInput() {
    const TmoxStringChunk* chunk = InputChunk();
    input_text_ = chunk ? chunk->Text : std::string();
    if (source_.ParagraphCount() > 0)
        source_.Paragraph(source_.ParagraphCount() - 1).Close();
    SetState(psIdle);
    SetLinksEnabled(true);
    if (OnInputDone)
        OnInputDone(*this);
}

TmoxCustomTextChunk* TmoxTextPane::LastChunk() {
    if (source_.ParagraphCount() == 0)
        return nullptr;
    return source_.Paragraph(source_.ParagraphCount() - 1).LastChunk();
}

TmoxStringChunk* TmoxTextPane::InputChunk() {
    TmoxCustomTextChunk* chunk = LastChunk();
    if (!chunk || chunk->ChunkType() != kChunkString)
        return nullptr;
    return static_cast<TmoxStringChunk*>(chunk);
}

void TmoxTextPane::TypeKey(const TmoxInputEvent& event) {
    if (event.Key == vk::Back) {
        if (TmoxStringChunk* chunk = InputChunk(); chunk && !chunk->Text.empty())
            chunk->Text.pop_back();
        TextChanged();
        return;
    }
    if (event.Key == vk::Return) {
        FinishInput();
        return;
    }
    if (TmoxStringChunk* chunk = InputChunk()) {
        // A key may bring two characters (a dead key and the next one).
        for (const int shift : {0, 8}) {
            const auto c = static_cast<std::uint8_t>((event.Char >> shift) & 0xFF);
            if (c == ' ' || (c > 31 && chunk->Font && chunk->Font->HasLetter(c)))
                chunk->Text += static_cast<char>(c);
        }
    }
    TextChanged();
    AutoScroll();
}

// --- Links -------------------------------------------------------------------------

void TmoxTextPane::DisableOldLinks() {
    if (source_.ParagraphCount() == 0)
        return;
    source_.DisableLinksFrom(links_from_para_);
    root_.ForEachLink(links_from_para_, [](TmoxLinkSlice& link) { link.Enabled = false; });
    links_from_para_ = source_.ParagraphCount() - 1;
}

std::string TmoxTextPane::HoveredLinkText() const {
    const TmoxLinkSliceCacheItem* hovered = root_.Hovered();
    return hovered ? hovered->Slice->FullText() : std::string();
}

bool TmoxTextPane::IsSliceVisible(const TmoxCustomSlice& slice) const {
    const float top = slice.AbsoluteTop();
    return ScrollY() < top + slice.Height() && top < ScrollY() + height_;
}

// --- Saving ------------------------------------------------------------------------

void TmoxTextPane::SaveToFiler(TmoxFiler& filer) const {
    source_.SaveToFiler(filer);
}

void TmoxTextPane::LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                                 ImoxPictureProvider& pictures) {
    source_.LoadFromFiler(filer, fonts, pictures);
    Reformat();
    SetScrollY(std::max(0.0f, root_.Height() - height_));
}

// --- Frame hooks -------------------------------------------------------------------

void TmoxTextPane::SetState(TmoxPaneState state) {
    if (state == state_)
        return;
    state_ = state;
    if (OnStateChange)
        OnStateChange(*this);
}

void TmoxTextPane::Update(float delta) {
    if (state_ == psScrolling) {
        ScrollBy(delta * scroll_speed_ * scroll_direction_);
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
    switch (state_) {
    case psIdle:
        switch (event.Type) {
        case etKeyDown:
            if (event.Key == vk::Prior) {
                event.Clear();
                ScrollUp(0);
            } else if (event.Key == vk::Next) {
                event.Clear();
                ScrollDown(0);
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
                    // Copied out and consumed first: the handler may change the text.
                    const TmoxRect rect = InitRect(hovered->Rect.X1 + X(), hovered->Rect.Y1 + Y(),
                                                   hovered->Rect.X2 + X(), hovered->Rect.Y2 + Y());
                    const std::string target = hovered->Slice->Target;
                    event.Clear();
                    if (OnLinkClick)
                        OnLinkClick(*this, rect, target);
                }
            }
            break;
        default:
            break;
        }
        break;
    case psPaused:
        if (event.Type == etKeyDown || (event.Type == etButtonDown && IsMouseOver())) {
            event.Clear();
            ComputeNextStop();
            SetState(psScrolling);
        }
        break;
    case psInput:
        if (event.Type == etKeyDown) {
            const TmoxInputEvent key = event;
            event.Clear();
            TypeKey(key);
        }
        break;
    default:
        break;
    }
}

void TmoxTextPane::Render() {
    if (!gCore)
        return;
    gCore->SetClipping(static_cast<int>(X()), static_cast<int>(Y()),
                       static_cast<int>(std::trunc(width_ + 0.5f)),
                       static_cast<int>(std::trunc(height_ + 0.5f)));
    root_.Draw(X(), Y());
    if (state_ == psInput && caret_visible_)
        RenderCaret();
    gCore->SetClipping(0, 0, 0, 0);
}

void TmoxTextPane::RenderCaret() {
    const TmoxStringChunk* chunk = InputChunk();
    TmoxCustomSlice* leaf = root_.LastChild();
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
    const float height = chunk->Font ? chunk->Font->GetHeight() : leaf->Height();
    gCore->RenderLine(x, bottom, x, bottom - height, chunk->Color);
}

} // namespace lumbrix
