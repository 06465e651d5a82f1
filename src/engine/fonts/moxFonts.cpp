/*
 * Passes blend mode and colour on to the letters only when they change, and trims text by
 * measuring ever shorter beginnings of it.
 */
#include "engine/fonts/moxFonts.h"

namespace lumbrix {

void TmoxCustomFont::SetBlendMode(int mode) {
    if (mode == blend_mode_)
        return;
    blend_mode_ = mode;
    ApplyBlendMode(mode);
}

void TmoxCustomFont::SetColor(std::uint32_t color) {
    if (color == color_)
        return;
    color_ = color;
    ApplyColor(color);
}

std::string TmoxCustomFont::TrimToWidth(std::string_view text, std::string_view suffix,
                                        float max_width) const {
    std::string result(text);
    std::size_t n = text.size();
    for (;;) {
        if (Measure(result).Width <= max_width)
            return result;
        // "abc" is tried whole, then as "ab" and "a" with the suffix. Testing for zero first keeps
        // n from wrapping on empty text.
        if (n == 0 || --n == 0)
            return {};
        result.assign(text.substr(0, n));
        result.append(suffix);
    }
}

} // namespace lumbrix
