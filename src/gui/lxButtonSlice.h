#pragma once
// A choice button laid out under the quest's text: a caption drawn on a
// framed button view, one row of the text pane's document.

#include "gui/moxButtonState.h"
#include "gui/moxFramedButtonView.h"
#include "text/moxSlices.h"

#include <cstdint>
#include <string>

namespace lumbrix {

class TlxButtonSlice : public TmoxCustomSlice {
public:
    // As wide as the view makes the caption, snapped to its tiles.
    TlxButtonSlice(ImoxFramedButtonViewRef view, std::uint8_t text_align, std::string caption);

    float Height() const override { return height_; }
    float Width() const override { return static_cast<float>(width_); }
    void Draw(float x, float y) override;

    // The caption is shortened with "..." to fit.
    void SetButtonWidth(int width);
    // In the root's coordinates, edges included.
    bool HitTest(float x, float y) const;

    const std::string& Caption() const { return caption_; }
    const std::string& DisplayCaption() const { return display_caption_; }
    int ButtonWidth() const { return width_; }
    TmoxButtonState State() const { return state_; }
    void SetState(TmoxButtonState state) { state_ = state; }

private:
    std::uint8_t text_align_;
    ImoxFramedButtonViewRef view_;
    std::string caption_;
    std::string display_caption_;
    float height_;
    TmoxButtonState state_ = bsNormal;
    int width_;
};

} // namespace lumbrix
