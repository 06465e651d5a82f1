// HGE text fonts (.fnt): the file's text read, the letters cut and a text
// measured, as the font pool does (the glyph image is the picture reader's).

#include "engine/fonts/moxFonts.h"
#include "engine/fonts/moxHgeFont.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TmoxHGEFontFile file = ParseHGEFontText(text);
    if (file.Bitmap)
        HGEImageName("fonts\\quest.fnt", *file.Bitmap);
    try {
        TmoxHGEFont font(file, nullptr);
        font.Measure("Hello, \xCC\xE8\xF0! \x01\xFF");
        font.Measure(text.substr(0, 64));
    } catch (const EmoxFontError&) {
    }
    return 0;
}
