#pragma once
// Finds files named the way quest authors name them: cp1251 text, "\" or "/"
// between folders, letter case as it happened to be typed. On a file system
// that tells case apart, each component is matched without regard to case
// against the (UTF-8) names on disk. Folder listings are cached per folder
// and read again when the folder changes.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TmoxDiskLookup {
public:
    // The existing file or folder that `name` (cp1251, relative to `base`
    // unless absolute) denotes, or nothing.
    std::optional<std::filesystem::path> Find(const std::filesystem::path& base,
                                              std::string_view name);

    // Where a file that `name` denotes should be written: the folders are
    // matched as by Find and must exist; the last component keeps an existing
    // file's spelling, or is the name as given (in UTF-8) for a new file.
    std::optional<std::filesystem::path> PathForWriting(const std::filesystem::path& base,
                                                        std::string_view name);

    void ClearCache() { listings_.clear(); }

private:
    struct Listing {
        std::filesystem::file_time_type stamp;
        std::vector<std::pair<std::string, std::string>> entries; // cp1251 name, name on disk
    };

    std::optional<std::filesystem::path> Resolve(const std::filesystem::path& base,
                                                 std::string_view name, bool keep_last_new);
    std::optional<std::string> MatchInFolder(const std::filesystem::path& folder,
                                             const std::string& component);
    const Listing* ListFolder(const std::filesystem::path& folder);

    std::map<std::string, Listing> listings_;
};

// Splits a cp1251 resource name at "\" and "/" into its non-empty components.
std::vector<std::string> SplitResourcePath(std::string_view name);

} // namespace lumbrix
