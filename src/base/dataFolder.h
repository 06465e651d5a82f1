#pragma once
// Where the program's own data files ("lumbrix.pak", "lumbrix.qs2key") are
// found: beside the program, as in the build folder, or else in the data
// folder of an installed program, which lies at the same place relative to
// the program's folder whatever prefix it was installed under.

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

} // namespace lumbrix
