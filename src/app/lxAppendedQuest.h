#pragma once
// A quest carried inside a program file. The file is laid out as: the
// program, then the quest's ZIP archive, then an eight-byte trailer made of
// the four bytes "QSTE" and the position of the archive's first byte in the
// file as a 32-bit little-endian number. On Linux such a file keeps the
// program's name (no ".exe"), so the trailer's tag is what marks it; a file
// named "*.exe" is read the old way, its last four bytes being the offset
// whatever comes before them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace lumbrix {

inline constexpr std::string_view kAppendedQuestTag = "QSTE";
inline constexpr std::uintmax_t kAppendedQuestTrailerSize = 8;

struct TlxQuestTrailer {
    bool Tagged = false;      // the trailer starts with "QSTE"
    std::uint32_t Offset = 0; // the last four bytes, little-endian
};

// The last eight bytes of the file read as a trailer; nothing when the file
// cannot be read or is shorter than that.
std::optional<TlxQuestTrailer> ReadQuestTrailer(const std::filesystem::path& file);

} // namespace lumbrix
