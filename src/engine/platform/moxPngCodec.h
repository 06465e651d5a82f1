#pragma once
// PNG images in memory: encoding 32-bit ARGB pixels and decoding a PNG file's
// bytes back to them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumbrix {

// 0xAARRGGBB pixels, top row first, not premultiplied.
struct TmoxArgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    TmoxArgbImage() = default;
    TmoxArgbImage(int width, int height, std::uint32_t fill = 0)
        : Width(width), Height(height),
          Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    std::uint32_t& At(int x, int y) {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint32_t At(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

// Nothing when the image is empty or the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodePng(const TmoxArgbImage& image);

// Nothing when the bytes are not a readable PNG image.
std::optional<TmoxArgbImage> DecodePng(std::span<const std::uint8_t> data);

} // namespace lumbrix
