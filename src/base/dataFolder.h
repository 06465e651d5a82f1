#pragma once
// Where the program's own data files ("lumbrix.pak", "lumbrix.qs2key") are
// found: beside the program, as in the build folder, or else in the data
// folder of an installed program, which lies at the same place relative to
// the program's folder whatever prefix it was installed under. And where the
// reader's own files go (settings and saves), as the XDG base directories say.

#include <filesystem>
#include <string_view>

namespace lumbrix {

// The installed data folder for a program in `program_folder`.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& program_folder);

// The file `name` beside the program in `program_folder` when it exists
// there, else the one in the installed data folder when that exists; empty
// when neither does.
std::filesystem::path FindDataFile(const std::filesystem::path& program_folder,
                                   std::string_view name);

// The player's folder for the reader's settings: "lumbrix" under
// `xdg_config_home` (the value of XDG_CONFIG_HOME), or under `home`/.config
// when that is unset, empty or relative; empty when neither can be had.
// Either argument may be null.
std::filesystem::path UserConfigFolder(const char* xdg_config_home, const char* home);
// The player's folder in the user's data folder: "lumbrix" under
// `xdg_data_home` when that is an absolute path, else under
// `home`/.local/share; empty when neither is given.
std::filesystem::path UserDataFolder(const char* xdg_data_home, const char* home);
// The same from the environment ($XDG_DATA_HOME, $HOME).
std::filesystem::path UserDataFolder();

} // namespace lumbrix
