// DirectDraw Surface pictures, decoded as the texture loader does.

#include "engine/resources/moxDds.h"
#include "engine/resources/moxImageDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    lumbrix::DecodeDds({data, size}, kMaxImagePixels);
    return 0;
}
