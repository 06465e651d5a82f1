/*
 * Measures, shortens and draws captions on a frame of two caps and a repeated middle. The
 * constructor cuts one frame per button state from a row of cells, and a state code then picks
 * both frame and text colour. Sizes come from frame 0 alone, so the layout does not shift when the
 * state changes. CalcWidth goes from a caption to a width, and FitText goes the other way, from a
 * width to the caption that fits it.
 */
#include "gui/moxFramedButtonView.h"

#include "gui/moxFallbackFont.h"

#include <cmath>

namespace lumbrix {

namespace {

constexpr TmoxColor kDefaultTextColor = 0xFF000000;
constexpr std::string_view kEllipsis = "...";

TmoxHorizFrame Cut(const std::shared_ptr<ImoxTexture>& texture, int state, int tex_x, int tex_y,
                   int width, int height, int left_width, int middle_width) {
    // Cells lie side by side: with tex_x 0 and width 26, state 2 starts at 52 and its frame ends
    // at 77.
    const int x1 = tex_x + state * width;
    return TmoxHorizFrame(texture, x1, tex_y, x1 + width - 1, tex_y + height - 1, left_width,
                          middle_width);
}

// Codes out of range read as normal, so they can't index past the arrays.
TmoxButtonState Checked(TmoxButtonState state) {
    return state < kButtonStateCount ? state : bsNormal;
}

} // namespace

TmoxFramedButtonView::TmoxFramedButtonView(const std::shared_ptr<ImoxTexture>& texture, int tex_x,
                                           int tex_y, int width, int height, int left_width,
                                           int middle_width, ImoxFontRef font)
    : text_colors_{kDefaultTextColor, kDefaultTextColor, kDefaultTextColor, kDefaultTextColor},
      font_(font ? std::move(font) : GuiFallbackFont()),
      frames_{Cut(texture, 0, tex_x, tex_y, width, height, left_width, middle_width),
              Cut(texture, 1, tex_x, tex_y, width, height, left_width, middle_width),
              Cut(texture, 2, tex_x, tex_y, width, height, left_width, middle_width),
              Cut(texture, 3, tex_x, tex_y, width, height, left_width, middle_width)} {}

std::shared_ptr<TmoxFramedButtonView>
TmoxFramedButtonView::Create(const std::shared_ptr<ImoxTexture>& texture, int tex_x, int tex_y,
                             int width, int height, int left_width, int middle_width,
                             ImoxFontRef font) {
    if (!font)
        return nullptr;
    return std::make_shared<TmoxFramedButtonView>(texture, tex_x, tex_y, width, height, left_width,
                                                  middle_width, std::move(font));
}

TmoxColor TmoxFramedButtonView::GetTextColor(TmoxButtonState state) const {
    return text_colors_[Checked(state)];
}

void TmoxFramedButtonView::SetTextColor(TmoxButtonState state, TmoxColor color) {
    if (state < kButtonStateCount)
        text_colors_[state] = color;
}

const TmoxHorizFrame& TmoxFramedButtonView::Frame(TmoxButtonState state) const {
    return frames_[Checked(state)];
}

float TmoxFramedButtonView::TextWidth(std::string_view text) const {
    return font_->Measure(text).Width;
}

int TmoxFramedButtonView::CalcWidth(std::string_view text) const {
    const TmoxHorizFrame& frame = frames_[0];
    // Adding one before cutting the fraction leaves spare room: 40.3 and 40.0 both become 41.
    const double text_width = std::trunc(static_cast<double>(TextWidth(text)) + 1.0);
    const double width = frame.LeftWidth() + text_width + frame.RightWidth();
    // A caption wider than any screen is kept to a size the frame can draw.
    constexpr double kMaxWidth = 1 << 24;
    // The limit is applied while the value is still a double, because converting one too large for
    // an int is undefined.
    return AdjustWidth(static_cast<int>(std::fmin(width, kMaxWidth)));
}

std::string TmoxFramedButtonView::FitText(std::string_view text, int width) const {
    return FitText(text, width, {});
}

std::string TmoxFramedButtonView::FitText(std::string_view text, int width,
                                          std::string_view suffix) const {
    const TmoxHorizFrame& frame = frames_[0];
    const float avail = static_cast<float>(frame.MiddleSpace(width));
    std::string whole(text);
    whole += suffix;
    if (TextWidth(whole) <= avail)
        return whole;
    // Widths grow with the text, so the longest beginning that fits is found
    // by halving: a long caption costs a few measurements, not one per letter.
    std::size_t fits = 0;
    std::size_t low = 1;
    // The whole text has already failed to fit, so the search stops one short of it. Empty text
    // gives 0, which skips the loop.
    std::size_t high = text.size() > 0 ? text.size() - 1 : 0;
    const auto shortened = [&](std::size_t n) {
        std::string s(text.substr(0, n));
        s += kEllipsis;
        s += suffix;
        return s;
    };
    while (low <= high) {
        const std::size_t mid = low + (high - low) / 2;
        if (TextWidth(shortened(mid)) <= avail) {
            fits = mid;
            low = mid + 1;
        } else {
            // Can't wrap below zero, as mid is at least low and low is at least 1.
            high = mid - 1;
        }
    }
    // If not even one letter fits, this is just the dots and suffix, which may be wider than the
    // space.
    return shortened(fits);
}

void TmoxFramedButtonView::Render(std::string_view text, TmoxButtonState state, float x, float y,
                                  int width, std::uint8_t align) {
    state = Checked(state);
    if (width < 1)
        width = CalcWidth(text);
    const TmoxHorizFrame& frame = frames_[state];
    frame.Draw(width, x, y);
    // Set on each drawing because the font is held by shared reference and carries one current
    // colour.
    font_->SetColor(text_colors_[state]);
    float text_x = x + static_cast<float>(frame.LeftWidth());
    const int inner = frame.MiddleSpace(width);
    const int w = static_cast<int>(std::nearbyint(TextWidth(text)));
    if (align == 1)
        text_x += static_cast<float>(inner - w);
    else if (align == 2)
        text_x += static_cast<float>(inner / 2 - w / 2);
    // Cutting the fraction keeps the text on whole pixels when y is whole: a frame 31 high and a
    // font 18.4 high give 6.3, so 6.
    const float text_y =
        y + std::trunc((static_cast<float>(frame.Height()) - font_->GetHeight()) / 2);
    font_->Render(text, text_x, text_y);
}

} // namespace lumbrix
