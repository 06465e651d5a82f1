#include "base/dataFolder.h"

#include "lumbrix_build.h"

#include <system_error>

namespace lumbrix {

std::filesystem::path InstalledDataFolder(const std::filesystem::path& program_folder) {
    return (program_folder / kLumbrixDataFolderFromProgram).lexically_normal();
}

std::filesystem::path FindDataFile(const std::filesystem::path& program_folder,
                                   std::string_view name) {
    if (program_folder.empty())
        return {};
    std::error_code ec;
    for (const std::filesystem::path& folder :
         {program_folder, InstalledDataFolder(program_folder)}) {
        std::filesystem::path file = folder / name;
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return {};
}

} // namespace lumbrix
