#pragma once
// Small GIF files made by the tests with giflib's encoder.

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

// A GIF89a with the eight-colour global table.
TBytes MakeGif(int width, int height, const std::vector<TTestFrame>& frames);

// A frame filled with one colour.
TTestFrame Fill(int left, int top, int width, int height, std::uint8_t colour);

} // namespace lumbrix::test
