// Pictures through the image decoder, as textures and quest pictures load
// them: the format is told by the bytes (PNG, JPEG, BMP, GIF, TGA, DDS).

#include "engine/resources/moxImageDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const auto image = DecodeImage({data, size}, size % 2 ? 0xFFFF00FFu : 0u);
    if (image && (image->Width <= 0 || image->Height <= 0 ||
                  image->Pixels.size() != static_cast<std::size_t>(image->Width) *
                                              static_cast<std::size_t>(image->Height) ||
                  static_cast<std::int64_t>(image->Pixels.size()) > kMaxImagePixels))
        __builtin_trap();
    return 0;
}
