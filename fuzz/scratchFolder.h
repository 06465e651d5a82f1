#pragma once
// Scratch files for the harnesses whose readers take files, not memory.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace lumbrix::fuzz {

// A folder of this process's own, emptied; every such folder goes when the
// process ends.
inline std::filesystem::path FreshFolder(const char* name) {
    struct TScratch {
        std::set<std::filesystem::path> Folders;
        ~TScratch() {
            std::error_code error;
            for (const auto& folder : Folders)
                std::filesystem::remove_all(folder, error);
        }
    };
    static TScratch scratch;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string("lumbrix_fuzz_") + name + "_" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder / "saves");
    scratch.Folders.insert(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace lumbrix::fuzz
