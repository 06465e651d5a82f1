#pragma once
// The GIF files of the tests, made with giflib's encoder.

#include <cstdint>
#include <gif_lib.h>
#include <vector>

namespace lumbrix::test {

using TBytes = std::vector<std::uint8_t>;
using TArgb = std::uint32_t;

// Indices of the eight-colour global table.
enum : std::uint8_t { kBlack, kRed, kGreen, kBlue, kMagenta, kWhite, kGrey, kDarkGrey };
constexpr TArgb kClear = 0, kRgbRed = 0xFFFF0000, kRgbGreen = 0xFF00FF00, kRgbBlue = 0xFF0000FF,
                kRgbWhite = 0xFFFFFFFF;

struct TTestFrame {
    int left = 0, top = 0, width = 0, height = 0;
    TBytes pixels; // width * height indices, top row first
    int disposal = DISPOSAL_UNSPECIFIED;
    int delay = 10; // centiseconds
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlace = false;
};

// A GIF89a whose global table is `palette` (RGB in the low 24 bits; a power
// of two of them), or the eight colours above when none is given.
TBytes MakeGif(int width, int height, const std::vector<TTestFrame>& frames,
               const std::vector<TArgb>& palette = {});

// A 1 x 1 GIF whose one pixel is colour 0 of its table, (r, g, b), which is
// also its transparent colour when asked.
TBytes MakeOnePixelGif(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool transparent);

// A frame filled with one colour.
TTestFrame Fill(int left, int top, int width, int height, std::uint8_t colour);

} // namespace lumbrix::test
