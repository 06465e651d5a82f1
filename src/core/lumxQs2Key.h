#pragma once
// The key set of ".qs2" quest files. It is data, not code: quests written for
// another player of the format can only be read with that player's values, so
// the program loads them from a key file that ships beside it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumbrix {

struct TLUMXQs2Key {
    // The Blowfish key schedule: the P-array and the four S-boxes.
    std::array<std::uint32_t, 18> P{};
    std::array<std::array<std::uint32_t, 256>, 4> S{};
    // The additive key stream: key text and the start value of its counter.
    std::array<std::uint8_t, 56> KeyText{};
    std::uint8_t CounterStart = 0;
};

// The key file's name beside the program.
inline constexpr std::string_view kQs2KeyFileName = "lumbrix.qs2key";
inline constexpr std::size_t kQs2KeyFileSize = 4237;

// Key file <-> key set; the layout is described in the source. Parsing
// throws ELUMXLoadError for a file of the wrong size, tag or checksum.
TLUMXQs2Key ParseQs2Key(std::string_view bytes);
std::string SerializeQs2Key(const TLUMXQs2Key& key);

// Reads a key file; ELUMXLoadError (naming the file) when it is missing,
// unreadable or damaged.
TLUMXQs2Key LoadQs2KeyFile(const std::filesystem::path& path);

// The key file the program uses: "lumbrix.qs2key" in `program_folder` (the
// folder of the running program), else in the installed data folder
// (FindDataFile), else in the current folder; ELUMXLoadError when none
// holds one.
TLUMXQs2Key LoadDefaultQs2Key(const std::filesystem::path& program_folder);

} // namespace lumbrix
