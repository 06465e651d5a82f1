// Quest source files as ".qst", ".qs1" and ".qs2" (with the key set the
// program ships), each decoded from the same bytes.

#include "core/lumxErrors.h"
#include "core/lumxFormats.h"
#include "core/lumxQs2Key.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    static const TLUMXQs2Key key = LoadQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(bytes);
        DecodePlain(in);
    } catch (const ELUMXLoadError&) {
    }
    try {
        std::istringstream in(bytes);
        DecodeQs1(in);
    } catch (const ELUMXLoadError&) {
    }
    try {
        std::istringstream in(bytes);
        const std::string text = DecodeQs2(in, key);
        // What decodes encodes back to a file that decodes to the same text.
        std::istringstream again(EncodeQs2(text, key));
        if (DecodeQs2(again, key) != text)
            __builtin_trap();
    } catch (const ELUMXLoadError&) {
    }
    return 0;
}
