#pragma once
// Font files for the font tests: the default TrueType fonts and the fixtures
// under tests/data/fonts.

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

inline std::filesystem::path ParatypeDir() {
    return "/usr/share/fonts/truetype/paratype";
}

// PT Sans regular: the file behind the alias "sans".
inline std::vector<std::uint8_t> SansBytes() {
    return ReadBytes(ParatypeDir() / "PTS55F.ttf");
}

} // namespace lumbrix::fonttest
