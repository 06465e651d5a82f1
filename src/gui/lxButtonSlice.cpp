/*
 * Lays out and draws a choice button through its framed view; without a view it starts with no
 * size and draws nothing.
 */
#include "gui/lxButtonSlice.h"

namespace lumbrix {

// The sizes come from the members, since the parameters are already moved from; this relies on the
// members' declaration order.
TlxButtonSlice::TlxButtonSlice(ImoxFramedButtonViewRef view, std::uint8_t text_align,
                               std::string caption)
    : text_align_(text_align), view_(std::move(view)), caption_(std::move(caption)),
      display_caption_(caption_), height_(view_ ? static_cast<float>(view_->Height()) : 0),
      width_(view_ ? view_->AdjustWidth(view_->CalcWidth(caption_)) : 0) {}

void TlxButtonSlice::Draw(float x, float y) {
    if (view_)
        view_->Render(display_caption_, state_, x, y, width_, text_align_);
}

void TlxButtonSlice::SetButtonWidth(int width) {
    width_ = width;
    // Fitted from the full caption each time, so a wider button regains text cut earlier.
    display_caption_ = view_ ? view_->FitText(caption_, width) : caption_;
}

bool TlxButtonSlice::HitTest(float x, float y) const {
    const float left = AbsoluteLeft();
    const float top = AbsoluteTop();
    return left <= x && x <= left + static_cast<float>(width_) && top <= y && y <= top + height_;
}

} // namespace lumbrix
