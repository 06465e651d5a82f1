#include "base/contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumbrix {
namespace {

double Linear(std::uint32_t channel) {
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct THsl {
    double H = 0; // 0 to 6, in sixths of the circle
    double S = 0;
    double L = 0;
};

THsl ToHsl(std::uint32_t color) {
    const double r = static_cast<double>((color >> 16) & 0xFF) / 255.0;
    const double g = static_cast<double>((color >> 8) & 0xFF) / 255.0;
    const double b = static_cast<double>(color & 0xFF) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    THsl hsl;
    hsl.L = (high + low) / 2;
    const double chroma = high - low;
    if (chroma <= 0)
        return hsl;
    hsl.S = chroma / (1 - std::abs(2 * hsl.L - 1));
    if (high == r)
        hsl.H = std::fmod((g - b) / chroma + 6, 6);
    else if (high == g)
        hsl.H = (b - r) / chroma + 2;
    else
        hsl.H = (r - g) / chroma + 4;
    return hsl;
}

std::uint32_t FromHsl(const THsl& hsl, std::uint32_t alpha) {
    const double chroma = (1 - std::abs(2 * hsl.L - 1)) * hsl.S;
    const double x = chroma * (1 - std::abs(std::fmod(hsl.H, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hsl.H) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    const double m = hsl.L - chroma / 2;
    const auto byte = [m](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::lround((v + m) * 255), 0L, 255L));
    };
    return (alpha & 0xFF000000u) | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The colour of that hue and saturation nearest to lightness `from` towards
// lightness `to` that reaches the ratio; none when even `to` does not.
std::optional<std::uint32_t> Reach(const THsl& hsl, double to, std::uint32_t color,
                                   std::uint32_t background, double ratio) {
    THsl probe = hsl;
    probe.L = to;
    if (ContrastRatio(FromHsl(probe, color), background) < ratio)
        return std::nullopt;
    // On the way from the colour to that end the contrast falls short of the
    // ratio up to one point and reaches it from there on (it may first drop,
    // passing the background's luminance): halve the way to find the point.
    double near = hsl.L;
    double far = to;
    for (int i = 0; i < 24; ++i) {
        probe.L = (near + far) / 2;
        if (ContrastRatio(FromHsl(probe, color), background) >= ratio)
            far = probe.L;
        else
            near = probe.L;
    }
    probe.L = far;
    return FromHsl(probe, color);
}

} // namespace

double RelativeLuminance(std::uint32_t color) {
    return 0.2126 * Linear(color >> 16) + 0.7152 * Linear(color >> 8) + 0.0722 * Linear(color);
}

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t ReadableColor(std::uint32_t color, std::uint32_t background, double ratio) {
    if (ContrastRatio(color, background) >= ratio)
        return color;
    const THsl hsl = ToHsl(color);
    const std::optional<std::uint32_t> lighter = Reach(hsl, 1, color, background, ratio);
    const std::optional<std::uint32_t> darker = Reach(hsl, 0, color, background, ratio);
    if (lighter && darker) {
        // The smaller change of lightness.
        return ToHsl(*lighter).L - hsl.L <= hsl.L - ToHsl(*darker).L ? *lighter : *darker;
    }
    if (lighter)
        return *lighter;
    if (darker)
        return *darker;
    const std::uint32_t white = (color & 0xFF000000u) | 0xFFFFFF;
    const std::uint32_t black = color & 0xFF000000u;
    return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}

} // namespace lumbrix
