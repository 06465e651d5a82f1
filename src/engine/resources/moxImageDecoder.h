#pragma once
// Decoding image files (PNG, JPEG, BMP, GIF's first frame, TGA, DDS) from memory
// into ARGB pixels. The size is read from the file's header first, so an
// image too large for a texture is refused before anything is allocated; the
// decoder's own idea of the size is checked again before any conversion.

#include "engine/render/moxImage.h"

#include <cstdint>
#include <optional>
#include <span>

namespace lumbrix {

enum class TmoxImageFormat { Png, Jpeg, Bmp, Gif, Tga, Dds };

struct TmoxImageInfo {
    TmoxImageFormat Format = TmoxImageFormat::Png;
    int Width = 0;
    int Height = 0;
};

// Neither side may exceed kMaxImageSide, nor the area kMaxImagePixels.
// Decoding an image of that size needs about twice its decoded size at the
// peak.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = 64 * 1024 * 1024;

// The format and size that the header declares; nothing when the bytes are
// no image of a known format or the header is cut short.
std::optional<TmoxImageInfo> ReadImageInfo(std::span<const std::uint8_t> data);

// The decoded pixels; nothing when the bytes do not decode or declare a size
// beyond the limits below. Pixels equal to `colorKey` (ARGB, 0 for none) become
// transparent black.
std::optional<TmoxImage> DecodeImage(std::span<const std::uint8_t> data, TmoxColor color_key = 0);

} // namespace lumbrix
