#pragma once
// A text button: a caption drawn on a framed button view. With AutoSize it
// is as wide as its caption needs; a width set by hand turns AutoSize off.

#include "gui/moxCustomButton.h"
#include "gui/moxFramedButtonView.h"

#include <string>

namespace lumbrix {

class TmoxFramedTextButton : public TmoxCustomButton {
public:
    // Without a view the button takes no room and draws nothing.
    TmoxFramedTextButton(ImoxFramedButtonViewRef view, std::string caption, float x, float y);

    void SetCaption(std::string caption);
    void SetAutoSize(bool value);
    // Turns AutoSize off; the width is taken to the nearest integer and
    // snapped up to whole middle tiles.
    void SetWidth(float width) override;
    float Height() const override;
    float Width() const override { return static_cast<float>(width_); }
    void Render() override;

    bool AutoSize() const { return auto_size_; }
    const std::string& Caption() const { return caption_; }
    const ImoxFramedButtonViewRef& View() const { return view_; }

private:
    void FitCaption();

    bool auto_size_ = true;
    std::string caption_;
    ImoxFramedButtonViewRef view_;
    int width_ = 0;
};

} // namespace lumbrix
