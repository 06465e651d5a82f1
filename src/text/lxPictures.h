#pragma once
// The picture name: six fields separated by ":", file, x, y, width, height
// and alpha. It is what saved text keeps of an inline picture.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

struct TlxPictureName {
    std::string File;
    int X = 0;
    int Y = 0;
    int Width = 0;  // 0: up to the right edge of the image
    int Height = 0; // 0: down to the bottom edge
    int Alpha = 255;
};

// Nothing unless there are exactly six fields (an empty last field is
// dropped first). A number that does not read counts as 0, an alpha as 255.
std::optional<TlxPictureName> ParsePictureName(std::string_view name);

std::string MakePictureName(std::string_view file, int x, int y, int width, int height, int alpha);

// White with the name's alpha (its low byte).
constexpr std::uint32_t PictureColor(int alpha) {
    return (static_cast<std::uint32_t>(alpha) & 0xFFu) << 24 | 0xFFFFFFu;
}

} // namespace lumbrix
