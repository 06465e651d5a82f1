#pragma once
// The look of a framed text button: four horizontal frames (one per button
// state) cut side by side from a texture, a font and four text colours. Used
// by text buttons, by the choice buttons under the quest's text and by the
// skin's button frames; shared by reference.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "engine/render/moxTexture.h"
#include "gui/moxButtonState.h"
#include "gui/moxHorizFrame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumbrix {

class ImoxFramedButtonView {
public:
    virtual ~ImoxFramedButtonView() = default;

    // Of frame 0.
    virtual int Height() const = 0;
    virtual int MinWidth() const = 0;
    virtual TmoxColor GetTextColor(TmoxButtonState state) const = 0;
    virtual void SetTextColor(TmoxButtonState state, TmoxColor color) = 0;
    // Caps plus the text, snapped up to whole middle tiles.
    virtual int CalcWidth(std::string_view text) const = 0;
    // The text, or its longest beginning followed by "..." (then the
    // suffix), that fits between the caps of a frame `width` wide.
    virtual std::string FitText(std::string_view text, int width) const = 0;
    virtual std::string FitText(std::string_view text, int width,
                                std::string_view suffix) const = 0;
    // The frame of the state and the text in its colour; a width below 1
    // means the text's own width. align: 0 left, 1 right, 2 centre.
    virtual void Render(std::string_view text, TmoxButtonState state, float x, float y, int width,
                        std::uint8_t align) = 0;
    // Snapped up to whole middle tiles.
    virtual int AdjustWidth(int width) const = 0;
};

using ImoxFramedButtonViewRef = std::shared_ptr<ImoxFramedButtonView>;

class TmoxFramedButtonView : public ImoxFramedButtonView {
public:
    // The look of state i is the width x height cell at (texX + i * width,
    // texY); each frame spans one pixel less than its cell both ways. A null
    // font is replaced by the fallback font; use Create to refuse one.
    TmoxFramedButtonView(const std::shared_ptr<ImoxTexture>& texture, int tex_x, int tex_y,
                         int width, int height, int left_width, int middle_width, ImoxFontRef font);
    // Null without a font.
    static std::shared_ptr<TmoxFramedButtonView> Create(const std::shared_ptr<ImoxTexture>& texture,
                                                        int tex_x, int tex_y, int width, int height,
                                                        int left_width, int middle_width,
                                                        ImoxFontRef font);

    int Height() const override { return frames_[0].Height(); }
    int MinWidth() const override { return frames_[0].TotalWidth(); }
    TmoxColor GetTextColor(TmoxButtonState state) const override;
    void SetTextColor(TmoxButtonState state, TmoxColor color) override;
    int CalcWidth(std::string_view text) const override;
    std::string FitText(std::string_view text, int width) const override;
    std::string FitText(std::string_view text, int width, std::string_view suffix) const override;
    void Render(std::string_view text, TmoxButtonState state, float x, float y, int width,
                std::uint8_t align) override;
    int AdjustWidth(int width) const override { return frames_[0].AdjustWidth(width, true); }

    const ImoxFontRef& Font() const { return font_; }
    const TmoxHorizFrame& Frame(TmoxButtonState state) const;

private:
    float TextWidth(std::string_view text) const;

    std::array<TmoxColor, kButtonStateCount> text_colors_;
    ImoxFontRef font_;
    std::array<TmoxHorizFrame, kButtonStateCount> frames_;
};

} // namespace lumbrix
