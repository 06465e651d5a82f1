#pragma once
// DirectDraw Surface images: the top level of a 2D texture, uncompressed
// (8 to 32 bits a pixel with channel masks, luminance or alpha alone) or
// block-compressed (DXT1 to DXT5), decoded into ARGB pixels.

#include "engine/render/moxImage.h"

#include <cstdint>
#include <optional>
#include <span>

namespace lumbrix {

// Nothing when the file is cut short, of a layout not listed above, or of a
// size beyond `maxPixels`.
std::optional<TmoxImage> DecodeDds(std::span<const std::uint8_t> data, std::int64_t max_pixels);

} // namespace lumbrix
