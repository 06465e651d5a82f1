#pragma once
// A picture in memory: 32-bit ARGB pixels, rows from the top. Textures are
// made from it and frames are read back into it.

#include "engine/moxTypes.h"

#include <vector>

namespace lumbrix {

struct TmoxImage {
    int Width = 0;
    int Height = 0;
    std::vector<TmoxColor> Pixels;

    TmoxImage() = default;
    TmoxImage(int width, int height, TmoxColor fill = 0)
        : Width(width), Height(height),
          Pixels(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), fill) {}

    bool Empty() const { return Pixels.empty(); }
    TmoxColor& At(int x, int y) { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
    TmoxColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};

} // namespace lumbrix
