/*
 * Builds folder paths from the program's location or from environment values, with an empty path
 * standing for "none". Only FindDataFile looks at the disk, and no folder is created here.
 */
#include "base/dataFolder.h"

#include "lumbrix_build.h"

#include <cstdlib>
#include <system_error>

namespace lumbrix {

std::filesystem::path InstalledDataFolder(const std::filesystem::path& program_folder) {
    // Resolves ".." in the text of the path alone, without following symbolic links.
    return (program_folder / kLumbrixDataFolderFromProgram).lexically_normal();
}

std::filesystem::path FindDataFile(const std::filesystem::path& program_folder,
                                   std::string_view name) {
    // Joined to an empty folder, the name would be searched for in the current directory.
    if (program_folder.empty())
        return {};
    // With an error code a folder that cannot be read counts as a miss instead of throwing.
    std::error_code ec;
    for (const std::filesystem::path& folder :
         {program_folder, InstalledDataFolder(program_folder)}) {
        std::filesystem::path file = folder / name;
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return {};
}

std::filesystem::path UserConfigFolder(const char* xdg_config_home, const char* home) {
    // A relative value is to be ignored, as if it were unset.
    if (xdg_config_home && *xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute())
        return std::filesystem::path(xdg_config_home) / "lumbrix";
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "lumbrix";
    return {};
}

std::filesystem::path UserDataFolder(const char* xdg_data_home, const char* home) {
    // A relative XDG path is invalid and ignored.
    if (xdg_data_home && *xdg_data_home && std::filesystem::path(xdg_data_home).is_absolute())
        return std::filesystem::path(xdg_data_home) / "lumbrix";
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lumbrix";
    return {};
}

std::filesystem::path UserDataFolder() {
    // getenv gives null for an unset variable, which the other overload accepts.
    return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

} // namespace lumbrix
