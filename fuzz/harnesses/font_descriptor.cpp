// Font descriptor strings as skins and quests write them ("sans[16,0.8,0.2]").

#include "engine/fonts/moxFontDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const std::string_view spec(reinterpret_cast<const char*>(data), size);
    const TmoxFontDescriptor font = ParseFontDescriptor(spec);
    FontKindOf(font.FileName);
    FontAliasFile(font.Name);
    return 0;
}
