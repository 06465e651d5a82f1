#pragma once
// PNG images in memory: encoding 32-bit ARGB pixels and decoding a PNG file's
// bytes back to them.

#include "engine/moxImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumbrix {

// Nothing when the image is empty or the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodePng(const TmoxImage& image);

// Nothing when the bytes are not a readable PNG image.
std::optional<TmoxImage> DecodePng(std::span<const std::uint8_t> data);

} // namespace lumbrix
