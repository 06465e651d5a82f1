/*
 * Keeps a block of text as source chunks, as slices laid out from them, and as the plain text that
 * auto width measures. Adding text touches only the source and the plain text; Update then fixes
 * the width and rebuilds the slices. Setters that affect layout rebuild them at once, while colour
 * setters change chunks and slices in place. Mouse moves choose the hovered link, and a later
 * press acts on that choice.
 */
#include "text/moxStaticText.h"

#include "engine/moxCore.h"

namespace lumbrix {
namespace {

// Whatever lies under the pointer now is found again by a fresh move.
void RefreshMouse() {
    if (gCore)
        gCore->RefreshMousePos();
}

} // namespace

TmoxStaticText::TmoxStaticText(ImoxFontRef font, TmoxColor color)
    : color_(color), font_(std::move(font)) {}

void TmoxStaticText::Clear() {
    root_.Clear();
    source_.Clear();
    plain_text_.clear();
}

void TmoxStaticText::AddText(const std::string& text) {
    plain_text_ += text;
    source_.AddText(text, font_, color_, align_);
}

void TmoxStaticText::AddLink(const std::string& text, const std::string& target) {
    plain_text_ += text;
    if (target.empty())
        source_.AddLink(text, target, font_, color_, kDeadLinkColor, kDeadHighlightColor, align_);
    else
        source_.AddLink(text, target, font_, color_, link_color_, highlight_color_, align_);
}

void TmoxStaticText::Update() {
    // The width has to be set first, because the formatter wraps lines to the root's width.
    ApplyAutoWidth();
    Reformat();
}

void TmoxStaticText::Reformat() {
    // Replaces every slice, so link slices found earlier are gone, and the new ones start with
    // Active true whatever the root's setting.
    formatter_.FormatAll();
    root_.InvalidateLinks();
    root_.ApplyLinksEnabled();
}

void TmoxStaticText::ApplyAutoWidth() {
    if (auto_width_)
        root_.SetWidth(font_ ? font_->Measure(plain_text_).Width : 0);
}

// Colours do not affect sizes, so nothing is laid out again. The chunks are changed for the next
// layout, the slices for the next Draw.
void TmoxStaticText::ApplyColours() {
    source_.ForEachChunk([this](TmoxCustomTextChunk& chunk) {
        if (chunk.ChunkType() != kChunkString && chunk.ChunkType() != kChunkLink)
            return;
        static_cast<TmoxStringChunk&>(chunk).Color = color_;
        if (chunk.ChunkType() == kChunkLink) {
            auto& link = static_cast<TmoxLinkChunk&>(chunk);
            link.LinkColor = link_color_;
            link.HighlightColor = highlight_color_;
        }
    });
    root_.ForEachLeaf(0, [this](TmoxCustomSlice& slice) {
        if (slice.SliceType() != kSliceText && slice.SliceType() != kSliceLink)
            return;
        static_cast<TmoxTextSlice&>(slice).Color = color_;
        if (slice.SliceType() == kSliceLink) {
            auto& link = static_cast<TmoxLinkSlice&>(slice);
            link.LinkColor = link_color_;
            link.HighlightColor = highlight_color_;
        }
    });
}

void TmoxStaticText::ProcessEvent(TmoxInputEvent& event) {
    if (event.Type == etMouseMove) {
        if (root_.LinksEnabled())
            root_.UpdateHover(event, x_, y_);
        return;
    }
    if (event.Type != etButtonDown || event.Key != mbLeft)
        return;
    // The link found by earlier mouse moves; the press's own position is not looked at. Its
    // rectangle is relative to the block: an X1 of 10 in a block at x 100 is reported as 110.
    const TmoxLinkSliceCacheItem* hovered = root_.Hovered();
    if (!hovered)
        return;
    // Copied out and consumed first: the handler may change or drop the block.
    const TmoxRect rect = InitRect(hovered->Rect.X1 + x_, hovered->Rect.Y1 + y_,
                                   hovered->Rect.X2 + x_, hovered->Rect.Y2 + y_);
    const std::string target = hovered->Slice->Target;
    event.Clear();
    if (OnLinkClick)
        OnLinkClick(*this, rect, target);
}

void TmoxStaticText::Draw() {
    root_.Draw(x_, y_);
}

void TmoxStaticText::SetAlign(TmoxAlign align) {
    if (align == align_)
        return;
    // Kept for text added later; paragraphs already in the source carry their own Align, which the
    // formatter reads.
    align_ = align;
    for (int i = 0; i < source_.ParagraphCount(); ++i)
        source_.Paragraph(i).Align = align;
    Reformat();
}

void TmoxStaticText::SetAutoWidth(bool auto_width) {
    if (auto_width == auto_width_)
        return;
    auto_width_ = auto_width;
    // Switching off keeps the present width, so the layout still holds.
    if (auto_width) {
        ApplyAutoWidth();
        Reformat();
    }
}

void TmoxStaticText::SetColor(TmoxColor color) {
    if (color == color_)
        return;
    color_ = color;
    ApplyColours();
}

void TmoxStaticText::SetLinkColor(TmoxColor color) {
    if (color == link_color_)
        return;
    link_color_ = color;
    ApplyColours();
}

void TmoxStaticText::SetHighlightColor(TmoxColor color) {
    if (color == highlight_color_)
        return;
    highlight_color_ = color;
    ApplyColours();
}

void TmoxStaticText::SetLineSpacing(float spacing) {
    formatter_.SetLineSpacing(spacing);
    Reformat();
}

void TmoxStaticText::SetParaSpacing(float spacing) {
    formatter_.SetParaSpacing(spacing);
    Reformat();
}

void TmoxStaticText::SetWidth(float width) {
    if (auto_width_ || width == root_.Width())
        return;
    root_.SetWidth(width);
    Reformat();
}

void TmoxStaticText::Moved() {
    root_.InvalidateLinks();
    // The block may have moved under a resting pointer. The setters store the new position first,
    // so hovering is worked out from it.
    RefreshMouse();
}

void TmoxStaticText::SetX(float x) {
    if (x == x_)
        return;
    x_ = x;
    Moved();
}

void TmoxStaticText::SetY(float y) {
    if (y == y_)
        return;
    y_ = y;
    Moved();
}

void TmoxStaticText::SetLinksEnabled(bool enabled) {
    if (enabled == root_.LinksEnabled())
        return;
    root_.SetLinksEnabled(enabled);
    // With links off, mouse moves no longer reach UpdateHover, so a lit link would otherwise stay
    // hovered and still answer a press.
    root_.Unhover();
    root_.InvalidateLinks();
    // Comes after the switch is set, since ProcessEvent ignores mouse moves while links are off.
    if (enabled)
        RefreshMouse();
}

} // namespace lumbrix
