/*
 * Reads the last eight bytes of a file and splits them into a tag check and an offset.
 */
#include "app/lxAppendedQuest.h"

#include <array>
#include <fstream>
#include <system_error>

namespace lumbrix {

std::optional<TlxQuestTrailer> ReadQuestTrailer(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size < kAppendedQuestTrailerSize)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - kAppendedQuestTrailerSize));
    std::array<char, kAppendedQuestTrailerSize> bytes{};
    if (!in.read(bytes.data(), bytes.size()))
        return std::nullopt;
    TlxQuestTrailer trailer;
    trailer.Tagged = std::string_view(bytes.data(), 4) == kAppendedQuestTag;
    // Runs from the last byte down, so the highest comes first: bytes 00 10 02 00 give 0, 0x02,
    // 0x0210 and finally 0x021000.
    for (int i = 7; i >= 4; --i)
        trailer.Offset = (trailer.Offset << 8) | static_cast<unsigned char>(bytes[i]);
    return trailer;
}

} // namespace lumbrix
