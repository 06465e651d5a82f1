/*
 * Implements the slice tree that layout fills and drawing walks. A union slice owns its children
 * and passes Draw down with each child's offset added, until the leaves render text or pictures.
 * Heights of unions are stored, not live: after children are added or moved, RecalcHeight has to
 * run on the inner unions before the outer ones.
 */
#include "text/moxSlices.h"

#include <algorithm>

namespace lumbrix {

float TmoxCustomSlice::AbsoluteLeft() const {
    float left = Left;
    for (const TmoxCustomSlice* up = parent_; up; up = up->parent_)
        left += up->Left;
    return left;
}

float TmoxCustomSlice::AbsoluteTop() const {
    float top = Top;
    for (const TmoxCustomSlice* up = parent_; up; up = up->parent_)
        top += up->Top;
    return top;
}

void TmoxUnionSlice::Draw(float x, float y) {
    for (const auto& child : children_)
        child->Draw(x + child->Left, y + child->Top);
}

// Children are held by pointer, so the returned reference stays good while later children are
// added. The stored height does not change here.
TmoxCustomSlice& TmoxUnionSlice::Add(std::unique_ptr<TmoxCustomSlice> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

void TmoxUnionSlice::Clear() {
    children_.clear();
}

void TmoxUnionSlice::DeleteFrom(int index) {
    const auto from = static_cast<std::size_t>(std::max(index, 0));
    while (children_.size() > from)
        children_.pop_back();
    RecalcHeight();
}

// Starts from 0, so the result is never negative. Children at Top 0 and 20 with heights 16 and 12
// give max(16, 32) = 32.
void TmoxUnionSlice::RecalcHeight() {
    height_ = 0;
    for (const auto& child : children_)
        height_ = std::max(height_, child->Top + child->Height());
}

void TmoxUnionSlice::ForEachLeaf(int start, const TmoxSliceCallback& callback) {
    // `start` counts direct children only; nested unions are walked from 0.
    for (auto i = static_cast<std::size_t>(std::max(start, 0)); i < children_.size(); ++i) {
        TmoxCustomSlice& child = *children_[i];
        if (child.SliceType() == kSliceUnion)
            static_cast<TmoxUnionSlice&>(child).ForEachLeaf(0, callback);
        else
            callback(child);
    }
}

const TmoxTextSize& TmoxTextSlice::Size() const {
    if (!measured_) {
        if (Font)
            size_ = Font->Measure(Text);
        // Set even without a font, when the size stays at its default. Later changes to Text or
        // Font are not measured again.
        measured_ = true;
    }
    return size_;
}

float TmoxTextSlice::Height() const {
    return Size().Height;
}

float TmoxTextSlice::Width() const {
    return Size().Width;
}

void TmoxTextSlice::RenderIn(TmoxColor color, float x, float y) {
    if (!Font)
        return;
    Font->SetColor(color);
    Font->Render(Text, x, y);
}

void TmoxTextSlice::Draw(float x, float y) {
    RenderIn(Color, x, y);
}

void TmoxLinkSlice::Draw(float x, float y) {
    if (Active && Enabled)
        RenderIn(Highlighted ? HighlightColor : LinkColor, x, y);
    else
        RenderIn(Color, x, y);
}

std::string TmoxLinkSlice::FullText() const {
    // Any part may be asked, so step back to the first before joining forwards.
    const TmoxLinkSlice* part = this;
    while (part->PrevPart)
        part = part->PrevPart;
    std::string text;
    for (; part; part = part->NextPart)
        text += part->Text;
    return text;
}

void TmoxLinkSlice::SetHighlightAll() {
    for (TmoxLinkSlice* part = PrevPart; part; part = part->PrevPart)
        part->Highlighted = Highlighted;
    for (TmoxLinkSlice* part = NextPart; part; part = part->NextPart)
        part->Highlighted = Highlighted;
}

void TmoxPictureSlice::Draw(float x, float y) {
    if (Picture)
        Picture->Draw(x, y);
}

} // namespace lumbrix
