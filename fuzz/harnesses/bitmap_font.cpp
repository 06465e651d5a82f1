// XML bitmap fonts (.bmf): the document parsed, the letters cut, the glyph
// atlas decoded as its texture would be, and a text measured.

#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFonts.h"
#include "engine/resources/moxImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return 0;
    try {
        const auto font = TmoxBMFont::Create(&doc);
        font->Measure("Hello, \xCC\xE8\xF0! \x01\xFF");
        const TmoxBMFontFile file = ReadBMFontDocument(doc);
        if (file.Png)
            DecodeImage(*file.Png);
    } catch (const EmoxFontError&) {
    }
    return 0;
}
