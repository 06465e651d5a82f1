/*
 * Tries the candidate places in turn and returns the first hit, as either a path on disk or bytes
 * in memory. A disk file only has to exist as a regular file: its contents are not examined, so a
 * damaged one still ends the search.
 */
#include "engine/audio/moxSoundFonts.h"

#include <memory>
#include <system_error>

namespace lumbrix {
namespace {

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreachable path give false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Absolute, so that no file name can look like a SoundFont held in memory.
TmoxSoundFontSource OnDisk(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the path can't be made absolute, it is used as given.
    if (ec)
        absolute = path;
    return {absolute.string(), absolute, nullptr};
}

} // namespace

const std::vector<std::filesystem::path>& SystemSoundFonts() {
    static const std::vector<std::filesystem::path> kPlaces = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",   "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",     "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",   "/usr/share/soundfonts/TimGM6mb.sf2",
        "/usr/local/share/soundfonts/default.sf2"};
    return kPlaces;
}

std::optional<TmoxSoundFontSource> FindSoundFont(const char* variable,
                                                 const std::filesystem::path& program_folder,
                                                 const TmoxPackReader& packs,
                                                 const std::vector<std::filesystem::path>& system) {
    if (variable && *variable && IsFile(variable))
        return OnDisk(variable);
    if (!program_folder.empty() && IsFile(program_folder / kOwnSoundFont))
        return OnDisk(program_folder / kOwnSoundFont);
    // An empty pack entry counts as absent and the search goes on. A hit leaves File empty and
    // moves the bytes into a shared buffer.
    if (packs)
        if (std::optional<TmoxBytes> bytes = packs(std::string(kOwnSoundFont));
            bytes && !bytes->empty())
            return TmoxSoundFontSource{std::string(kOwnSoundFont),
                                       {},
                                       std::make_shared<const TmoxBytes>(std::move(*bytes))};
    for (const std::filesystem::path& place : system)
        if (IsFile(place))
            return OnDisk(place);
    return std::nullopt;
}

} // namespace lumbrix
