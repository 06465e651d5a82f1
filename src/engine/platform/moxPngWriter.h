#pragma once
// Encoding 32-bit ARGB pixels as a PNG file in memory.

#include "engine/render/moxImage.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lumbrix {

// Nothing when the image is empty or the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodePng(const TmoxImage& image);

} // namespace lumbrix
