#pragma once
// Readable colours by the WCAG rule: the relative luminance of an sRGB
// colour, the contrast ratio of two colours (1 to 21), and a colour moved
// towards readable against a background while keeping its hue. Colours are
// ARGB; alpha is kept and plays no part.

#include <cstdint>

namespace lumbrix {

// The least contrast ratio of body text.
inline constexpr double kReadableContrast = 4.5;

// 0 for black to 1 for white.
double RelativeLuminance(std::uint32_t color);
// (lighter + 0.05) / (darker + 0.05), whichever way round they are given.
double ContrastRatio(std::uint32_t a, std::uint32_t b);
// `color` when its contrast against `background` is at least `ratio`;
// otherwise the colour of its hue and saturation whose lightness is the
// nearest one that has that contrast. When no lightness has it, black or
// white, whichever stands out more.
std::uint32_t ReadableColor(std::uint32_t color, std::uint32_t background,
                            double ratio = kReadableContrast);

} // namespace lumbrix
