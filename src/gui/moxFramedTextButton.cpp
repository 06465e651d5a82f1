/*
 * Keeps a text button's width in step with its caption until a width is set by hand, and leaves
 * measuring, snapping and drawing to the view it was given.
 */
#include "gui/moxFramedTextButton.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// Wider than any screen; keeps a quest's odd width a number the frame can draw.
constexpr float kMaxWidth = 1 << 24;

} // namespace

TmoxFramedTextButton::TmoxFramedTextButton(ImoxFramedButtonViewRef view, std::string caption,
                                           float x, float y)
    : TmoxCustomButton(x, y), view_(std::move(view)) {
    SetCaption(std::move(caption));
}

void TmoxFramedTextButton::FitCaption() {
    width_ = view_ ? view_->CalcWidth(caption_) : 0;
}

void TmoxFramedTextButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (auto_size_)
        FitCaption();
}

void TmoxFramedTextButton::SetAutoSize(bool value) {
    auto_size_ = value;
    if (value)
        FitCaption();
}

void TmoxFramedTextButton::SetWidth(float width) {
    auto_size_ = false;
    // NaN becomes 0 because clamp would pass it through. The clamp must come before the cast,
    // since converting a float beyond int's range is undefined; 10.6 turns into 11 here, before
    // the view adjusts it.
    const float w =
        std::isnan(width) ? 0 : std::clamp(std::nearbyint(width), -kMaxWidth, kMaxWidth);
    width_ = static_cast<int>(w);
    if (view_)
        width_ = view_->AdjustWidth(width_);
}

float TmoxFramedTextButton::Height() const {
    return view_ ? static_cast<float>(view_->Height()) : 0;
}

void TmoxFramedTextButton::Render() {
    if (view_)
        view_->Render(caption_, State(), X(), Y(), width_, 0);
}

} // namespace lumbrix
