#pragma once
// Font files for the font tests: the default TrueType fonts and the fixtures
// under tests/data/fonts.

#include "engine/resources/moxResources.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumbrix::fonttest {

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path DataDir() {
    return std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tests" / "data" / "fonts";
}

// The resource pack the build writes beside the program.
inline std::filesystem::path PackPath() {
    return std::filesystem::path(LUMBRIX_BINARY_DIR) / "lumbrix.pak";
}

// An entry of the pack (such as "ptsans.ttf"); empty when it is not there.
inline std::vector<std::uint8_t> PackBytes(std::string_view name) {
    TmoxResources resources;
    if (!resources.AttachPack(PackPath()))
        return {};
    const auto data = resources.LoadResource(name, true, true);
    if (!data)
        return {};
    return {data->begin(), data->end()};
}

// PT Sans regular: the file behind the alias "sans".
inline std::vector<std::uint8_t> SansBytes() {
    return PackBytes("ptsans.ttf");
}

} // namespace lumbrix::fonttest
