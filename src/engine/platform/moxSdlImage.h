#pragma once
// Image files decoded by the system's image library (SDL_image).

#include "engine/render/moxImage.h"

#include <cstdint>
#include <optional>
#include <span>

namespace lumbrix {

// The pixels of `data` as ARGB; `type` is the library's name of the format
// ("PNG", "JPG", "BMP", "TGA", "GIF"). Nothing when the bytes do not decode.
std::optional<TmoxImage> DecodeWithSdlImage(std::span<const std::uint8_t> data, const char* type);

} // namespace lumbrix
