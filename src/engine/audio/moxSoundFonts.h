#pragma once
// Where the General MIDI SoundFont that plays MIDI music comes from. It is
// looked for, in order: the file the environment variable LUMBRIX_SOUNDFONT
// names; "lumbrix.sf2" beside the program; "lumbrix.sf2" in the resource
// packs; the system's SoundFonts (Debian's fluid-soundfont-gm and
// timgm6mb-soundfont, and the default-GM link either of them installs).

#include "engine/audio/moxAudioDecoders.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

inline constexpr const char* kSoundFontVariable = "LUMBRIX_SOUNDFONT";
inline constexpr std::string_view kOwnSoundFont = "lumbrix.sf2";

// A SoundFont on disk (`File`) or read from a pack (`Bytes`).
struct TmoxSoundFontSource {
    std::string Name; // for the log: the file's path, or the pack entry's name
    std::filesystem::path File;
    TmoxSharedBytes Bytes;
};

// Reads a file from the resource packs only; nothing, and no log line, when
// no pack holds it.
using TmoxPackReader = std::function<std::optional<TmoxBytes>(const std::string& name)>;

// The system's SoundFonts in the order they are tried.
const std::vector<std::filesystem::path>& SystemSoundFonts();

// The first SoundFont of the places above that exists; `variable` is the
// environment variable's value (null when unset), `program_folder` the
// program's folder (empty when unknown), `packs` may be empty.
std::optional<TmoxSoundFontSource>
FindSoundFont(const char* variable, const std::filesystem::path& program_folder,
              const TmoxPackReader& packs,
              const std::vector<std::filesystem::path>& system = SystemSoundFonts());

} // namespace lumbrix
