#pragma once
// Image files decoded by the system's image library (SDL_image).

#include "engine/render/moxImage.h"

#include <cstdint>
#include <optional>
#include <span>

namespace lumbrix {

// The pixels of `data` as ARGB; `type` is the library's name of the format
// ("PNG", "JPG", "BMP", "TGA"), read by that format's reader alone. Nothing when the bytes do not
// decode, or decode to a picture with a side above `max_side` or more than `max_pixels` pixels: the
// size the library found is checked before anything more is allocated. The conversion goes a band
// of rows at a time straight into the result, so the peak is the library's picture and the result
// together.
std::optional<TmoxImage> DecodeWithSdlImage(std::span<const std::uint8_t> data, const char* type,
                                            int max_side, std::int64_t max_pixels);

} // namespace lumbrix
